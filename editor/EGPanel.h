// An envelope generator's panel: how it is triggered and at which threshold, its Delay, Attack, Hold, Decay,
// Sustain and Release knobs, and the envelope drawn from them with a dot that runs along it while the envelope
// plays. The time axis fits the whole envelope into the display in round spans; the time the gate is held is a
// stretch of its own between the decay and the hold.
#pragma once

#include "editor/SourcePanel.h"
#include "gui/Knob.h"
#include "gui/Switches.h"

#include <array>
#include <optional>

class EGPanel : public SourcePanel {
public:
    enum KnobIndex { Delay, Attack, Hold, Decay, Sustain, Release, KnobCount };

    // The envelope over the display: the x of every stage boundary and the sustain level.
    struct Shape {
        float delay = 0.0f, attack = 0.0f, decay = 0.0f, hold = 0.0f, release = 0.0f; // seconds
        float sustain = 1.0f;
        float division = 0.1f;  // seconds per grid line
        float perSecond = 0.0f; // pixels
        // Start, end of delay, attack, decay, the gate going off, end of hold, end of release.
        std::array<float, 7> x{};
        float top = 0.0f, bottom = 0.0f; // the y of levels 1 and 0
        float y(float level) const { return bottom - (bottom - top) * level; }
        bool operator==(const Shape&) const = default;
    };

    explicit EGPanel(ModulationContext& context);

    void setInstance(int instance) override;
    void refresh() override;
    void showLive() override;

    gui::Knob& knob(KnobIndex index) { return *knobs_[std::size_t(index)]; }
    gui::Knob& threshold() { return *threshold_; }
    gui::SegmentedSwitch& triggering() { return *triggering_; }
    gui::Rect display() const;
    Shape shape() const;
    // Where the envelope is drawn at a stage (0 delay … 4 release, −1 idle) and level, or nothing.
    std::optional<gui::Point> markerAt(int stage, float level) const;
    // The dot as last drawn by showLive.
    std::optional<gui::Point> marker() const { return marker_; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    void paintEnvelope(gui::Canvas& canvas, const Shape& s);
    void followTriggering();

    std::array<gui::Knob*, KnobCount> knobs_{};
    gui::Knob* threshold_;
    gui::SegmentedSwitch* triggering_;
    Shape shown_;
    std::optional<gui::Point> marker_;
};
