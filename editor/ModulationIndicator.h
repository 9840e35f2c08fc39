// Modulation shown where it acts: every knob that is the target of an active slot shows the range its
// modulation can reach as a thin arc inside its track, in the colour of its (first) source's kind, and
// the live modulated value as a dot moving on the track from the processor's display data. The manager is
// an overlay over the editor that is never hit; it draws each indicator at its knob, clipped as the knob is.
#pragma once

#include "editor/SourcePanel.h"
#include "gui/Color.h"
#include "gui/Control.h"

#include <vector>

class ModulationDragStage;

struct ModulationIndicator {
    int target = -1;
    int parameter = -1;
    float low = 0.0f, high = 0.0f; // normalised range of the knob
    float live = -1.0f;            // normalised; < 0 while there is no display data
    gui::Color color;
    gui::Rect drawn;               // root coordinates of the last drawing, for invalidation
};

class ModulationIndicatorManager : public gui::Control {
public:
    ModulationIndicatorManager(ModulationContext& context, const ModulationDragStage& targets);

    // After slot or parameter changes: which knobs are modulated and how far.
    void refresh();
    // After new display data: the live values; redraws only indicators whose dot moved.
    void showLive();
    const std::vector<ModulationIndicator>& indicators() const { return indicators_; }
    const ModulationIndicator* indicatorFor(int target) const;
    // Whether a parameter's knob is the target of any active slot (its menu offers "Show Modulation").
    bool modulated(int parameter) const;
    // Whether a change of `parameter` can move a reach: a slot's, a snap's (it changes an XLFO's depth) or
    // the base value of a knob that shows one.
    bool concerns(int parameter) const;

    bool hitTest(gui::Point) const override { return false; }
    void paintOver(gui::Canvas& canvas) override;

private:
    // The knob's dial in root coordinates and the rectangle it may draw in; false when it is not shown.
    bool place(const ModulationIndicator& indicator, gui::Rect& dial, gui::Rect& clip) const;
    float liveValue(const ModulationIndicator& indicator) const;
    void invalidateIndicator(const ModulationIndicator& indicator);

    ModulationContext& context_;
    const ModulationDragStage& targets_;
    std::vector<ModulationIndicator> indicators_;
};
