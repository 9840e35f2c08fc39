// An XLFO's step row: one slider per active step, bound to the step's Value, dragged up and down. Clicks
// select steps (Ctrl toggles one, Shift selects a range, a plain click without moving selects only that
// one); the selected steps move together as one linked group, and the step interface edits them. Add Step
// inserts a copy after the last selected step, Remove Step removes the selected ones. The row also shows
// which step plays and, while Snap is on, the keyboard grid that step values land on.
#pragma once

#include "gui/ValueControl.h"

#include <array>
#include <cstdint>
#include <vector>

struct ModulationContext;
class XLFOParameterSet;

class XLFOController : public gui::Control {
public:
    static constexpr int kSteps = 16;
    // The levels of the keyboard grid: 24 semitones over the whole range.
    static constexpr int kSnapLevels = 25;

    // The slider of one step: the step's Value from the middle (0) up or down.
    class StepSlider : public gui::ValueControl {
    public:
        StepSlider(XLFOController& owner, int index);
        int index() const { return index_; }
        bool selected() const { return selected_; }
        void setSelected(bool selected);
        // The step's Random is "Random": its value is drawn anew on every pass.
        bool randomStep() const { return random_; }
        void setRandom(bool random);
        // The step that plays now.
        void setPlaying(bool playing);
        bool playing() const { return playing_; }

        void paint(gui::Canvas& canvas) override;
        bool onMouseDown(const gui::MouseEvent& event) override;
        void onMouseDrag(const gui::MouseEvent& event) override;
        void onMouseUp(const gui::MouseEvent& event) override;
        void onCaptureLost() override;
        bool onWheel(const gui::WheelEvent& event) override;
        void onMouseEnter() override { invalidate(); }
        void onMouseLeave() override { invalidate(); }

    protected:
        void valueUpdated() override;

    private:
        void finishDrag();

        XLFOController& owner_;
        int index_;
        bool selected_ = false;
        bool random_ = false;
        bool playing_ = false;
        // The drag: where it began, whether it moved, and the members that move with it.
        gui::Point downAt_;
        bool dragging_ = false;
        bool moved_ = false;
        bool plainClick_ = false;
        std::vector<StepSlider*> group_;
        std::vector<float> groupStart_;
    };

    // The per-step controls of the selected steps (XLFOStepInterface): a title, Value, Glide, Glide function
    // and Random of the edited step applied to every selected step, and Add Step, Remove Step and Hide.
    class StepInterface : public gui::Control {
    public:
        // Binds the controls to step `edited` (0-based; −1: unbinds them and hides) of the XLFO; `selection`
        // holds every selected step, the edited one included.
        virtual void editSteps(int edited, const std::vector<int>& selection) = 0;
        // The edited step's slider shows a new value.
        virtual void editedValueShown(float normalised) = 0;
        // The step count or Snap changed: Add Step and Remove Step follow the count, the Value control the grid.
        virtual void stepsChanged(int count, bool snap) = 0;
    };

    explicit XLFOController(ModulationContext& context);

    // Main thread: shows XLFO `instance` (0-based), rebinding the sliders; the selection is cleared.
    void setInstance(int instance);
    int instance() const { return instance_; }
    void setInterface(StepInterface* stepInterface);

    // The step row's slider widths: one step gets the widest, sixteen the narrowest.
    void setSliderWidths(float widest, float narrowest);
    float widestSlider() const { return widest_; }
    float narrowestSlider() const { return narrowest_; }
    float sliderWidth(int activeSteps) const;

    StepSlider& slider(int step) { return *sliders_[std::size_t(step)]; }
    int stepCount() const { return count_; }
    bool selected(int step) const { return sliders_[std::size_t(step)]->selected(); }
    std::vector<int> selection() const;
    // The step the step interface edits: the highest selected one, or −1.
    int editedStep() const { return edited_; }
    bool snap() const { return snap_; }

    // Step parameter ids of the shown XLFO; field 0 Value, 1 Glide, 2 Glide function, 3 Random.
    int stepParameter(int step, int field) const;

    void addStep();
    void removeStep();
    void hide();

    // The model changed: the step count (re-lays out, keeps the remaining selection), the random flags, Snap.
    void refresh();
    // The live display: the cycle position (0 … 1) and the half flag.
    void showPosition(float cyclePosition, bool secondHalf);
    int playingStep() const { return playing_; }
    // The step the engine plays at a cycle position, for `count` steps and balance `balance` (0 … 1).
    static int stepAt(double position, int count, double balance);

    void layout() override;
    void paint(gui::Canvas& canvas) override;
    void paintOver(gui::Canvas& canvas) override;
    bool onMouseDown(const gui::MouseEvent& event) override;

private:
    friend class StepSlider;

    XLFOParameterSet& xlfo() const;
    // Left button on a slider: the selection part of the press (Ctrl toggles, Shift selects a range).
    void sliderPressed(StepSlider& slider, std::uint32_t modifiers);
    // A press without Ctrl and Shift that did not move.
    void sliderClicked(StepSlider& slider);
    void setSelection(std::uint32_t mask);
    std::uint32_t selectionMask() const;
    void selectionChanged();
    void editedValueShown(const StepSlider& slider);
    gui::Rect cycleBar() const;
    gui::Rect rowBox() const;

    ModulationContext& context_;
    int instance_ = 0;
    std::array<StepSlider*, kSteps> sliders_{};
    StepInterface* interface_ = nullptr;
    gui::ValueControl* countWatcher_ = nullptr;
    int count_ = 0;
    int edited_ = -1;
    bool snap_ = false;
    float widest_ = 64.0f;
    float narrowest_ = 16.0f;
    int playing_ = -1;
    float position_ = -1.0f;
    bool secondHalf_ = false;
    float balance_ = 0.5f;
};
