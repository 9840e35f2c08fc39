/*
 * Draws the MIDI Learn veil and passes its clicks and Escape on to MidiLearn. Painting and hit
 * finding both walk every parameter index through the bindings and skip controls that are unbound
 * or unreachable, so a badge sits exactly where a click on it lands. The selection and the badge
 * text are read from the learn object on each paint. onMouseDown only forwards the click and
 * repaints, so the overlay keeps no selection of its own.
 */
#include "editor/MidiLearnOverlay.h"

#include "editor/ControlChangeManager.h"
#include "gui/RootControl.h"
#include "gui/Theme.h"
#include "midi/MidiLearn.h"

#include <algorithm>
#include <cmath>

using namespace gui;

namespace {
constexpr float kPromptHeight = 24.0f;
}

MidiLearnOverlay::MidiLearnOverlay(MidiLearn& learn, const ControlChangeManager& bindings, int parameterCount)
    : learn_(learn), bindings_(bindings), parameterCount_(parameterCount) {}

int MidiLearnOverlay::targetAt(Point rootPoint) const {
    // A linear scan in index order: where bound controls overlap, the lowest parameter index wins.
    for (int index = 0; index < parameterCount_; ++index)
        if (const ValueControl* control = bindings_.control(index))
            if (control->reachable() && control->rectInRoot().contains(rootPoint)) return index;
    return -1;
}

void MidiLearnOverlay::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRect(box, theme::background.withAlpha(170));
    // The overlay's own origin in root coordinates, subtracted below to turn each control's root
    // rectangle into local coordinates.
    const Point origin = toRoot({0.0f, 0.0f});
    TextStyle number;
    number.face = Font::Face::SemiBold;
    number.size = theme::labelSize;
    number.tabularFigures = true;
    for (int index = 0; index < parameterCount_; ++index) {
        const ValueControl* control = bindings_.control(index);
        if (!control || !control->reachable()) continue;
        Rect r = control->rectInRoot();
        r = {r.x - origin.x, r.y - origin.y, r.width, r.height};
        // Controls lying wholly above the overlay's top edge get no badge.
        if (r.bottom() <= 0.0f) continue;
        const bool selected = learn_.learnTarget() == index;
        if (selected) {
            const Rect frame{r.x - 2.0f, r.y - 2.0f, r.width + 4.0f, r.height + 4.0f};
            canvas.strokeRoundedRect(frame.inset(1.0f, 1.0f), 2.0f, {2.0f}, kFrameColor);
        }
        const std::string label = learn_.label(index);
        // Badges are the text width plus 10, but never narrower than 20. For example, text 30 wide
        // gives a badge 40 wide, centred on the control.
        const float w = std::max(Canvas::measureText(label, number) + 10.0f, 20.0f);
        const Rect badge{std::round(r.center().x - w * 0.5f), std::round(r.center().y - 8.0f), w, 16.0f};
        canvas.fillRoundedRect(badge, 8.0f, selected ? theme::text : theme::raised);
        number.color = selected ? theme::background : (label == "-" ? theme::secondaryText : theme::text);
        canvas.drawText(label, badge, number, HAlign::Center);
    }
    // Along the top, where it covers only the display's empty sky, never a control.
    const Rect strip{0.0f, 0.0f, box.width, kPromptHeight};
    canvas.fillRect(strip, theme::raised);
    TextStyle prompt;
    prompt.size = theme::valueSize;
    prompt.color = theme::text;
    // The prompt is given the root's width when the overlay is attached, and its own width
    // otherwise.
    canvas.drawText(learn_.prompt(int(root() ? root()->bounds().width : box.width)), strip.inset(12.0f, 0.0f), prompt,
                    HAlign::Left);
}

bool MidiLearnOverlay::onMouseDown(const MouseEvent& event) {
    const int target = targetAt(toRoot(event.position));
    if (target >= 0)
        learn_.controlClicked(target);
    else
        learn_.emptyAreaClicked();
    invalidate();
    // The click is always consumed, so it never reaches the controls underneath.
    return true;
}

bool MidiLearnOverlay::onKey(const KeyEvent& event) {
    // Other keys are declined so they pass on; Escape is consumed even when no leave callback is
    // set.
    if (event.key != Key::Escape) return false;
    if (leave_) leave_();
    return true;
}
