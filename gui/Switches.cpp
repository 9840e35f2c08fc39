/*
 * Implements three stepped controls on ValueControl that map a normalised value to an option index
 * and back: a two-step toggle, a row of segments and a pop-up option menu. Each constructor sets
 * the step count to its number of options, so the base class snaps every value to one of the
 * positions that indexOf and normalisedOf convert between. Left clicks, menu picks and wheel steps
 * go through setValueByUser or changeValue, which report the edit as a gesture, while a right
 * click falls through to the base class's context menu. The segmented switch keeps the hovered
 * segment in hot_ between mouse moves and paints.
 */
#include "gui/Switches.h"

#include "gui/Menu.h"
#include "gui/RootControl.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Rounds to the nearest position: with 3 options, 0.5 gives lround(1.0) = 1 and 0.74 gives
// lround(1.48) = 1. Fewer than two options always answer 0.
int indexOf(float normalised, int count) {
    return count < 2 ? 0 : std::clamp(int(std::lround(normalised * float(count - 1))), 0, count - 1);
}

// The inverse of indexOf: index 1 of 3 gives 0.5, the same grid ValueControl snaps to with that
// many steps.
float normalisedOf(int index, int count) {
    return count < 2 ? 0.0f : float(index) / float(count - 1);
}

// A small downward chevron, 7 units wide, centred on center.
void drawChevron(Canvas& canvas, Point center, Color color) {
    Path chevron;
    chevron.moveTo({center.x - 3.5f, center.y - 1.5f});
    chevron.lineTo({center.x, center.y + 2.0f});
    chevron.lineTo({center.x + 3.5f, center.y - 1.5f});
    StrokeStyle line;
    line.width = 1.4f;
    line.cap = LineCap::Round;
    line.join = LineJoin::Round;
    canvas.strokePath(chevron, line, color);
}

} // namespace

// Two steps, so once quantised the value is only ever 0 or 1.
Toggle::Toggle(std::string text, Color color) : text_(std::move(text)), color_(color) {
    setSteps(2);
}

void Toggle::paint(Canvas& canvas) {
    const Rect box = localBounds();
    const bool active = reachable();
    // On, it is lit in the owner's colour while reachable and in the track colour otherwise; off,
    // it shows a hover shade or the raised colour, outlined below.
    Color fill = on() ? (active ? color_ : theme::track) : (hovered() ? Color::rgb(0x30333C) : theme::raised);
    canvas.fillRoundedRect(box, 4.0f, fill);
    if (!on()) {
        StrokeStyle outline;
        canvas.strokeRoundedRect(box.inset(0.5f), 4.0f, outline, theme::hairline);
    }
    TextStyle style;
    style.size = theme::labelSize;
    style.face = Font::Face::SemiBold;
    style.color = on() ? theme::background : theme::secondaryText;
    canvas.drawText(text_, box, style, HAlign::Center);
    // A dot in the top-right corner marks a mixed value.
    if (mixed()) canvas.fillCircle({box.right() - 4.0f, box.y + 4.0f}, 2.0f, theme::text);
}

void Toggle::setInverted(bool inverted) {
    inverted_ = inverted;
    invalidate();
}

// Flips the raw value rather than on(), so inversion changes only what is drawn; 1 becomes 0 and
// the reverse, reported as one gesture.
bool Toggle::onMouseDown(const MouseEvent& event) {
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    setValueByUser(value() >= 0.5f ? 0.0f : 1.0f);
    return false;
}

SegmentedSwitch::SegmentedSwitch(std::vector<std::string> options, Color color)
    : options_(std::move(options)), color_(color) {
    setSteps(int(options_.size()));
}

int SegmentedSwitch::selected() const {
    return indexOf(value(), int(options_.size()));
}

// Divides the width evenly and rounds both edges, so neighbours share an edge with no gap: at
// width 100 with 3 options, segment 1 starts at round(33.33) = 33 and ends at round(66.67) = 67,
// so it is 34 wide. An empty list divides by 1.
Rect SegmentedSwitch::segment(int index) const {
    const float width = bounds().width / float(std::max<std::size_t>(options_.size(), 1));
    return {std::round(width * float(index)), 0.0f, std::round(width * float(index + 1)) - std::round(width * float(index)),
            bounds().height};
}

// Answers -1 when the point lies in no segment.
int SegmentedSwitch::segmentAt(Point local) const {
    for (int i = 0; i < int(options_.size()); ++i)
        if (segment(i).contains(local)) return i;
    return -1;
}

void SegmentedSwitch::paint(Canvas& canvas) {
    const Rect box = localBounds();
    const bool active = reachable();
    canvas.fillRoundedRect(box, 4.0f, theme::raised);
    const int chosen = selected();
    for (int i = 0; i < int(options_.size()); ++i) {
        const Rect s = segment(i);
        if (i == chosen) {
            canvas.fillRoundedRect(s.inset(1.0f), 3.0f, active ? color_ : theme::track);
        } else if (i == hot_ && active) {
            canvas.fillRoundedRect(s.inset(1.0f), 3.0f, Color::rgb(0x30333C));
        }
        // A hairline divider at a segment's left edge, skipped where either neighbour is the lit
        // segment so its fill is not cut.
        if (i > 0 && i != chosen && i - 1 != chosen)
            canvas.fillRect({s.x, s.y + 5.0f, 1.0f, s.height - 10.0f}, theme::hairline);
        TextStyle style;
        style.size = theme::labelSize;
        style.face = i == chosen ? Font::Face::SemiBold : Font::Face::Regular;
        style.color = i == chosen ? theme::background : theme::secondaryText;
        canvas.drawText(options_[std::size_t(i)], s, style, HAlign::Center, VAlign::Middle, false);
    }
    if (mixed()) canvas.fillCircle({box.right() - 3.0f, box.y + 3.0f}, 2.0f, theme::text);
}

bool SegmentedSwitch::onMouseDown(const MouseEvent& event) {
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    const int index = segmentAt(event.position);
    // A click that falls in no segment changes nothing.
    if (index >= 0) setValueByUser(normalisedOf(index, int(options_.size())));
    return false;
}

bool SegmentedSwitch::onWheel(const WheelEvent& event) {
    // Only the sign of the scroll counts: positive steps to the next option, negative to the
    // previous, at most one step per event.
    const float notches = event.scroll.y / 30.0f + event.scroll.x / 25.0f;
    if (notches == 0.0f) return false;
    const int count = int(options_.size());
    const int next = std::clamp(selected() + (notches > 0.0f ? 1 : -1), 0, count - 1);
    // At either end the clamped index equals the current one, so changeValue reports nothing.
    changeValue(normalisedOf(next, count));
    return true;
}

void SegmentedSwitch::onMouseMove(const MouseEvent& event) {
    const int index = segmentAt(event.position);
    // Repaints only when the hovered segment changes.
    if (index == hot_) return;
    hot_ = index;
    invalidate();
}

void SegmentedSwitch::onMouseLeave() {
    hot_ = -1;
    invalidate();
}

OptionMenu::OptionMenu(std::vector<std::string> options) : options_(std::move(options)) {
    setSteps(int(options_.size()));
}

// The stored value is not re-snapped to the new step count; selected() clamps its index into the
// new range when read.
void OptionMenu::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    setSteps(int(options_.size()));
    invalidate();
}

int OptionMenu::selected() const {
    return indexOf(value(), int(options_.size()));
}

void OptionMenu::paint(Canvas& canvas) {
    const Rect box = localBounds();
    const bool active = reachable();
    canvas.fillRoundedRect(box, 4.0f, hovered() && active ? Color::rgb(0x30333C) : theme::raised);
    TextStyle style;
    style.size = theme::valueSize;
    style.color = active ? theme::text : theme::secondaryText;
    // An empty list shows no text instead of indexing into it.
    const std::string text = options_.empty() ? std::string() : options_[std::size_t(selected())];
    // 8 units of left padding; the 26 taken off the width leave room for the chevron.
    canvas.drawText(text, {box.x + 8.0f, box.y, box.width - 26.0f, box.height}, style, HAlign::Left);
    drawChevron(canvas, {box.right() - 11.0f, box.y + box.height * 0.5f}, theme::secondaryText);
    if (mixed()) canvas.fillCircle({box.right() - 3.0f, box.y + 3.0f}, 2.0f, theme::text);
}

// A control not attached to a root opens nothing.
void OptionMenu::openMenu() {
    RootControl* r = root();
    if (!r) return;
    Menu menu;
    const int chosen = selected();
    for (int i = 0; i < int(options_.size()); ++i) {
        MenuItem item;
        item.title = options_[std::size_t(i)];
        item.checked = i == chosen;
        // Each item captures this and its index; the option count is read when the item is chosen,
        // not when the menu is built.
        item.action = [this, i] { setValueByUser(normalisedOf(i, int(options_.size()))); };
        menu.push_back(std::move(item));
    }
    // The menu is placed at the control's rectangle in root coordinates.
    MenuSession::open(*r, rectInRoot(), std::move(menu));
}

bool OptionMenu::onMouseDown(const MouseEvent& event) {
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    openMenu();
    return false;
}

bool OptionMenu::onWheel(const WheelEvent& event) {
    const float notches = event.scroll.y / 30.0f + event.scroll.x / 25.0f;
    if (notches == 0.0f || options_.empty()) return false;
    const int count = int(options_.size());
    // Here a positive scroll steps to the earlier option, the one above it in the opened list.
    changeValue(normalisedOf(std::clamp(selected() + (notches > 0.0f ? -1 : 1), 0, count - 1), count));
    return true;
}

} // namespace gui
