/*
 * Builds and lays out the editor's top bar. The constructor makes each button and the preset
 * display and wires their clicks to the matching member of actions_, which is read only when a
 * click arrives, so setActions may come later and an empty action does nothing. setPreset and
 * setCommandStates store the state that the display and the A/B symbol draw, and they redraw only
 * what changed. layout stacks the commands from the right edge, then fits the preset display and
 * its stepping arrows into the space left of them.
 */
#include "editor/TopBar.h"

#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

using namespace gui;

namespace {
constexpr float kButtonHeight = 22.0f;
constexpr float kGap = 4.0f;

// A small triangle pointing left or right, or down for a menu.
Button::Symbol arrow(int direction) {
    // Direction 0 gives a downward triangle, a negative direction a triangle whose tip points
    // left, and a positive one a triangle pointing right; the returned symbol fills it in the
    // colour the button passes.
    return [direction](Canvas& canvas, const Rect& box, Color color) {
        const Point c = box.center();
        Path path;
        if (direction == 0) {
            path.moveTo({c.x - 4.0f, c.y - 2.0f});
            path.lineTo({c.x + 4.0f, c.y - 2.0f});
            path.lineTo({c.x, c.y + 2.5f});
        } else {
            const float d = direction < 0 ? -1.0f : 1.0f;
            path.moveTo({c.x - 2.0f * d, c.y - 4.0f});
            path.lineTo({c.x + 2.5f * d, c.y});
            path.lineTo({c.x - 2.0f * d, c.y + 4.0f});
        }
        path.close();
        canvas.fillPath(path, color);
    };
}
} // namespace

class TopBar::PresetDisplay : public Control {
public:
    explicit PresetDisplay(TopBar& bar) : bar_(bar) {
        setHelpText("The current preset. Click to choose another; right-click to copy, paste or save it.");
    }
    // A right press opens the context menu and any other press opens the preset menu, each under
    // the display's rectangle in root coordinates; either press does nothing while its action is
    // empty.
    bool onMouseDown(const MouseEvent& event) override {
        const Rect r = rectInRoot();
        if (event.button == MouseButton::Right) {
            if (bar_.actions_.presetContextMenu) bar_.actions_.presetContextMenu(r);
        } else if (bar_.actions_.presetMenu) {
            bar_.actions_.presetMenu(r);
        }
        return false;
    }
    // The background depends on hovered(), so entering and leaving must redraw.
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }
    void paint(Canvas& canvas) override {
        const Rect box = localBounds();
        canvas.fillRoundedRect(box, 4.0f, hovered() ? theme::raised : theme::background);
        TextStyle name;
        name.size = theme::valueSize;
        // A modified preset's name is drawn at modifiedOpacity(255), that is alpha 160, instead of
        // fully opaque.
        name.color = bar_.modified_ ? theme::text.withAlpha(std::uint8_t(modifiedOpacity(255))) : theme::text;
        // An empty name shows as Default; the 22-pixel inset on each side keeps the text clear of
        // the menu arrow drawn in the right 20 pixels.
        canvas.drawText(bar_.presetName_.empty() ? std::string("Default") : bar_.presetName_, box.inset(22.0f, 0.0f),
                        name, HAlign::Center);
        arrow(0)(canvas, {box.right() - 20.0f, 0.0f, 14.0f, box.height}, theme::secondaryText);
    }

private:
    TopBar& bar_;
};

TopBar::TopBar() {
    // Turns a pointer to one of the parameterless Actions members into a click handler that reads
    // actions_ at click time.
    const auto run = [this](std::function<void()> Actions::*member) {
        return [this, member] {
            if (actions_.*member) (actions_.*member)();
        };
    };
    previous_ = &make<Button>("", run(&Actions::previous));
    previous_->setSymbol(arrow(-1));
    previous_->setHelpText("The previous preset in the preset folder.");
    display_ = &make<PresetDisplay>(*this);
    next_ = &make<Button>("", run(&Actions::next));
    next_->setSymbol(arrow(1));
    next_->setHelpText("The next preset in the preset folder.");
    undo_ = &make<Button>("Undo", run(&Actions::undo));
    undo_->setHelpText("Undoes the last change.");
    redo_ = &make<Button>("Redo", run(&Actions::redo));
    redo_->setHelpText("Redoes the last change undone.");
    compare_ = &make<Button>("A/B", run(&Actions::compare));
    compare_->setHelpText("Switches between two settings to compare them: A and B.");
    // Draws A, slash and B as one centred run, with the slot in compareSlot_ in the normal text
    // colour and the rest dimmed; it ignores the colour the button passes, and setCommandStates
    // redraws the button when the slot changes.
    compare_->setSymbol([this](Canvas& canvas, const Rect& box, Color) {
        TextStyle style;
        style.size = theme::labelSize;
        style.face = Font::Face::SemiBold;
        const float a = Canvas::measureText("A", style), slash = Canvas::measureText("/", style);
        const float b = Canvas::measureText("B", style);
        float x = std::round(box.center().x - (a + slash + b) * 0.5f);
        const float baseline = std::round(box.center().y + style.size * 0.36f);
        style.color = compareSlot_ == 0 ? theme::text : theme::secondaryText;
        x += canvas.drawText("A", {x, baseline}, style);
        style.color = theme::secondaryText;
        x += canvas.drawText("/", {x, baseline}, style);
        style.color = compareSlot_ == 1 ? theme::text : theme::secondaryText;
        canvas.drawText("B", {x, baseline}, style);
    });
    copy_ = &make<Button>("Copy", run(&Actions::copy));
    copy_->setHelpText("Copies the setting shown to the other of A and B.");
    // The button is captured as a reference to its member pointer because the handler is made
    // before make returns and the pointer is assigned; reading it at click time gets the finished
    // button, whose root rectangle the menu opens under.
    const auto menu = [this](std::function<void(const Rect&)> Actions::*member, Button*& button) {
        return [this, member, &button] {
            if (actions_.*member) (actions_.*member)(button->rectInRoot());
        };
    };
    midi_ = &make<Button>("MIDI", menu(&Actions::midiMenu, midi_));
    midi_->setHelpText("MIDI: switch MIDI on or off, clear learnt controllers, revert or save the controller map.");
    help_ = &make<Button>("Help", menu(&Actions::helpMenu, help_));
    help_->setHelpText("Help: the user manual, help hints, the maker's web site and About.");
    modulation_ = &make<Button>("MOD", run(&Actions::modulation));
    modulation_->setHelpText("Shows or hides the modulation section: sources, their panels and the slots.");
    wide_ = &make<Button>("WIDE", run(&Actions::wide));
    wide_->setHelpText("Switches between the normal and the wide layout; the wide one shows the routing as a diagram.");
    for (Button* b : {modulation_, wide_}) b->setTextSize(10.0f);
    // Starts with Undo, Redo and Copy unavailable and slot A; compareSlot_ is already 0, so the
    // compare button is not redrawn.
    setCommandStates(false, false, false, 0);
}

void TopBar::setViewStates(bool modulation, bool wide) {
    modulation_->setLit(modulation, theme::globalColor);
    wide_->setLit(wide, theme::globalColor);
}

int TopBar::modifiedOpacity(int opacity) {
    // Integer rounding of opacity * 160 / 255: for 255, b is 40928, b / 256 is 159, and (159 +
    // 40928) / 256 gives 160; for 0 the result is 0.
    const int b = opacity * 160 + 128;
    return (b / 256 + b) / 256;
}

void TopBar::setPreset(std::string name, bool modified) {
    if (name == presetName_ && modified == modified_) return;
    presetName_ = std::move(name);
    modified_ = modified;
    display_->invalidate();
}

void TopBar::setCommandStates(bool undo, bool redo, bool copy, int compareSlot) {
    undo_->setActive(undo);
    redo_->setActive(redo);
    copy_->setActive(copy);
    if (compareSlot != compareSlot_) {
        compareSlot_ = compareSlot;
        compare_->invalidate();
    }
}

Rect TopBar::presetField() const {
    return display_->bounds();
}

void TopBar::layout() {
    const float w = bounds().width;
    const float y = std::round((bounds().height - kButtonHeight) * 0.5f);
    // Commands from the right edge leftwards.
    float x = w - 8.0f;
    const auto place = [&](Button* button, float width) {
        x -= width;
        button->setBounds({x, y, width, kButtonHeight});
        x -= kGap;
    };
    place(wide_, 40.0f);
    place(modulation_, 36.0f);
    // The groups (view switches, menus, commands) are set apart by two extra gaps, three gaps in
    // all.
    x -= 2 * kGap;
    place(help_, 40.0f);
    place(midi_, 40.0f);
    x -= 2 * kGap;
    place(copy_, 38.0f);
    place(compare_, 32.0f);
    place(redo_, 38.0f);
    place(undo_, 38.0f);
    // The preset display centred in the bar when there is room, else in what the commands leave.
    const float left = 90.0f;
    const float right = x - 2 * kGap;
    // The field is at most 280 wide and leaves room for an arrow and a gap on each side between
    // left and right; left keeps clear of the product name drawn from x = 12.
    const float field = std::min(280.0f, right - left - 2 * (20.0f + kGap));
    float fieldX = std::round((w - field) * 0.5f);
    // Example for a 1000-wide bar: the commands end at x = 642, so right is 634 and field is 280;
    // the centred fieldX of 360 is clamped to 330, which puts the display at 330 to 610, the next
    // arrow at 614 and the previous one at 306.
    fieldX = std::clamp(fieldX, left + 20.0f + kGap, right - 20.0f - kGap - field);
    previous_->setBounds({fieldX - kGap - 20.0f, y, 20.0f, kButtonHeight});
    display_->setBounds({fieldX, y, field, kButtonHeight});
    next_->setBounds({fieldX + field + kGap, y, 20.0f, kButtonHeight});
    invalidate();
}

void TopBar::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRect(box, theme::panel);
    canvas.fillRect({0.0f, box.height - 1.0f, box.width, 1.0f}, theme::hairline);
    TextStyle mark;
    mark.size = theme::headerSize;
    mark.face = Font::Face::SemiBold;
    mark.color = theme::text;
    canvas.drawText("LUMENOR", {12.0f, 0.0f, 100.0f, box.height}, mark, HAlign::Left);
}

Control& TopBar::presetDisplay() {
    return *display_;
}
