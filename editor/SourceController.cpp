/*
 * Builds the modulation source bar: a header with an add button over a vertical scroll strip
 * holding one SourceButton per active set of each kind. refresh compares the lists' active counts
 * with the last ones seen and rebuilds every button only when they differ. Buttons and their drag
 * handles report clicks and drags through the owner's Actions callbacks, whose handlers decide
 * what selecting, removing or dropping does. setSelected and highlight only change what the
 * buttons paint, and animate fades the highlight out over kHighlightSeconds.
 */
#include "editor/SourceController.h"

#include "editor/ControlChangeManager.h"
#include "gui/Math.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <cmath>

using namespace gui;

namespace {
constexpr float kHeaderHeight = 22.0f;
constexpr float kButtonHeight = 22.0f;
constexpr float kGap = 4.0f;
constexpr float kHandleWidth = 18.0f;
} // namespace

// One source set: its name in the kind's colour, lit while selected; its drag handles at the right.
class SourceController::SourceButton : public Control {
public:
    // XY sets get two handles labelled X and Y, one for each of their matrix sources; other kinds
    // get one unlabelled handle that paints a grip. Each handle points at the owner's actions_
    // member, which setActions assigns into, so handlers set later are still reached.
    SourceButton(SourceController& owner, SourceKind kind, int instance)
        : owner_(owner), kind_(kind), instance_(instance) {
        const Color color = sourceColor(kind);
        if (sourcesPerSet(kind) == 2) {
            handles_.push_back(&make<SourceDragButton>(sourceNumber(kind, instance, 0), "X", color));
            handles_.push_back(&make<SourceDragButton>(sourceNumber(kind, instance, 1), "Y", color));
        } else {
            handles_.push_back(&make<SourceDragButton>(sourceNumber(kind, instance), "", color));
        }
        for (SourceDragButton* handle : handles_)
            handle->setActions(&owner_.actions_);
        setHelpText("Click to show this source's settings. Drag its handle onto a knob to modulate that knob.");
    }
    SourceKind kind() const { return kind_; }
    int instance() const { return instance_; }
    const std::vector<SourceDragButton*>& handles() const { return handles_; }
    bool selected() const { return owner_.selected_ == Selection{kind_, instance_}; }

    void layout() override {
        // Handles are placed right to left from two pixels inside the right edge, 18 wide with
        // 2-pixel gaps. Iterating in reverse keeps the first handle leftmost: at width 100, Y
        // lands at x 80 and X at 60.
        float x = bounds().width - 2.0f;
        for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) {
            x -= kHandleWidth;
            (*it)->setBounds({x, 2.0f, kHandleWidth, bounds().height - 4.0f});
            x -= 2.0f;
        }
    }
    void paint(Canvas& canvas) override {
        const Rect box = localBounds();
        const Color color = sourceColor(kind_);
        canvas.fillRoundedRect(box, 4.0f, selected() ? theme::raised : hovered() ? Color::rgb(0x262930) : theme::panel);
        if (selected()) canvas.strokeRoundedRect(box.inset(0.5f, 0.5f), 4.0f, StrokeStyle{1.0f}, color);
        if (owner_.highlighted(kind_, instance_)) {
            // A pulse that fades: twice bright, then gone.
            const float level = owner_.highlightLevel_;
            // level falls from 1 to 0, so the cosine runs two full cycles: pulse is 1 at level 1,
            // 0 at 0.75 and 1 again at 0.5. The opacity level·pulse makes the second peak half as
            // bright.
            const float pulse = 0.5f + 0.5f * math::cos(float(1.0f - level) * 4.0f * 3.14159265f);
            canvas.save();
            canvas.setOpacity(level * pulse);
            canvas.strokeRoundedRect(box.inset(-1.0f, -1.0f), 5.0f, StrokeStyle{2.0f}, color);
            canvas.restore();
        }
        canvas.fillRoundedRect({6.0f, box.height * 0.5f - 4.0f, 3.0f, 8.0f}, 1.5f, color);
        TextStyle style;
        style.size = theme::labelSize;
        style.color = selected() ? theme::text : theme::secondaryText;
        // The label stops short of the handles, 20 pixels per handle.
        const float handles = float(handles_.size()) * (kHandleWidth + 2.0f);
        canvas.drawText(sourceLabel(kind_, instance_), {14.0f, 0.0f, box.width - 16.0f - handles, box.height},
                        style, HAlign::Left);
    }
    bool onMouseDown(const MouseEvent& event) override {
        if (event.button == MouseButton::Right) {
            // The remove action captures copies and the owner, not this, so running it never reads
            // this button, which refresh removes when the counts change.
            const SourceKind kind = kind_;
            const int instance = instance_;
            SourceController& owner = owner_;
            MenuItem remove;
            remove.title = "Remove Source";
            remove.action = [&owner, kind, instance] {
                if (owner.actions_.removeSource) owner.actions_.removeSource({kind, instance});
            };
            Menu menu{remove};
            MenuSession::open(*root(), Rect{toRoot(event.position).x, toRoot(event.position).y, 1.0f, 1.0f}, std::move(menu));
            return true;
        }
        // Any other button selects, and the click is consumed even when no select handler is set.
        if (owner_.actions_.select) owner_.actions_.select({kind_, instance_});
        return true;
    }
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }

private:
    SourceController& owner_;
    SourceKind kind_;
    int instance_;
    std::vector<SourceDragButton*> handles_;
};

SourceController::SourceController(ModulationContext& context) : context_(context) {
    add_ = &make<Button>("+", [this] { MenuSession::open(*root(), add_->rectInRoot(), addSourceMenu()); });
    add_->setTextSize(theme::headerSize);
    add_->setHelpText("Add Source: adds a new modulation source (an XLFO, an envelope, a follower, a MIDI source "
                      "or an XY controller).");
    strip_ = &make<ScrollStrip>(ScrollStrip::Direction::Vertical);
    setHelpText("The modulation sources. Click one to edit it; drag its handle onto a knob to modulate it.");
    // counts_ starts at -1 for every kind, so this first refresh never matches and always builds
    // the buttons.
    refresh();
}

Menu SourceController::addSourceMenu() {
    Menu menu;
    for (SourceKind kind : kSourceKinds) {
        MenuItem item;
        item.title = std::string("New ") + sourceTypeName(kind);
        item.action = [this, kind] { addSource(kind); };
        const AbstractParameterSetList& list = sourceList(context_.model, kind);
        // A kind whose sets are all active stays listed but disabled.
        item.enabled = list.activeCount() < list.setCount();
        menu.push_back(std::move(item));
    }
    return menu;
}

void SourceController::addSource(SourceKind kind) {
    AbstractParameterSetList& list = sourceList(context_.model, kind);
    const int count = list.activeCount();
    if (count >= list.setCount()) return;
    // Raises the list's Num Active parameter by one through the bindings, so the change takes the
    // same path as a user edit. With two XLFOs active it writes 3, and the new set is instance 2.
    context_.bindings.edit(list.numActiveParameter().id(), float(count + 1));
    // Refresh comes first so the new set's button exists by the time the select handler runs.
    refresh();
    if (actions_.select) actions_.select({kind, count});
}

void SourceController::refresh() {
    std::array<int, 5> counts{};
    for (SourceKind kind : kSourceKinds)
        counts[std::size_t(kind)] = sourceList(context_.model, kind).activeCount();
    if (counts == counts_) return;
    counts_ = counts;
    // A handle being dragged goes with its button.
    if (actions_.dragCancel) actions_.dragCancel();
    // Every button is rebuilt, not only those of the kinds that changed; buttons_ is refilled in
    // kSourceKinds order, which is the order layout stacks them in.
    strip_->content().removeAllChildren();
    buttons_.clear();
    for (SourceKind kind : kSourceKinds)
        for (int i = 0; i < counts[std::size_t(kind)]; ++i)
            buttons_.push_back(&strip_->content().make<SourceButton>(*this, kind, i));
    layout();
    invalidate();
}

void SourceController::highlight(std::vector<int> sources) {
    highlighted_ = std::move(sources);
    // -1 makes the next animate call take its own time as the start of the fade.
    highlightStart_ = -1.0;
    // An empty list turns the highlight off at once, since highlighted and animate both stop at
    // level zero.
    highlightLevel_ = highlighted_.empty() ? 0.0f : 1.0f;
    for (SourceButton* button : buttons_)
        if (highlighted(button->kind(), button->instance())) strip_->scrollToShow(button->bounds());
    startAnimation();
    invalidate();
}

bool SourceController::highlighted(SourceKind kind, int instance) const {
    if (highlightLevel_ <= 0.0f) return false;
    for (int source : highlighted_) {
        SourceKind k{};
        int i = 0, axis = 0;
        // Each matrix source is decoded into kind and set, so either axis of an XY controller
        // lights its one button.
        if (sourceOf(source, k, i, axis) && k == kind && i == instance) return true;
    }
    return false;
}

bool SourceController::animate(double now) {
    if (highlightLevel_ <= 0.0f) return false;
    if (highlightStart_ < 0.0) highlightStart_ = now;
    const double t = (now - highlightStart_) / kHighlightSeconds;
    // The fade is linear: 0.6 s into a 1.2 s highlight the level is 0.5. Returning false once it
    // reaches zero ends the animation.
    highlightLevel_ = t >= 1.0 ? 0.0f : float(1.0 - t);
    invalidate();
    return highlightLevel_ > 0.0f;
}

void SourceController::setSelected(Selection selection) {
    if (selection == selected_) return;
    selected_ = selection;
    // Brings the newly selected button into view; an instance of -1 matches no button.
    for (SourceButton* button : buttons_)
        if (button->selected()) strip_->scrollToShow(button->bounds());
    invalidate();
}

gui::Control* SourceController::buttonOf(SourceKind kind, int instance) const {
    // Both lookups are linear searches that return null for a set without a button, and what they
    // return lasts only until refresh next rebuilds.
    for (SourceButton* button : buttons_)
        if (button->kind() == kind && button->instance() == instance) return button;
    return nullptr;
}

SourceDragButton* SourceController::dragHandleOf(int source) const {
    for (SourceButton* button : buttons_)
        for (SourceDragButton* handle : button->handles())
            if (handle->source() == source) return handle;
    return nullptr;
}

void SourceController::layout() {
    const Rect box = localBounds();
    // The add button sits in the header's top-right corner. The strip fills everything under the
    // 22-pixel header, clamped to zero height, and stacks one 22-pixel row per button with 4-pixel
    // gaps.
    add_->setBounds({box.width - 22.0f, 0.0f, 22.0f, 18.0f});
    strip_->setBounds({0.0f, kHeaderHeight, box.width, std::max(0.0f, box.height - kHeaderHeight)});
    strip_->stack(int(buttons_.size()), kButtonHeight, kGap,
                  [this](int i, const Rect& row) { buttons_[std::size_t(i)]->setBounds(row); });
}

void SourceController::paint(Canvas& canvas) {
    TextStyle style;
    style.face = Font::Face::SemiBold;
    style.size = theme::headerSize;
    style.color = theme::text;
    canvas.drawText("Sources", {0.0f, 0.0f, bounds().width - 26.0f, 18.0f}, style, HAlign::Left);
}

SourceDragButton::SourceDragButton(int source, std::string text, Color color)
    : source_(source), text_(std::move(text)), color_(color) {
    setHelpText("Drag this handle onto a knob or a filter's dot to modulate it with this source.");
}

void SourceDragButton::paint(Canvas& canvas) {
    const Rect box = localBounds();
    // Brighter while hovered or while a drag holds the pointer captured.
    canvas.fillRoundedRect(box, 3.0f, hovered() || captured() ? color_.withAlpha(90) : color_.withAlpha(40));
    if (!text_.empty()) {
        TextStyle style;
        style.size = 10.0f;
        style.face = Font::Face::SemiBold;
        style.color = color_;
        canvas.drawText(text_, box, style, HAlign::Center);
        return;
    }
    // A grip of six dots.
    const Point c = box.center();
    // Two columns 4 pixels apart and three rows 4 pixels apart, around the centre.
    for (int row = -1; row <= 1; ++row)
        for (int col = 0; col < 2; ++col)
            canvas.fillCircle({c.x + (col == 0 ? -2.0f : 2.0f), c.y + float(row) * 4.0f}, 1.2f, color_);
}

bool SourceDragButton::onMouseDown(const MouseEvent& event) {
    // Only the left button starts a drag; until setActions is called actions_ is null and no
    // callback runs.
    if (event.button != MouseButton::Left) return false;
    // Positions go out in root coordinates so the handler can compare them with targets anywhere
    // in the tree.
    if (actions_ && actions_->dragBegin) actions_->dragBegin(source_, toRoot(event.position));
    invalidate();
    return true;
}

void SourceDragButton::onMouseDrag(const MouseEvent& event) {
    if (actions_ && actions_->dragMove) actions_->dragMove(toRoot(event.position));
}

void SourceDragButton::onMouseUp(const MouseEvent& event) {
    if (actions_ && actions_->dragEnd) actions_->dragEnd(toRoot(event.position));
    invalidate();
}

void SourceDragButton::onCaptureLost() {
    // Losing capture without a mouse-up cancels the drag rather than dropping it.
    if (actions_ && actions_->dragCancel) actions_->dragCancel();
    invalidate();
}
