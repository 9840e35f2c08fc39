/*
 * Edits the steps of one XLFO instance as a row of sliders, each bound through context_.bindings
 * to its step's value parameter. A hidden Watcher on the active-step count calls refresh when the
 * count changes elsewhere, as after an undo. The selection is kept in the sliders' flags and
 * handled as a mask, bit i for step i; setSelection and selectionChanged report the selection and
 * its highest step to the attached StepInterface. Drags move the selected steps together in one
 * bindings group, addStep and removeStep rewrite the step arrays, and showPosition with paintOver
 * mark the playing step and the cycle.
 */
#include "editor/XLFOController.h"

#include "editor/ControlChangeManager.h"
#include "editor/SourcePanel.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

using namespace gui;

namespace {
// A press with either of these changes the selection, and the release that follows it is not
// treated as a plain click.
constexpr std::uint32_t kSelectionModifiers = Modifier::Control | Modifier::Shift;
constexpr float kCycleBarHeight = 4.0f;
constexpr float kCycleBarGap = 4.0f;
// The engine's limits of the balance.
constexpr double kMinimumBalance = 0.0001;
constexpr double kMaximumBalance = 0.9999;
// Semitones of an octave that are black keys on a keyboard.
constexpr bool kBlackKey[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

StrokeStyle hairStroke() {
    StrokeStyle style;
    style.width = 1.0f;
    return style;
}

// Follows one parameter without showing anything: the model's step count.
class Watcher : public ValueControl {
public:
    explicit Watcher(std::function<void()> changed) : changed_(std::move(changed)) { setVisible(false); }
    // Our own edits reach the model without coming back here: keeps the value, so that an undo to it is seen.
    void follow(float normalised) {
        quiet_ = true;
        setValue(normalised);
        quiet_ = false;
    }

protected:
    // Reports only values that did not come through follow, so refresh is never re-entered from
    // its own call.
    void valueUpdated() override {
        if (changed_ && !quiet_) changed_();
    }

private:
    std::function<void()> changed_;
    bool quiet_ = false;
};
} // namespace

// The slider.

XLFOController::StepSlider::StepSlider(XLFOController& owner, int index) : owner_(owner), index_(index) {
    setHelpText("Drag to set this step's value. Click selects the step, Ctrl-click adds it to the selection, "
                "Shift-click selects a range; selected steps move together.");
}

void XLFOController::StepSlider::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    invalidate();
}

void XLFOController::StepSlider::setRandom(bool random) {
    if (random == random_) return;
    random_ = random;
    invalidate();
}

void XLFOController::StepSlider::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    invalidate();
}

// The owner passes the value on to the interface only when this slider is the edited step.
void XLFOController::StepSlider::valueUpdated() {
    invalidate();
    owner_.editedValueShown(*this);
}

void XLFOController::StepSlider::paint(Canvas& canvas) {
    const Rect box = localBounds();
    // Neighbouring sliders touch; a one-pixel seam keeps them apart.
    const Rect cell{std::round(box.x) + 1.0f, 0.0f, std::max(1.0f, std::round(box.width) - 1.0f), box.height};
    const Color color = theme::xlfoColor;
    canvas.fillRoundedRect(cell, 2.0f, selected_ ? Color::rgb(0x353A46) : theme::raised);
    if (owner_.snap()) {
        // The keyboard: black-key rows darker, octaves (and the middle) as lines.
        for (int i = 0; i < kSnapLevels - 1; ++i)
            if (kBlackKey[i % 12]) {
                // Row i, counted from the bottom, covers one twenty-fourth of the height; rows
                // whose semitone within the octave is a black key are shaded.
                const float top = std::round(box.height * (1.0f - float(i + 1) / 24.0f));
                const float bottom = std::round(box.height * (1.0f - float(i) / 24.0f));
                canvas.fillRect({cell.x, top, cell.width, bottom - top}, Color::rgb(0x000000).withAlpha(60));
            }
        for (int i : {12})
            canvas.fillRect({cell.x, std::round(box.height * (1.0f - float(i) / 24.0f)) - 0.5f, cell.width, 1.0f},
                            theme::hairline);
    }
    // Value 0.5 is the zero line in the middle, and the bar runs from it to the value: with a
    // height of 100 and a value of 0.8, level is 20 and the bar spans 20 to 50.
    const float zero = std::round(box.height * 0.5f);
    const float level = std::round(box.height * (1.0f - value()));
    const float top = std::min(zero, level), bottom = std::max(zero, level);
    const Rect bar{cell.x + 1.0f, top, cell.width - 2.0f, std::max(bottom - top, 1.0f)};
    const bool lit = selected_ || playing_ || hovered() || captured();
    canvas.fillRect(bar, random_ ? color.withAlpha(lit ? 110 : 80) : color.withAlpha(lit ? 255 : 190));
    // The value's edge, always visible, even at 0.
    canvas.fillRect({bar.x, level - (level >= zero ? 1.0f : 0.0f), bar.width, 2.0f}, color);
    if (random_) {
        // A die: the step draws its value anew on every pass.
        const float size = std::min(9.0f, cell.width - 4.0f);
        const Rect die{std::round(cell.center().x - size * 0.5f), 3.0f, size, size};
        canvas.strokeRoundedRect(die, 1.5f, hairStroke(), theme::text);
        canvas.fillCircle(die.center(), 1.2f, theme::text);
    }
    if (selected_) canvas.strokeRoundedRect(cell.inset(0.5f), 2.0f, hairStroke(), color);
    if (playing_) canvas.fillRect({cell.x, box.height - 2.0f, cell.width, 2.0f}, theme::text);
}

bool XLFOController::StepSlider::onMouseDown(const MouseEvent& event) {
    // Right presses go to the base control unchanged, without touching the selection or starting a
    // drag.
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    // The owner applies Ctrl or Shift to the selection first, so the group built below already
    // sees the new selection; a plain press changes nothing until the release.
    owner_.sliderPressed(*this, event.modifiers);
    // What follows is the slider's own: the modifiers that selected take no further part.
    plainClick_ = (event.modifiers & kSelectionModifiers) == 0;
    downAt_ = event.position;
    dragging_ = true;
    moved_ = false;
    group_.clear();
    groupStart_.clear();
    // Pressing a selected slider drags every selected step, while pressing an unselected one drags
    // only that step; each member's start value is kept so that moves are measured from the press.
    if (selected_)
        for (int i = 0; i < owner_.count_; ++i)
            if (owner_.sliders_[std::size_t(i)]->selected()) group_.push_back(owner_.sliders_[std::size_t(i)]);
    if (group_.empty()) group_.push_back(this);
    for (StepSlider* member : group_)
        groupStart_.push_back(member->value());
    invalidate();
    return true;
}

void XLFOController::StepSlider::onMouseDrag(const MouseEvent& event) {
    if (!dragging_) return;
    // Until the pointer leaves the press point, nothing is edited and no gesture opens, so a plain
    // click stays a click.
    if (!moved_ && event.position.x == downAt_.x && event.position.y == downAt_.y) return;
    if (!moved_) {
        moved_ = true;
        // One step to undo and one gesture group for the host, however many steps move.
        owner_.context_.bindings.beginGroup();
        for (StepSlider* member : group_)
            member->beginGesture();
    }
    // The bar follows the pointer; every member moves by the same amount, as far as all of them can.
    float delta = (downAt_.y - event.position.y) / std::max(bounds().height, 1.0f);
    // A drag up by the slider's full height is +1. The shared delta is clamped so that no member
    // leaves [0, 1]: start values of 0.2 and 0.9 allow deltas from -0.2 to 0.1, which keeps the
    // members' distances.
    float lowest = -1.0f, highest = 1.0f;
    for (float start : groupStart_) {
        lowest = std::max(lowest, -start);
        highest = std::min(highest, 1.0f - start);
    }
    delta = std::clamp(delta, lowest, highest);
    for (std::size_t i = 0; i < group_.size(); ++i)
        group_[i]->changeValue(groupStart_[i] + delta);
}

void XLFOController::StepSlider::finishDrag() {
    // Gestures and the bindings group are closed only if the first move opened them, which keeps
    // begin and end paired; this runs on release and on lost capture.
    if (!dragging_) return;
    dragging_ = false;
    if (moved_) {
        for (StepSlider* member : group_)
            member->endGesture();
        owner_.context_.bindings.endGroup();
    }
    group_.clear();
    groupStart_.clear();
    invalidate();
}

void XLFOController::StepSlider::onMouseUp(const MouseEvent&) {
    // Read before finishDrag, which clears dragging_; an unmoved plain click makes this step the
    // only selection.
    const bool click = dragging_ && !moved_ && plainClick_;
    finishDrag();
    if (click) owner_.sliderClicked(*this);
}

void XLFOController::StepSlider::onCaptureLost() {
    finishDrag();
}

bool XLFOController::StepSlider::onWheel(const WheelEvent& event) {
    const float notches = event.scroll.y / 30.0f + event.scroll.x / 25.0f;
    if (notches == 0.0f) return false;
    // With snap levels, each wheel event moves exactly one level (1/24 of the range for 25
    // levels), whatever the scroll amount; otherwise each notch, 30 vertical or 25 horizontal
    // units, moves 0.01.
    const float step = steps() >= 2 ? 1.0f / float(steps() - 1) : 0.01f;
    changeValue(value() + (steps() >= 2 ? (notches > 0.0f ? step : -step) : notches * step));
    return true;
}

// The controller.

XLFOController::XLFOController(ModulationContext& context) : context_(context) {
    // All sliders exist from the start, and layout hides those beyond the active count;
    // setInstance(0) does the first binding and refresh.
    for (int i = 0; i < kSteps; ++i)
        sliders_[std::size_t(i)] = &make<StepSlider>(*this, i);
    countWatcher_ = &make<Watcher>([this] { refresh(); });
    setHelpText("The steps of this XLFO. Click outside the steps to deselect them.");
    setInstance(0);
}

XLFOParameterSet& XLFOController::xlfo() const {
    return *context_.model.xlfos.typedSet(instance_);
}

// Field 0 is the step's value, 1 its glide, 2 the glide function and 3 the random switch; an
// unknown step or field gives -1.
int XLFOController::stepParameter(int step, int field) const {
    const XLFOParameterSet::StepParameterSet* s = xlfo().steps.typedSet(step);
    if (!s) return -1;
    switch (field) {
    case 0: return s->value.id();
    case 1: return s->glide.id();
    case 2: return s->glideFunction.id();
    case 3: return s->random.id();
    default: return -1;
    }
}

void XLFOController::setInstance(int instance) {
    // Clamped to the instances that exist; the selection and playing marks are cleared before the
    // sliders are rebound to the new instance's steps.
    instance_ = std::clamp(instance, 0, context_.model.xlfos.setCount() - 1);
    for (StepSlider* s : sliders_) {
        s->setSelected(false);
        s->setPlaying(false);
        context_.bindings.bind(*s, stepParameter(s->index(), 0));
    }
    context_.bindings.bind(*countWatcher_, xlfo().steps.numActiveParameter().id());
    playing_ = -1;
    position_ = -1.0f;
    // count_ of -1 never matches, so refresh lays out again and reports to the interface even when
    // the new instance has as many steps; position_ of -1 hides the playhead until showPosition
    // runs.
    count_ = -1;
    refresh();
    selectionChanged();
}

void XLFOController::setInterface(StepInterface* stepInterface) {
    interface_ = stepInterface;
    // A newly attached interface is told the current step count, snap state and selection at once.
    if (interface_) {
        interface_->stepsChanged(count_, snap_);
        selectionChanged();
    }
}

void XLFOController::setSliderWidths(float widest, float narrowest) {
    widest_ = widest;
    narrowest_ = narrowest;
    layout();
    invalidate();
}

float XLFOController::sliderWidth(int activeSteps) const {
    // The width narrows quadratically from widest_ for one active step to narrowest_ for 16: with
    // widest 40, narrowest 16 and 8 steps, f is 8/15 and the width is about 22.8.
    const float f = 1.0f - float(activeSteps - 1) / 15.0f;
    return narrowest_ + (widest_ - narrowest_) * f * f;
}

std::vector<int> XLFOController::selection() const {
    std::vector<int> all;
    for (int i = 0; i < kSteps; ++i)
        if (selected(i)) all.push_back(i);
    return all;
}

std::uint32_t XLFOController::selectionMask() const {
    std::uint32_t mask = 0;
    for (int i = 0; i < kSteps; ++i)
        if (selected(i)) mask |= 1u << i;
    return mask;
}

void XLFOController::setSelection(std::uint32_t mask) {
    for (int i = 0; i < kSteps; ++i)
        sliders_[std::size_t(i)]->setSelected(i < count_ && ((mask >> i) & 1u));
    selectionChanged();
}

void XLFOController::selectionChanged() {
    const std::uint32_t mask = selectionMask();
    // The edited step is the highest selected one: mask 0b1010 has 28 leading zeros, so the edited
    // step is 3.
    const int edited = mask ? 31 - std::countl_zero(mask) : -1;
    edited_ = edited;
    if (interface_) interface_->editSteps(edited_, selection());
    if (edited_ >= 0) editedValueShown(*sliders_[std::size_t(edited_)]);
}

void XLFOController::editedValueShown(const StepSlider& slider) {
    if (interface_ && slider.index() == edited_) interface_->editedValueShown(slider.value());
}

void XLFOController::sliderPressed(StepSlider& slider, std::uint32_t modifiers) {
    // Ctrl toggles the pressed step in the selection and wins over Shift; Shift replaces the
    // selection with the range from the highest selected step to the pressed one, or with the
    // pressed step alone when none is selected.
    if (modifiers & Modifier::Control) {
        setSelection(selectionMask() ^ (1u << slider.index()));
    } else if (modifiers & Modifier::Shift) {
        const std::uint32_t mask = selectionMask();
        if (!mask) {
            setSelection(1u << slider.index());
        } else {
            const int last = 31 - std::countl_zero(mask);
            const int from = std::min(last, slider.index()), to = std::max(last, slider.index());
            std::uint32_t range = 0;
            for (int i = from; i <= to; ++i)
                range |= 1u << i;
            setSelection(range);
        }
    }
}

void XLFOController::sliderClicked(StepSlider& slider) {
    setSelection(1u << slider.index());
}

bool XLFOController::onMouseDown(const MouseEvent& event) {
    // A left press on the controller itself, outside the sliders, clears the selection.
    if (event.button != MouseButton::Left) return false;
    hide();
    return false;
}

void XLFOController::hide() {
    setSelection(0);
}

void XLFOController::addStep() {
    const int count = xlfo().steps.activeCount();
    if (count >= kSteps) return;
    const std::uint32_t mask = selectionMask();
    // The new step goes right after the highest selected step, or at the end: mask 0b0100 has 29
    // leading zeros, so the new step is 3.
    const int inserted = mask ? 32 - std::countl_zero(mask) : count;
    ControlChangeManager& bindings = context_.bindings;
    {
        // The count change and all the copies form one group in the bindings.
        ControlChangeManager::Group group(bindings);
        bindings.edit(xlfo().steps.numActiveParameter().id(), float(count + 1));
        // The steps from the insertion point move up by one, so the new step starts as a copy of the one before.
        const auto copySet = [&](const PluginParameterSet& from, const PluginParameterSet& to) {
            for (int p = 0; p < from.parameterCount() && p < to.parameterCount(); ++p)
                bindings.edit(to.parameter(p)->id(), from.parameter(p)->value());
        };
        // Copies run from the top down, each set g - 1 into g, so no step is overwritten before it
        // has moved; the last copy puts step inserted - 1 into the new step, and sets in the
        // attached arrays move with it.
        for (int g = count; g >= std::max(inserted, 1); --g) {
            copySet(*xlfo().steps.set(g - 1), *xlfo().steps.set(g));
            for (AbstractParameterSetArray* extension : xlfo().steps.attachedArrays())
                copySet(*extension->set(g - 1), *extension->set(g));
        }
    }
    // refresh must come first, because setSelection drops bits at or above count_ and an appended
    // step's index equals the old count.
    refresh();
    setSelection(1u << inserted);
}

void XLFOController::removeStep() {
    auto& steps = xlfo().steps;
    if (steps.activeCount() <= 1) return;
    std::uint32_t mask = selectionMask();
    // Without a selection, the last step is dropped by lowering the count.
    if (!mask) {
        context_.bindings.edit(steps.numActiveParameter().id(), float(steps.activeCount() - 1));
    } else {
        // Removing the highest index first leaves the lower selected indices pointing at the same
        // steps; the loop stops at one step and leaves the unremoved bits in mask.
        while (mask && steps.activeCount() > 1) {
            const int highest = 31 - std::countl_zero(mask);
            mask &= ~(1u << highest);
            steps.removeSet(highest);
        }
        context_.model.recordUndoStep();
    }
    refresh();
    // Re-selects the steps the loop could not remove; an empty mask clears the selection.
    setSelection(mask);
}

void XLFOController::refresh() {
    const auto& numActive = xlfo().steps.numActiveParameter();
    const int count = xlfo().steps.activeCount();
    // Keeps the Watcher on the current count without calling back into refresh.
    static_cast<Watcher*>(countWatcher_)->follow(numActive.normalise(numActive.value()));
    const bool snap = context_.model.xlfoExtensions.typedSet(instance_)->snap.index() != 0;
    for (int i = 0; i < kSteps; ++i)
        sliders_[std::size_t(i)]->setRandom(context_.model.parameterValue(stepParameter(i, 3)) >= 0.5f);
    // Random marks are already updated; the rest runs only when the count or snap changed.
    if (count == count_ && snap == snap_) return;
    const bool countChanged = count != count_;
    count_ = count;
    if (snap != snap_) {
        snap_ = snap;
        for (StepSlider* s : sliders_) {
            // With snap, the sliders get kSnapLevels levels, which the wheel steps through one at
            // a time; without it they get 0.
            s->setSteps(snap_ ? kSnapLevels : 0);
            s->invalidate();
        }
    }
    if (countChanged) {
        layout();
        // The sliders that went away leave the selection; the others keep theirs.
        std::uint32_t mask = selectionMask() & ((1u << count_) - 1u);
        if (mask != selectionMask()) setSelection(mask);
        if (playing_ >= count_) playing_ = -1;
    }
    if (interface_) interface_->stepsChanged(count_, snap_);
    invalidate();
}

int XLFOController::stepAt(double position, int count, double balance) {
    if (count <= 1) return 0;
    const double b = std::clamp(balance, kMinimumBalance, kMaximumBalance);
    const double firstWidth = 2.0 * b / count;
    const double secondWidth = 2.0 * (1.0 - b) / count;
    for (int k = 1; k < count; ++k) {
        // The first half of the steps share [0, b) in widths of 2b/count, and the rest share [b,
        // 1) in widths of 2(1 - b)/count. With 4 steps and b of 0.25, the boundaries are 0.125,
        // 0.25 and 0.625, so position 0.3 plays step 2. The clamp keeps every width above zero.
        const double end = 2 * k < count ? k * firstWidth : (k - 0.5 * count) * secondWidth + b;
        if (position < end) return k - 1;
    }
    return count - 1;
}

void XLFOController::showPosition(float cyclePosition, bool secondHalf) {
    const float balance = context_.model.parameterValue(xlfo().balance.id());
    // The balance is read from the model on each call; the sliders' playing marks change only when
    // the step does.
    const int playing = stepAt(cyclePosition, count_, balance);
    if (playing != playing_) {
        if (playing_ >= 0) sliders_[std::size_t(playing_)]->setPlaying(false);
        playing_ = playing;
        sliders_[std::size_t(playing_)]->setPlaying(true);
    }
    if (cyclePosition != position_ || secondHalf != secondHalf_ || balance != balance_) {
        position_ = cyclePosition;
        secondHalf_ = secondHalf;
        balance_ = balance;
        // Redraws just the cycle bar, widened by 2 so that the playhead's overhang is cleared too.
        invalidate(cycleBar().inset(-2.0f));
    }
}

Rect XLFOController::rowBox() const {
    // The row is as wide as the active sliders and is centred; its height leaves room for the
    // cycle bar and its gap beneath.
    const float width = float(count_) * sliderWidth(count_);
    const float height = bounds().height - kCycleBarHeight - kCycleBarGap;
    return {std::round((bounds().width - width) * 0.5f), 0.0f, width, height};
}

Rect XLFOController::cycleBar() const {
    const Rect row = rowBox();
    // Shifted right by 1 to line up with the sliders' cells, which start one pixel inside their
    // bounds.
    return {row.x + 1.0f, bounds().height - kCycleBarHeight, std::max(row.width - 1.0f, 1.0f), kCycleBarHeight};
}

void XLFOController::layout() {
    const Rect row = rowBox();
    const float width = sliderWidth(count_);
    for (int i = 0; i < kSteps; ++i) {
        StepSlider& s = *sliders_[std::size_t(i)];
        s.setVisible(i < count_);
        s.setBounds(i < count_ ? Rect{row.x + float(i) * width, row.y, width, row.height} : Rect{row.x, row.y, 0.0f, 0.0f});
    }
}

void XLFOController::paint(Canvas& canvas) {
    (void)canvas;
}

void XLFOController::paintOver(Canvas& canvas) {
    // The cycle: the first half of the steps share [0, balance), the second half the rest; the half that
    // plays is lit and the playhead shows where the cycle is.
    const Rect bar = cycleBar();
    // The split sits at the balance's fraction of the bar, and the two segments leave one pixel on
    // each side of it.
    const float split = std::round(bar.x + bar.width * std::clamp(balance_, 0.0f, 1.0f));
    const Color dim = theme::track;
    const Color lit = theme::xlfoColor.withAlpha(150);
    // position_ stays -1 after setInstance until showPosition runs; until then neither half is lit
    // and no playhead is drawn.
    const bool live = position_ >= 0.0f;
    canvas.fillRoundedRect({bar.x, bar.y, split - bar.x - 1.0f, bar.height}, 2.0f, live && !secondHalf_ ? lit : dim);
    canvas.fillRoundedRect({split + 1.0f, bar.y, bar.right() - split - 1.0f, bar.height}, 2.0f,
                           live && secondHalf_ ? lit : dim);
    if (live) {
        const float x = bar.x + bar.width * std::clamp(position_, 0.0f, 1.0f);
        canvas.fillRect({std::round(x) - 1.0f, bar.y - 1.0f, 2.0f, bar.height + 2.0f}, theme::text);
    }
}
