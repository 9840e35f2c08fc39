// Mouse, wheel and key messages into View calls, each under the view's lock.
#include "gui/windows/Win32Input.h"

#include "gui/WheelTranslation.h"

#include <windowsx.h>

#include <mutex>
#include <utility>

namespace gui::win32 {

namespace {

// GetKeyState and GetAsyncKeyState report a held key in the high bit of the SHORT, and the low bit
// is ignored. For example, 0x8001 counts as down and 0x0001 as up.
bool down(SHORT state) {
    return (state & 0x8000) != 0;
}

// `keyState` is either the queue-synchronised or the asynchronous query. The Windows key counts as
// Super when either the left or the right one is down.
template <typename KeyState> std::uint32_t modifiersOf(KeyState keyState) {
    std::uint32_t modifiers = 0;
    if (down(keyState(VK_SHIFT))) modifiers |= Modifier::Shift;
    if (down(keyState(VK_CONTROL))) modifiers |= Modifier::Control;
    if (down(keyState(VK_MENU))) modifiers |= Modifier::Alt;
    if (down(keyState(VK_LWIN)) || down(keyState(VK_RWIN))) modifiers |= Modifier::Super;
    return modifiers;
}

// Tells cancelMode whether a drag is under way, and lets repeatMove keep the held buttons while it
// replaces the keyboard bits.
constexpr std::uint32_t kButtons = Modifier::LeftButton | Modifier::RightButton | Modifier::MiddleButton;

// Nothing is posted when `window` is already the root or has no ancestor, so a top-level window
// never reposts to itself. PostMessageW queues the message, so the root handles it after this
// handler returns.
void forwardToTopLevel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND topLevel = GetAncestor(window, GA_ROOT);
    if (topLevel && topLevel != window) PostMessageW(topLevel, message, wParam, lParam);
}

} // namespace

std::uint32_t keyboardModifiers() {
    return modifiersOf([](int key) { return GetKeyState(key); });
}

std::uint32_t polledKeyboardModifiers() {
    return modifiersOf([](int key) { return GetAsyncKeyState(key); });
}

std::uint32_t mouseModifiers(WPARAM keys) {
    // Only Alt and the Windows keys come from the keyboard state, because the MK_ flags already
    // carry Shift and Control as the message saw them.
    std::uint32_t modifiers = keyboardModifiers() & (Modifier::Alt | Modifier::Super);
    if (keys & MK_SHIFT) modifiers |= Modifier::Shift;
    if (keys & MK_CONTROL) modifiers |= Modifier::Control;
    if (keys & MK_LBUTTON) modifiers |= Modifier::LeftButton;
    if (keys & MK_RBUTTON) modifiers |= Modifier::RightButton;
    if (keys & MK_MBUTTON) modifiers |= Modifier::MiddleButton;
    return modifiers;
}

std::optional<Key> namedKey(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_ESCAPE:
        return Key::Escape;
    case VK_END:
        return Key::End;
    case VK_HOME:
        return Key::Home;
    case VK_LEFT:
        return Key::Left;
    case VK_UP:
        return Key::Up;
    case VK_RIGHT:
        return Key::Right;
    case VK_DOWN:
        return Key::Down;
    case VK_DELETE:
        return Key::Delete;
    default:
        return std::nullopt;
    }
}

// A failed query, 0 and WHEEL_PAGESCROLL (page-wise scrolling, which no line count expresses) all
// fall back to 3 lines.
int wheelScrollLines() {
    UINT lines = 0;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) || lines == 0 ||
        lines == WHEEL_PAGESCROLL)
        return 3;
    return int(lines);
}

std::optional<char32_t> CharacterJoiner::add(wchar_t unit) {
    // A high half waits for its partner; a second high half replaces the first.
    if (IS_HIGH_SURROGATE(unit)) {
        high_ = unit;
        return std::nullopt;
    }
    if (IS_LOW_SURROGATE(unit)) {
        if (!high_) return std::nullopt; // half a character is no character
        // For example, 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t joined = 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (char32_t(unit) - 0xDC00);
        high_ = 0;
        return joined;
    }
    // A unit of the Basic Multilingual Plane drops any waiting high half, so that half cannot pair
    // with a low half arriving after other characters.
    high_ = 0;
    return char32_t(unit);
}

bool PointerInput::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Client coordinates are device pixels, and dividing by scale_ gives logical units: x 300 at
    // scale 1.5 becomes 200. Wheel messages carry screen coordinates and recompute their own
    // position.
    const Point position{float(GET_X_LPARAM(lParam)) / scale_, float(GET_Y_LPARAM(lParam)) / scale_};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        // The button starts as Left and becomes Right for right-button messages. DoubleClick is
        // added only for a left double click, so a right double click reaches the view as a plain
        // right press.
        MouseEvent event{position, mouseModifiers(wParam), MouseButton::Left};
        if (message == WM_LBUTTONDBLCLK) event.modifiers |= Modifier::DoubleClick;
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) event.button = MouseButton::Right;
        position_ = position;
        // The stored modifiers drop DoubleClick, so repeatMove never replays it.
        modifiers_ = event.modifiers & ~Modifier::DoubleClick;
        inside_ = true;
        std::lock_guard guard(view_.lock());
        view_.mouseDown(event);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const MouseEvent event{position, mouseModifiers(wParam),
                               message == WM_RBUTTONUP ? MouseButton::Right : MouseButton::Left};
        position_ = position;
        // A button-up message's flags no longer include the released button, so a later cancelMode
        // does nothing unless another button is still held.
        modifiers_ = event.modifiers;
        std::lock_guard guard(view_.lock());
        view_.mouseUp(event);
        return true;
    }
    case WM_MOUSEMOVE:
        moved(position, mouseModifiers(wParam));
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        const bool horizontal = message == WM_MOUSEHWHEEL;
        // Wheel messages carry screen coordinates.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &point);
        // The time of the message being handled, in milliseconds, gives the tracker its timestamp.
        const DWORD time = DWORD(GetMessageTime());
        const WheelEvent event = wheel_.translate(
            horizontal ? WheelAxis::Horizontal : WheelAxis::Vertical,
            float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA), std::uint32_t(time),
            {float(point.x) / scale_, float(point.y) / scale_}, mouseModifiers(GET_KEYSTATE_WPARAM(wParam)),
            wheelScrollLines());
        std::lock_guard guard(view_.lock());
        view_.mouseWheel(event);
        return true;
    }
    default:
        return false;
    }
}

void PointerInput::moved(Point position, std::uint32_t modifiers) {
    position_ = position;
    modifiers_ = modifiers;
    inside_ = true;
    std::lock_guard guard(view_.lock());
    view_.mouseMove({position, modifiers, MouseButton::Left});
}

void PointerInput::cancelMode() {
    // The buttons are cleared before the view is told, so a drag is cancelled at most once, and
    // only when the last mouse message had a button held.
    if (!(modifiers_ & kButtons)) return;
    modifiers_ &= ~kButtons;
    std::lock_guard guard(view_.lock());
    view_.cancelMode();
}

void PointerInput::repeatMove(std::uint32_t keyboard) {
    // Keeps the buttons from the last mouse message and swaps in the polled keyboard bits. Nothing
    // happens after the pointer has left.
    if (inside_) moved(position_, (modifiers_ & kButtons) | keyboard);
}

void PointerInput::pointerLeft() {
    // Repeated leave notices reach the view once; the next move or press sets inside_ again.
    if (!inside_) return;
    inside_ = false;
    std::lock_guard guard(view_.lock());
    view_.mouseExit();
}

bool KeyboardInput::offer(const KeyEvent& event) {
    // target_ is asked on every key, so keys follow whichever view it names at that moment.
    View& view = target_();
    std::lock_guard guard(view.lock());
    return view.key(event);
}

bool KeyboardInput::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN: {
        // A new press drops any press still waiting for its character, so a stale press is never
        // forwarded with a later character.
        pendingPress_.reset();
        if (const std::optional<Key> key = namedKey(wParam)) {
            if (!offer({*key, 0, keyboardModifiers()})) forwardToTopLevel(window, message, wParam, lParam);
            return true;
        }
        // The host's TranslateMessage has already queued the character of a text key: the view decides then.
        MSG character;
        // The range covers WM_CHAR and WM_DEADCHAR. PM_NOREMOVE leaves the message queued for the
        // WM_CHAR case below. Only the window, message, wParam and lParam of the press are kept.
        if (PeekMessageW(&character, window, WM_CHAR, WM_DEADCHAR, PM_NOREMOVE)) {
            pendingPress_ = MSG{window, message, wParam, lParam, 0, {}};
            return true;
        }
        // A key that queued no character goes straight to the host.
        forwardToTopLevel(window, message, wParam, lParam);
        return true;
    }
    case WM_KEYUP:
        forwardToTopLevel(window, message, wParam, lParam);
        return true;
    case WM_CHAR: {
        // A lone high half ends here, and the pending press waits for the second half.
        const std::optional<char32_t> character = joiner_.add(wchar_t(wParam));
        if (!character) return true;
        // The press is taken whether or not the view accepts the character, so it is forwarded at
        // most once.
        const std::optional<MSG> press = std::exchange(pendingPress_, std::nullopt);
        if (offer({Key::Character, *character, keyboardModifiers()})) return true;
        // When a press is pending, the host gets that WM_KEYDOWN rather than the WM_CHAR, so its
        // shortcuts see the key itself.
        if (press)
            forwardToTopLevel(window, press->message, press->wParam, press->lParam);
        else
            forwardToTopLevel(window, message, wParam, lParam);
        return true;
    }
    default:
        return false;
    }
}

} // namespace gui::win32
