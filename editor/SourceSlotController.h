// The view of one modulation slot in the slot strip: which source modulates which target, the level (a
// knob that shows the signed depth, negative while inverted), the invert and bypass switches, and the
// button that removes the slot. A connection that the matrix refuses because it would feed a source's
// output back into that source is tinted and marked with a warning.
#pragma once

#include "editor/SourcePanel.h"
#include "gui/Button.h"
#include "gui/Knob.h"
#include "gui/Menu.h"
#include "gui/Switches.h"

#include <functional>
#include <string>

// What every slot view shares: the slot it shows and the row it draws.
class AbstractSlotController : public gui::Control {
public:
    static constexpr float kHeight = 28.0f;

    AbstractSlotController(ModulationContext& context, std::function<void(int slot)> remove)
        : context_(context), remove_(std::move(remove)) {}

    // Main thread: shows slot `slot` (0-based), rebinding the controls to its parameters.
    virtual void setSlot(int slot) = 0;
    int slot() const { return slot_; }
    // After parameter changes: what the slot connects and whether the matrix refuses it. `loop`: the
    // connection would create a loop.
    virtual void refresh(bool loop) = 0;
    bool loopWarning() const { return loop_; }

    void paint(gui::Canvas& canvas) override;

protected:
    // The warning mark inside `box`.
    static void paintWarning(gui::Canvas& canvas, const gui::Rect& box);

    ModulationContext& context_;
    std::function<void(int)> remove_;
    int slot_ = -1;
    bool loop_ = false;
};

class SourceSlotController : public AbstractSlotController {
public:
    // The level knob: the signed depth on a dial whose centre is zero.
    class LevelKnob : public gui::Knob {
    public:
        LevelKnob();
        void setNegative(bool negative);
        bool showsValue() const { return hovered() || captured() || editing(); }
        void paint(gui::Canvas& canvas) override;
        void onMouseEnter() override;
        void onMouseLeave() override;

    protected:
        void valueUpdated() override;

    private:
        bool negative_ = false;
    };

    // A small switch drawn as a symbol: the polarity sign (invert) or the power sign (bypass).
    class SymbolToggle : public gui::Toggle {
    public:
        enum class Symbol { Invert, Bypass };
        explicit SymbolToggle(Symbol symbol);
        void setLitColor(gui::Color color);
        void paint(gui::Canvas& canvas) override;

    private:
        Symbol symbol_;
        gui::Color lit_;
    };

    SourceSlotController(ModulationContext& context, std::function<void(int slot)> remove);

    void setSlot(int slot) override;
    void refresh(bool loop) override;

    const std::string& sourceText() const { return sourceText_; }
    const std::string& targetText() const { return targetText_; }
    LevelKnob& level() { return *level_; }
    SymbolToggle& invert() { return *invert_; }
    SymbolToggle& bypass() { return *bypass_; }
    gui::Button& removeButton() { return *removeButton_; }

    // Clicking the source's name offers the sources in use; the target's name every target, by section.
    gui::Menu sourceMenu();
    gui::Menu targetMenu();
    // Where the two names are drawn.
    gui::Rect sourceBox() const;
    gui::Rect targetBox() const;

    void layout() override;
    void paint(gui::Canvas& canvas) override;
    bool onMouseDown(const gui::MouseEvent& event) override;

private:
    // The texts on two lines when the row is narrow, else on one.
    bool twoLines() const;
    gui::Rect textArea() const;
    float sourceWidth() const;

    LevelKnob* level_;
    SymbolToggle* invert_;
    SymbolToggle* bypass_;
    gui::Button* removeButton_;
    std::string sourceText_;
    std::string targetText_;
    gui::Color sourceColor_;
    bool bypassed_ = false;
};

// A target parameter's name as a slot shows it: "XLFO 1 Frequency Offset" → "XLFO 1 Freq Offset".
std::string shortTargetName(const std::string& name);
