/*
 * Implements the root as the View a window and its render thread drive. Input events arrive on the
 * window's thread, and each one builds a SettleAfter, so work posted during it runs and modal
 * layers removed during it are destroyed only after the event is handled. Controls report damage
 * through invalidateRect, which gathers it in root coordinates in dirty_ and wakes the host on the
 * first change. update runs animations and render converts the damage to device pixels, clears it
 * to the background and repaints only the controls it touches. The hint is an ordinary child that
 * pushModal keeps last, so it paints over modals.
 */
#include "gui/RootControl.h"

#include "gui/Menu.h"
#include "gui/TextLayout.h"
#include "gui/Theme.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace gui {

namespace {

// Seconds on the steady clock, used for hover timing; now_ instead holds the time passed in by
// update or idle.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Example: r.x = 10.3 and r.width = 10.2 at scale 2 give left floor(20.6) − 1 = 19 and right
// ceil(41) + 1 = 42, so x 19 and width 23.
PixelRect toPixels(const Rect& r, float scale) {
    // Outward to whole pixels, with the window's rounding of edges (floor(unit · scale + 0.7)) and a pixel
    // of margin for anti-aliased edges that bleed.
    const int left = int(std::floor(r.x * scale)) - 1;
    const int top = int(std::floor(r.y * scale)) - 1;
    const int right = int(std::ceil(r.right() * scale)) + 1;
    const int bottom = int(std::ceil(r.bottom() * scale)) + 1;
    return {left, top, right - left, bottom - top};
}

// Replaces each "$plugin" with the product name; the search resumes after the inserted name, so a
// name that itself contains the token is not expanded again. Example: "About $plugin" with "Synth"
// gives "About Synth".
std::string expandedHint(const std::string& text, const std::string& product) {
    std::string result = text;
    const std::string token = "$plugin";
    for (std::size_t at = result.find(token); at != std::string::npos; at = result.find(token, at + product.size()))
        result.replace(at, token.size(), product);
    return result;
}

} // namespace

// The help hint: a box of wrapped text near the control it explains, never over it. Takes no input.
class RootControl::HintLayer : public Control {
public:
    bool hitTest(Point) const override { return false; }

    // Height is lines × 15 + 16 − 4, so two lines make a box 42 units high; the width is the
    // widest wrapped line plus padding, capped at 320 or the root's width less margins.
    void show(const std::string& text, const Rect& anchor, Size rootSize) {
        text_ = text;
        const float maxWidth = std::min(320.0f, rootSize.width - 2 * kMargin);
        lines_ = wrapText(text_, style(), maxWidth - 2 * kPadding);
        float width = 0.0f;
        for (const std::string& line : lines_)
            width = std::max(width, Canvas::measureText(line, style()));
        width += 2 * kPadding;
        const float height = float(lines_.size()) * kLineHeight + 2 * kPadding - 4.0f;
        // The max keeps clamp's upper bound at or above its lower one when the box is wider than
        // the root allows.
        float x = std::clamp(anchor.x, kMargin, std::max(kMargin, rootSize.width - width - kMargin));
        // Below the control when there is room, else above it; never over it.
        float y = anchor.bottom() + 6.0f;
        if (y + height > rootSize.height - kMargin) y = anchor.y - 6.0f - height;
        // Fallback when the box fits neither below nor above: as low as the root allows, but no
        // lower than just below the anchor.
        if (y < kMargin) y = std::min(rootSize.height - height - kMargin, anchor.bottom() + 6.0f);
        setBounds({std::round(x), std::round(y), std::ceil(width), std::ceil(height)});
        setVisible(true);
        invalidate();
    }
    const std::string& text() const { return text_; }

    // The first baseline sits 10 units below the padding, then each line is 15 units lower.
    void paint(Canvas& canvas) override {
        const Rect box = localBounds();
        canvas.fillRoundedRect(box, 4.0f, theme::raised.withAlpha(250));
        StrokeStyle outline;
        canvas.strokeRoundedRect(box.inset(0.5f), 4.0f, outline, theme::hairline);
        TextStyle text = style();
        float baseline = kPadding + 10.0f;
        for (const std::string& line : lines_) {
            canvas.drawText(line, {kPadding, baseline}, text);
            baseline += kLineHeight;
        }
    }

private:
    static constexpr float kPadding = 8.0f;
    static constexpr float kMargin = 4.0f;
    static constexpr float kLineHeight = 15.0f;

    static TextStyle style() {
        TextStyle s;
        s.size = theme::labelSize;
        s.color = theme::text;
        return s;
    }

    std::string text_;
    std::vector<std::string> lines_;
};

// The hint is created hidden as the first child; pushModal later moves it back to the end of the
// child list.
RootControl::RootControl(Size size, std::recursive_mutex* sharedLock)
    : sharedLock_(sharedLock), background_(theme::background) {
    setBounds({0.0f, 0.0f, size.width, size.height});
    auto hint = std::make_unique<HintLayer>();
    hint->setVisible(false);
    hint_ = &add(std::move(hint));
}

// The menu session goes first, and hint_ is nulled before the children are removed, so any forget
// or hideHint that removal triggers no longer reaches the hint.
RootControl::~RootControl() {
    menuSession_.reset();
    hint_ = nullptr;
    modals_.clear();
    removeAllChildren();
}

// Everything is marked dirty so the new host receives a whole frame.
void RootControl::setHost(ViewHost* host) {
    std::lock_guard guard(lock_);
    host_ = host;
    allDirty_ = true;
}

// The host is woken so the render loop notices the new size, resizes its image and redraws
// everything.
void RootControl::resize(Size size) {
    std::lock_guard guard(lock_);
    setBounds({0.0f, 0.0f, size.width, size.height});
    allDirty_ = true;
    if (host_) host_->wake();
}

// True while anything needs drawing or an animation runs. A control stays animated only while
// animate returns true; the find skips one already re-added by addAnimation during its own
// animate.
bool RootControl::update(double now) {
    now_ = now;
    if (!animations_.empty()) {
        // A control may stop or start animations while animating: work on a copy.
        std::vector<Control*> running = animations_;
        animations_.clear();
        for (Control* control : running)
            if (control->animate(now) &&
                std::find(animations_.begin(), animations_.end(), control) == animations_.end())
                animations_.push_back(control);
    }
    return allDirty_ || !dirty_.isEmpty() || !animations_.empty();
}

// Example: dirty root rectangle {10, 10, 5, 5} at scale 2 becomes pixels {19, 19, 12, 12}. The
// flags are reset before painting, so invalidations made while painting are kept for the next
// frame; the returned area is the canvas's actual clip.
PixelRect RootControl::render(PixelBuffer& target, float scale) {
    if (!allDirty_ && dirty_.isEmpty()) return {};
    const PixelRect whole = target.bounds();
    PixelRect area = allDirty_ ? whole : toPixels(dirty_, scale).intersection(whole);
    const Rect logicalDirty = allDirty_ ? localBounds() : dirty_;
    allDirty_ = false;
    dirty_ = Rect{};
    if (area.isEmpty()) return {};

    Canvas canvas(target);
    canvas.scale(scale, scale);
    canvas.clipRect({float(area.x) / scale, float(area.y) / scale, float(area.width) / scale,
                     float(area.height) / scale});
    area = canvas.clip();
    canvas.clear(background_);
    paintTree(*this, canvas, logicalDirty.inset(-2.0f));
    return area;
}

// Children paint in list order, so later ones lie over earlier ones; invisible children and those
// outside the dirty rectangle are skipped, and each is translated and clipped to its own bounds.
// paintOver runs after all children.
void RootControl::paintTree(Control& control, Canvas& canvas, const Rect& dirty) {
    control.paint(canvas);
    for (const auto& child : control.children()) {
        if (!child->visible()) continue;
        const Rect& b = child->bounds();
        if (b.intersection(dirty).isEmpty()) continue;
        canvas.save();
        canvas.translate(b.x, b.y);
        canvas.clipRect(child->localBounds());
        paintTree(*child, canvas, dirty.translated(-b.x, -b.y));
        canvas.restore();
    }
    control.paintOver(canvas);
}

void RootControl::invalidateAll() {
    allDirty_ = true;
}

// The rectangle is clipped to the root; the host is woken only on the change from clean to dirty,
// so many invalidations before a frame wake the render thread once.
void RootControl::invalidateRect(const Rect& rootRect) {
    const bool wasClean = dirty_.isEmpty() && !allDirty_;
    dirty_ = dirty_.united(rootRect.intersection(localBounds()));
    if (wasClean && host_) host_->wake();
}

// A control is listed at most once, however often it asks.
void RootControl::addAnimation(Control& control) {
    if (std::find(animations_.begin(), animations_.end(), &control) == animations_.end())
        animations_.push_back(&control);
    if (host_) host_->wake();
}

// The old control hears of the loss before the new one of the gain; the window takes keyboard
// focus only when some control gains it.
void RootControl::setFocus(Control* control) {
    if (control == focus_) return;
    Control* previous = focus_;
    focus_ = control;
    if (previous) previous->onFocusChanged(false);
    if (focus_) {
        focus_->onFocusChanged(true);
        if (host_) host_->takeKeyboardFocus();
    }
}

// within walks up the parent chain, so references to any descendant of the control are cleared
// too, and a drag it held releases the mouse.
void RootControl::forget(Control& control) {
    // The control or one of its children may be referenced.
    auto within = [&](const Control* c) {
        for (; c; c = c->parent())
            if (c == &control) return true;
        return false;
    };
    if (within(capture_)) {
        capture_ = nullptr;
        if (host_) host_->setMouseCapture(false);
    }
    if (within(hover_)) hover_ = nullptr;
    if (within(focus_)) focus_ = nullptr;
    if (within(hintCandidate_)) {
        hintCandidate_ = nullptr;
        if (hint_ && hint_->visible()) hint_->setVisible(false);
    }
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(), within), animations_.end());
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(), within), modals_.end());
}

// With a modal layer, only the topmost one is searched; a miss inside it returns the layer itself,
// so clicks outside it reach the layer and nothing below.
Control* RootControl::inputTarget(Point position) {
    if (!modals_.empty()) {
        Control& top = *modals_.back();
        Control* hit = top.controlAt(top.fromRoot(position));
        return hit ? hit : &top;
    }
    return controlAt(position);
}

// The event bubbles from the hit control up through its parents, skipping unreachable ones.
// Capture is taken only if the handler left the control visible and still in this tree.
void RootControl::mouseDown(const MouseEvent& event) {
    const SettleAfter settleAfter{*this};
    hideHint();
    hintCandidate_ = nullptr;
    if (capture_) return; // a second button during a drag belongs to the drag
    for (Control* c = inputTarget(event.position); c; c = c->parent()) {
        if (!c->reachable()) continue;
        MouseEvent local = event;
        local.position = c->fromRoot(event.position);
        if (c->onMouseDown(local)) {
            if (c->root() == this && c->visible()) {
                capture_ = c;
                if (host_) host_->setMouseCapture(true);
            }
            break;
        }
        if (!modals_.empty() && c == modals_.back()) break; // nothing below a modal layer
    }
    lastPointer_ = event.position;
}

// Capture is cleared before the handler runs, and hover is recomputed afterwards because it is
// frozen during a drag.
void RootControl::mouseUp(const MouseEvent& event) {
    const SettleAfter settleAfter{*this};
    Control* target = capture_;
    capture_ = nullptr;
    if (host_) host_->setMouseCapture(false);
    if (target) {
        MouseEvent local = event;
        local.position = target->fromRoot(event.position);
        target->onMouseUp(local);
    }
    updateHover(event.position, event.modifiers);
}

// During a drag only the captured control hears of moves, and hover stays as it was.
void RootControl::mouseMove(const MouseEvent& event) {
    const SettleAfter settleAfter{*this};
    lastPointer_ = event.position;
    if (capture_) {
        MouseEvent local = event;
        local.position = capture_->fromRoot(event.position);
        capture_->onMouseDrag(local);
        return;
    }
    updateHover(event.position, event.modifiers);
}

// The hint candidate is the nearest control, from the hovered one upward, with a hint source; the
// hover timer restarts only when that candidate changes.
void RootControl::updateHover(Point position, std::uint32_t modifiers) {
    Control* now = localBounds().contains(position) ? inputTarget(position) : nullptr;
    if (now != hover_) {
        Control* previous = hover_;
        hover_ = now;
        if (previous) previous->onMouseLeave();
        if (hover_) hover_->onMouseEnter();
        const Control* candidate = nullptr;
        for (const Control* c = hover_; c && !candidate; c = c->parent())
            candidate = c->hintSource();
        if (candidate != hintCandidate_) {
            hideHint();
            hintCandidate_ = candidate;
            hoverSince_ = steadySeconds();
        }
    }
    if (hover_) {
        MouseEvent local{hover_->fromRoot(position), modifiers, MouseButton::Left};
        hover_->onMouseMove(local);
    }
}

void RootControl::mouseWheel(const WheelEvent& event) {
    const SettleAfter settleAfter{*this};
    hideHint();
    for (Control* c = inputTarget(event.position); c; c = c->parent()) {
        if (!c->reachable()) continue;
        WheelEvent local = event;
        local.position = c->fromRoot(event.position);
        if (c->onWheel(local)) return;
        if (!modals_.empty() && c == modals_.back()) return;
    }
}

// Ignored during a drag, whose control keeps receiving moves through the mouse capture.
void RootControl::mouseExit() {
    if (capture_) return;
    if (hover_) {
        Control* previous = hover_;
        hover_ = nullptr;
        previous->onMouseLeave();
    }
    hintCandidate_ = nullptr;
    hideHint();
}

// Order: the deepest open menu panel, whose answer is final; then the focused control; then the
// topmost modal, which consumes every key whatever it returns; then the root itself.
bool RootControl::key(const KeyEvent& event) {
    const SettleAfter settleAfter{*this};
    hideHint();
    if (menuSession_ && menuSession_->depth() > 0)
        if (MenuPanel* top = menuSession_->panel(menuSession_->depth() - 1)) return top->onKey(event);
    if (focus_ && focus_->reachable() && focus_->onKey(event)) return true;
    if (!modals_.empty()) return modals_.back()->onKey(event) || true;
    return onKey(event);
}

void RootControl::dropFile(const std::string& path, Point position) {
    const SettleAfter settleAfter{*this};
    for (Control* c = inputTarget(position); c; c = c->parent())
        if (c->onDropFile(path, c->fromRoot(position))) return;
}

// The dragged control is told the capture is gone, then receives a release at root point (−1, −1),
// outside the window.
void RootControl::cancelMode() {
    const SettleAfter settleAfter{*this};
    Control* target = capture_;
    capture_ = nullptr;
    if (host_) host_->setMouseCapture(false);
    if (target) {
        target->onCaptureLost();
        MouseEvent outside{target->fromRoot({-1.0f, -1.0f}), 0, MouseButton::Left};
        target->onMouseUp(outside);
    }
}

void RootControl::focusLost() {
    setFocus(nullptr);
}

// Each due timer is rescheduled before its callback runs. If the callback removed it, slot i now
// holds another timer or none, so i steps back and that slot is checked again; at i = 0 the
// unsigned wrap comes back to 0 on the increment.
void RootControl::idle(double now) {
    const SettleAfter settleAfter{*this};
    now_ = now;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (now < timers_[i].due) continue;
        timers_[i].due = now + timers_[i].period;
        const TimerId id = timers_[i].id;
        timers_[i].callback(); // may add or remove timers
        if (i >= timers_.size() || timers_[i].id != id) --i;
    }
    if (hintsEnabled_ && hintCandidate_ && !capture_ && !hasModal() && hint_ && !hint_->visible() &&
        steadySeconds() - hoverSince_ >= hintDelay_)
        showHint(hintCandidate_->helpText(), hintCandidate_->rectInRoot());
}

// The first call comes one period after the last update or idle time.
RootControl::TimerId RootControl::addTimer(double periodSeconds, std::function<void()> callback) {
    const TimerId id = nextTimer_++;
    timers_.push_back({id, periodSeconds, now_ + periodSeconds, std::move(callback)});
    return id;
}

void RootControl::removeTimer(TimerId id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                  timers_.end());
}

// A running drag is cancelled first. The hint is rotated back to the end of the children so it
// still paints over the new layer, and hover is recomputed at the last pointer position.
Control& RootControl::pushModal(std::unique_ptr<Control> layer) {
    hideHint();
    if (capture_) cancelMode();
    Control& added = add(std::move(layer));
    // The hint stays the topmost child.
    if (hint_) {
        auto& list = const_cast<std::vector<std::unique_ptr<Control>>&>(children());
        auto hintAt = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == hint_; });
        if (hintAt != list.end()) std::rotate(hintAt, hintAt + 1, list.end());
    }
    modals_.push_back(&added);
    updateHover(lastPointer_, 0);
    return added;
}

// The layer leaves the tree now but lives in retired_ until settle, as its own handler may be
// running.
void RootControl::removeModal(Control& layer) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), &layer), modals_.end());
    if (std::unique_ptr<Control> removed = releaseChild(layer)) retired_.push_back(std::move(removed));
    updateHover(lastPointer_, 0);
}

// The old session is held by a shared pointer captured in an empty posted task, so it is destroyed
// when settle drops that task.
void RootControl::setMenuSession(std::unique_ptr<MenuSession> session) {
    if (menuSession_) {
        // The old session may be in the middle of its own event: it goes after it.
        std::shared_ptr<MenuSession> old(menuSession_.release());
        post([old] {});
    }
    menuSession_ = std::move(session);
}

std::unique_ptr<MenuSession> RootControl::takeMenuSession() {
    return std::move(menuSession_);
}

void RootControl::post(std::function<void()> task) {
    posted_.push_back(std::move(task));
}

// settling_ keeps a nested event from settling in the middle of this one. The loop repeats because
// tasks may post more tasks, and retired layers are destroyed only after all tasks have run.
void RootControl::settle() {
    if (settling_) return;
    settling_ = true;
    while (!posted_.empty()) {
        std::vector<std::function<void()>> tasks;
        tasks.swap(posted_);
        for (auto& task : tasks)
            task();
    }
    retired_.clear();
    settling_ = false;
}

void RootControl::showHint(const std::string& text, const Rect& anchor) {
    if (!hint_) return;
    const std::string expanded = expandedHint(text, productName_);
    if (expanded.empty()) return;
    hint_->show(expanded, anchor, size());
}

void RootControl::hideHint() {
    if (hint_ && hint_->visible()) hint_->setVisible(false);
}

const std::string& RootControl::hintText() const {
    static const std::string none;
    return hint_ && hint_->visible() ? hint_->text() : none;
}

// The size uses the same rounding as the render loop; update runs first, and allDirty_ forces the
// whole picture to be painted.
PixelBuffer RootControl::renderAll(float scale) {
    std::lock_guard guard(lock_);
    PixelBuffer picture(int(std::floor(size().width * scale + 0.7f)), int(std::floor(size().height * scale + 0.7f)));
    update(now_);
    allDirty_ = true;
    render(picture, scale);
    return picture;
}

} // namespace gui
