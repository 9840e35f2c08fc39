// Input reaching the view through the editor window's messages: positions in logical units, modifier bits,
// buttons, wheel scrolling, named keys and characters, unused keys passed on to the host, dropped files and
// a drag the system cancels.
#include "EditorWindowRig.h"

#include "gui/windows/Win32Input.h"

#include <shlobj.h> // DROPFILES

#include <cstring>

namespace {

using guitest::EditorWindowRig;
using guitest::RecordingView;
using Kind = RecordingView::Kind;

// Fixture for the input tests. It opens the editor window at scale 2, so every client pixel
// position the tests send comes back halved in logical units: pixel (31, 41) is read as (15.5,
// 20.5).
class Win32Input : public EditorWindowRig {
protected:
    // The order matters. The window must have drawn once before the recorded inputs and the host's
    // queued keys are cleared, so that nothing produced while opening is counted by a test.
    void SetUp() override {
        window = open(2.0f);
        ASSERT_TRUE(window);
        ASSERT_TRUE(drewOnce(*window));
        view.clearInputs();
        dropHostKeys();
    }
    // Key messages that reached the host's top-level window, taken from its queue.
    std::vector<MSG> dropHostKeys() {
        std::vector<MSG> keys;
        MSG message;
        // PeekMessageW with a window handle also returns messages for that window's children. The
        // hwnd check keeps only the messages aimed at the top-level host itself and leaves out the
        // editor window's own traffic.
        while (PeekMessageW(&message, hostWindow(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
            if (message.hwnd == hostWindow()) keys.push_back(message);
        return keys;
    }
    // Wheel messages carry screen coordinates, not client coordinates. The tests give client
    // pixels, and this converts them so the expected logical position is still that point divided
    // by 2.
    POINT screenPoint(int x, int y) {
        POINT point{x, y};
        ClientToScreen(editorWindow(), &point);
        return point;
    }
    // The signed delta goes in the high word of wParam and the key flags in the low word. The
    // message is posted rather than sent, so it is handled only while the host pumps, which is why
    // the wheel tests read through awaitInputs.
    void postWheel(UINT message, WPARAM keys, short delta, int x, int y) {
        const POINT point = screenPoint(x, y);
        PostMessageW(editorWindow(), message, MAKEWPARAM(keys, WORD(delta)), MAKELPARAM(point.x, point.y));
    }
    // Pumps for at most 5 seconds. On timeout it still returns whatever was recorded, so the
    // caller's size assertion reports the shortfall.
    std::vector<RecordingView::Input> awaitInputs(std::size_t count) {
        host.pumpUntil([&] { return view.inputs().size() >= count; }, 5.0);
        return view.inputs();
    }

    std::unique_ptr<gui::EditorWindow> window;
};

// The expected button is Left even for a move with no button held. A double click arrives as Down
// with the DoubleClick modifier added, and only the keys in wParam become the other modifier bits.
TEST_F(Win32Input, MouseMessagesArriveInLogicalUnitsWithTheirButtonsAndModifiers) {
    struct Case {
        UINT message;
        WPARAM keys;
        int x, y;
        Kind kind;
        std::uint32_t modifiers;
        gui::MouseButton button;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 31, 41, Kind::Down, gui::Modifier::LeftButton | gui::Modifier::Shift,
         gui::MouseButton::Left},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 50, 7, Kind::Move, gui::Modifier::LeftButton | gui::Modifier::Control,
         gui::MouseButton::Left},
        {WM_LBUTTONUP, MK_CONTROL, 52, 8, Kind::Up, gui::Modifier::Control, gui::MouseButton::Left},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 10, 12, Kind::Down, gui::Modifier::LeftButton | gui::Modifier::DoubleClick,
         gui::MouseButton::Left},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, 200, 150, Kind::Down, gui::Modifier::RightButton | gui::Modifier::MiddleButton,
         gui::MouseButton::Right},
        {WM_RBUTTONUP, 0, 201, 151, Kind::Up, 0, gui::MouseButton::Right},
        {WM_MOUSEMOVE, 0, 0, 0, Kind::Move, 0, gui::MouseButton::Left},
    };
    // The recorded inputs are cleared before each case and the message is delivered synchronously,
    // so exactly one input must already be recorded when send returns.
    for (const Case& c : cases) {
        view.clearInputs();
        send(c.message, c.keys, at(c.x, c.y));
        const auto inputs = view.inputs();
        ASSERT_EQ(inputs.size(), 1u) << c.message;
        EXPECT_EQ(inputs[0].kind, c.kind) << c.message;
        EXPECT_EQ(inputs[0].mouse.position, (gui::Point{c.x / 2.0f, c.y / 2.0f})) << c.message;
        EXPECT_EQ(inputs[0].mouse.modifiers, c.modifiers) << c.message;
        EXPECT_EQ(inputs[0].mouse.button, c.button) << c.message;
    }
}

// The expected scroll depends on the user's wheel-lines setting, which is read here. If the query
// fails, 3 is kept.
TEST_F(Win32Input, TheWheelScrollsByLinesOrSidewaysAtItsSpeed) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    struct Case {
        UINT message;
        WPARAM keys;
        short delta;
        gui::Point scroll;
        std::uint32_t modifiers;
    };
    // One notch (a delta of 120) scrolls lines × 10 units vertically. With 3 lines, a delta of 240
    // expects 60 and −120 expects −30. Sideways scrolling is fixed at 25 per notch, so −360 gives
    // −75 whatever the setting.
    const float notchLines = float(lines) * 10.0f;
    const Case cases[] = {
        {WM_MOUSEWHEEL, 0, 240, {0.0f, 2.0f * notchLines}, 0},
        {WM_MOUSEWHEEL, MK_SHIFT, -120, {0.0f, -notchLines}, gui::Modifier::Shift},
        // Modifier::Shift and Modifier::Control turn the vertical wheel sideways and are used up by it.
        {WM_MOUSEWHEEL, MK_SHIFT | MK_CONTROL, 120, {25.0f, 0.0f}, 0},
        {WM_MOUSEWHEEL, MK_SHIFT | MK_CONTROL | MK_LBUTTON, -360, {-75.0f, 0.0f}, gui::Modifier::LeftButton},
        {WM_MOUSEHWHEEL, MK_CONTROL, 120, {25.0f, 0.0f}, gui::Modifier::Control},
    };
    for (const Case& c : cases) {
        view.clearInputs();
        postWheel(c.message, c.keys, c.delta, 30, 16);
        const auto inputs = awaitInputs(1);
        ASSERT_EQ(inputs.size(), 1u) << c.delta;
        const gui::WheelEvent& wheel = inputs[0].wheel;
        EXPECT_EQ(inputs[0].kind, Kind::Wheel);
        // Client pixel (30, 16) at scale 2 is logical (15, 8) for every case.
        EXPECT_EQ(wheel.position, (gui::Point{15.0f, 8.0f})) << c.delta;
        EXPECT_EQ(wheel.scroll, c.scroll) << c.delta;
        EXPECT_EQ(wheel.modifiers, c.modifiers) << c.delta;
    }
}

// Both events expect speed 2/500: the first has no earlier event, and the second follows a 600 ms
// gap. So a pause longer than half a second yields the same speed as having no history.
TEST_F(Win32Input, AWheelPausedLongerThanHalfASecondReadsAsItsSlowestSpeed) {
    postWheel(WM_MOUSEWHEEL, 0, 240, 0, 0);
    Sleep(600);
    postWheel(WM_MOUSEWHEEL, 0, 240, 0, 0);
    const auto inputs = awaitInputs(2);
    ASSERT_EQ(inputs.size(), 2u);
    for (const auto& input : inputs)
        EXPECT_FLOAT_EQ(input.wheel.speed.y, 2.0f / 500.0f);
}

// An lParam of 1 is a repeat count of one. No case is passed to the host under the view's default
// key setting, and the final check confirms this.
TEST_F(Win32Input, NamedKeysAndCharactersReachTheView) {
    struct Case {
        UINT message;
        WPARAM code;
        gui::Key key;
        char32_t character;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, gui::Key::Escape, 0}, {WM_KEYDOWN, VK_END, gui::Key::End, 0},
        {WM_KEYDOWN, VK_HOME, gui::Key::Home, 0},     {WM_KEYDOWN, VK_LEFT, gui::Key::Left, 0},
        {WM_KEYDOWN, VK_UP, gui::Key::Up, 0},         {WM_KEYDOWN, VK_RIGHT, gui::Key::Right, 0},
        {WM_KEYDOWN, VK_DOWN, gui::Key::Down, 0},     {WM_KEYDOWN, VK_DELETE, gui::Key::Delete, 0},
        {WM_CHAR, L'a', gui::Key::Character, U'a'},   {WM_CHAR, 0x00FC, gui::Key::Character, U'\u00FC'},
        {WM_CHAR, L'\r', gui::Key::Character, U'\r'},
    };
    for (const Case& c : cases) {
        view.clearInputs();
        send(c.message, c.code, 1);
        const auto inputs = view.inputs();
        ASSERT_EQ(inputs.size(), 1u) << c.code;
        EXPECT_EQ(inputs[0].kind, Kind::Key);
        EXPECT_EQ(int(inputs[0].key.key), int(c.key)) << c.code;
        EXPECT_EQ(inputs[0].key.character, c.character) << c.code;
    }
    EXPECT_TRUE(dropHostKeys().empty());
}

// A high surrogate is held back and records nothing. The following low surrogate completes
// U+1D11E. The trailing 'b' shows that the pending half was cleared and does not attach to the
// next character.
TEST_F(Win32Input, TheTwoHalvesOfASurrogatePairMakeOneCharacter) {
    send(WM_CHAR, 0xD834, 1); // U+1D11E, the G clef
    EXPECT_TRUE(view.inputs().empty());
    send(WM_CHAR, 0xDD1E, 1);
    send(WM_CHAR, L'b', 1);
    const auto inputs = view.inputs();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].key.character, U'\U0001D11E');
    EXPECT_EQ(inputs[1].key.character, U'b');
}

// F5 and every key release reach the host even when the view takes keys. A forwarded message must
// keep its message, wParam and lParam unchanged.
TEST_F(Win32Input, KeysTheViewLeavesAndEveryReleaseGoToTheTopLevelWindow) {
    struct Case {
        UINT message;
        WPARAM code;
        bool viewUsesKeys;
        bool passedOn;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, false, true}, {WM_KEYDOWN, VK_ESCAPE, true, false},
        {WM_KEYDOWN, VK_LEFT, false, true},   {WM_KEYDOWN, VK_F5, true, true},
        {WM_KEYUP, VK_LEFT, true, true},      {WM_KEYUP, 'A', false, true},
        {WM_CHAR, L'x', false, true},         {WM_CHAR, L'x', true, false},
    };
    // A repeat count of 1 with a nonzero scan-code field. It is checked to reach the host bit for
    // bit.
    const LPARAM details = 0x001E0001;
    for (const Case& c : cases) {
        view.usesKeys = c.viewUsesKeys;
        send(c.message, c.code, details);
        const std::vector<MSG> passed = dropHostKeys();
        ASSERT_EQ(passed.size(), c.passedOn ? 1u : 0u) << c.message << " " << c.code;
        if (!c.passedOn) continue;
        EXPECT_EQ(passed[0].message, c.message);
        EXPECT_EQ(passed[0].wParam, c.code);
        EXPECT_EQ(passed[0].lParam, details);
    }
}

// The view records only the character, never a separate input for the press. The press is passed
// to the host as WM_KEYDOWN only when the view leaves the character, and WM_CHAR itself is never
// forwarded here.
TEST_F(Win32Input, ATextKeyGoesToTheHostOnlyWhenTheViewLeavesItsCharacter) {
    for (bool used : {true, false}) {
        view.usesKeys = used;
        view.clearInputs();
        // As the host's TranslateMessage leaves them: the press, and its character queued behind it.
        PostMessageW(editorWindow(), WM_KEYDOWN, 'Q', 0x00100001);
        PostMessageW(editorWindow(), WM_CHAR, L'q', 0x00100001);
        MSG message;
        // Messages are dispatched without TranslateMessage, so no second WM_CHAR is generated from
        // the posted WM_KEYDOWN.
        while (PeekMessageW(&message, editorWindow(), 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        const auto inputs = view.inputs();
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs[0].key.character, U'q');
        const std::vector<MSG> passed = dropHostKeys();
        ASSERT_EQ(passed.size(), used ? 0u : 1u);
        if (!used) {
            EXPECT_EQ(passed[0].message, UINT(WM_KEYDOWN));
            EXPECT_EQ(passed[0].wParam, WPARAM('Q'));
        }
    }
}

// Builds a wide-character DROPFILES block by hand, with the file list placed right after the
// header. The list must end in two null characters. GMEM_ZEROINIT supplies them, because only the
// name's characters are copied.
TEST_F(Win32Input, ADroppedFileArrivesWithItsUtf8NameAndPlace) {
    const std::wstring name = L"C:\\T\u00F6ne\\\u00FCber \u266B.wav";
    const std::size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    ASSERT_TRUE(memory);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {30, 21};
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name.c_str(),
                name.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    send(WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0); // the window frees it
    const auto inputs = view.inputs();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].kind, Kind::Drop);
    // The expected path is the same name encoded in UTF-8.
    EXPECT_EQ(inputs[0].path, "C:\\T\xC3\xB6ne\\\xC3\xBC"
                              "ber \xE2\x99\xAB.wav");
    // The drop point (30, 21) is in client pixels and becomes (15, 10.5) at scale 2.
    EXPECT_EQ(inputs[0].mouse.position, (gui::Point{15.0f, 10.5f}));
}

// The pass with a button held expects the Down and then the Cancel. The pass without one expects
// nothing. In both passes a second WM_CANCELMODE must add no input.
TEST_F(Win32Input, ACancelledDragEndsOnlyWhileAButtonIsHeld) {
    for (bool held : {true, false}) {
        view.clearInputs();
        if (held) send(WM_LBUTTONDOWN, MK_LBUTTON, at(4, 4));
        send(WM_CANCELMODE, 0, 0);
        const auto inputs = view.inputs();
        ASSERT_EQ(inputs.size(), held ? 2u : 0u);
        if (held) {
            EXPECT_EQ(inputs[1].kind, Kind::Cancel);
        }
        send(WM_CANCELMODE, 0, 0); // once only
        EXPECT_EQ(view.inputs().size(), inputs.size());
    }
}

// The host's capture request maps onto the system capture of the editor window, and releasing it
// leaves no window holding capture.
TEST_F(Win32Input, TheViewCapturesTheMouseWhenItAsks) {
    window->host().setMouseCapture(true);
    EXPECT_EQ(GetCapture(), editorWindow());
    window->host().setMouseCapture(false);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
