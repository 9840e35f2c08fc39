// Input that xdotool sends through the X server reaches the view as the framework defines it: logical
// positions, modifier and button bits, double clicks, the wheel, keys and characters, keys the view does
// not use going on to the host's window, the pointer leaving, lost focus, exposure and the mouse capture.
#include "tests/gui/posix/X11TestSupport.h"

namespace {

using x11test::EditorRig;
using x11test::pumpFor;
using x11test::pumpUntil;
using x11test::TestView;
using x11test::xdotool;

// The editor at scale 2 in the host's top-left corner: 200 × 100 units, 400 × 200 pixels.
class X11Input : public EditorRig {
protected:
    void SetUp() override {
        EditorRig::SetUp();
        if (HasFatalFailure()) return;
        // Away from the host, so the first move into it is a move (an earlier test may have left it there).
        xdotool("mousemove 1270 790");
        window = openShown(view, 2.0f);
        ASSERT_TRUE(window);
        pumpFor(*window, 0.05);
        view.clearInputs();
    }
    // Runs xdotool and pumps until the view has `count` inputs of `kind`.
    bool act(const std::string& arguments, const std::string& kind, std::size_t count) {
        if (xdotool(arguments) != 0) return false;
        return pumpUntil(*window, [&] { return view.inputs(kind).size() >= count; });
    }
    std::string at(int x, int y) const {
        return "mousemove --window " + std::to_string(host->id()) + " " + std::to_string(x) + " " +
               std::to_string(y);
    }
    // A click that moves the keyboard focus to the editor.
    void focus() {
        ASSERT_TRUE(act(at(390, 190) + " click 1", "up", 1));
        view.clearInputs();
    }

    TestView view;
    std::unique_ptr<gui::EditorWindow> window;
};

TEST_F(X11Input, DragReportsLogicalPositionsAndTheButtonState) {
    ASSERT_TRUE(act(at(40, 30) + " mousedown 1 " + at(120, 61) + " mouseup 1", "up", 1));
    const auto downs = view.inputs("down"), ups = view.inputs("up"), moves = view.inputs("move");
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].position, (gui::Point{20, 15}));
    EXPECT_EQ(downs[0].button, gui::MouseButton::Left);
    EXPECT_EQ(downs[0].modifiers, gui::Modifier::LeftButton);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().position, (gui::Point{60, 30.5f}));
    EXPECT_EQ(moves.back().modifiers, gui::Modifier::LeftButton) << "moved while holding the button";
    EXPECT_EQ(ups[0].position, (gui::Point{60, 30.5f}));
    EXPECT_EQ(ups[0].modifiers, 0u) << "released";

    ASSERT_TRUE(act(at(300, 100) + " click 3", "up", 2));
    const auto right = view.inputs("down").back();
    EXPECT_EQ(right.button, gui::MouseButton::Right);
    EXPECT_EQ(right.modifiers, gui::Modifier::RightButton);
    EXPECT_EQ(right.position, (gui::Point{150, 50}));
    EXPECT_EQ(view.inputs("up").back().button, gui::MouseButton::Right);
}

TEST_F(X11Input, HeldKeysBecomeModifierBits) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"shift", gui::Modifier::Shift}, {"ctrl", gui::Modifier::Control}, {"alt", gui::Modifier::Alt}, {"super", gui::Modifier::Super}};
    int x = 20;
    std::size_t count = 0;
    for (const auto& [key, bit] : cases) {
        x += 60; // far enough from the previous click not to make a double click
        ASSERT_TRUE(
            act(std::string("keydown ") + key + " " + at(x, 50) + " click 1 keyup " + key, "down", ++count));
        EXPECT_EQ(view.inputs("down").back().modifiers, bit | gui::Modifier::LeftButton) << key;
    }
}

TEST_F(X11Input, SecondClickInTimeAndPlaceIsADoubleClick) {
    ASSERT_TRUE(act(at(100, 100) + " click --repeat 2 --delay 60 1", "down", 2));
    ASSERT_TRUE(act(at(102, 97) + " click 1", "down", 3)); // a third click starts afresh
    ASSERT_TRUE(act(at(300, 150) + " click 1 " + at(310, 150) + " click 1", "down", 5));
    const auto downs = view.inputs("down");
    const bool doubles[] = {false, true, false, false, false};
    for (std::size_t i = 0; i < downs.size(); ++i)
        EXPECT_EQ((downs[i].modifiers & gui::Modifier::DoubleClick) != 0, doubles[i]) << "click " << i;
}

TEST_F(X11Input, WheelButtonsScrollWithSpeed) {
    struct Case {
        std::string keys; // held around the click
        int button;
        gui::Point scroll;
        std::uint32_t modifiers;
    };
    const Case cases[] = {
        {"", 4, {0, 30}, 0}, {"", 5, {0, -30}, 0},          {"", 6, {-25, 0}, 0},
        {"", 7, {25, 0}, 0}, {"shift ctrl", 4, {25, 0}, 0}, {"shift", 5, {0, -30}, gui::Modifier::Shift},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        std::string down, up;
        if (!c.keys.empty()) {
            down = "keydown " + c.keys + " ";
            up = " keyup " + c.keys;
        }
        ASSERT_TRUE(act(down + at(100, 60) + " click " + std::to_string(c.button) + up, "wheel", ++count));
        const auto wheel = view.inputs("wheel").back();
        EXPECT_EQ(wheel.scroll, c.scroll) << c.button << " " << c.keys;
        EXPECT_EQ(wheel.modifiers, c.modifiers) << c.button << " " << c.keys;
        EXPECT_EQ(wheel.position, (gui::Point{50, 30}));
        // Notches per millisecond, in the scroll's direction, at most one per 10 ms.
        const float speed = c.scroll.x != 0 ? wheel.speed.x : wheel.speed.y;
        EXPECT_GT(speed * (c.scroll.x + c.scroll.y), 0.0f) << c.button;
        EXPECT_LE(std::abs(speed), 0.1f);
        EXPECT_GE(std::abs(speed), 1.0f / 500.0f);
    }
}

TEST_F(X11Input, KeysReachTheFocusedViewAsCodesAndCharacters) {
    focus();
    ASSERT_TRUE(act("key Escape End Home Left Up Right Down Delete", "key", 8));
    const gui::Key named[] = {gui::Key::Escape, gui::Key::End,   gui::Key::Home, gui::Key::Left,
                              gui::Key::Up,     gui::Key::Right, gui::Key::Down, gui::Key::Delete};
    const int codes[] = {9, 8, 7, 4, 2, 5, 3, 6};
    auto keys = view.inputs("key");
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(keys[i].key, named[i]);
        EXPECT_EQ(int(keys[i].key), codes[i]);
    }
    view.clearInputs();

    ASSERT_TRUE(act("type 'aZ!7'", "key", 4));
    ASSERT_TRUE(act("key Return BackSpace Tab ctrl+c", "key", 8));
    const std::pair<char32_t, std::uint32_t> typed[] = {{'a', 0},  {'Z', gui::Modifier::Shift},  {'!', gui::Modifier::Shift},
                                                        {'7', 0},  {'\r', 0},          {'\b', 0},
                                                        {'\t', 0}, {'c', gui::Modifier::Control}};
    keys = view.inputs("key");
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        EXPECT_EQ(keys[i].key, gui::Key::Character) << i;
        EXPECT_EQ(keys[i].character, typed[i].first) << i;
        EXPECT_EQ(keys[i].modifiers, typed[i].second) << i;
    }
}

TEST_F(X11Input, KeysTheViewDoesNotUseGoOnToTheHostWindow) {
    focus();
    ASSERT_TRUE(act("key b", "key", 1));
    EXPECT_TRUE(host->receivedKeyPresses().empty()) << "the view used it";

    view.setUsesKeys(false);
    ASSERT_TRUE(act("key x", "key", 2));
    pumpFor(*window, 0.1);
    EXPECT_EQ(host->receivedKeyPresses().size(), 1u);
    // Keys with no meaning for the view (a lone modifier, a function key) go on without asking it.
    view.setUsesKeys(true);
    xdotool("key F5");
    pumpFor(*window, 0.2);
    EXPECT_EQ(view.inputs("key").size(), 2u);
    EXPECT_EQ(host->receivedKeyPresses().size(), 1u);
}

TEST_F(X11Input, LeavingWithoutAButtonHeldIsAnExit) {
    ASSERT_TRUE(act(at(100, 100), "move", 1));
    ASSERT_TRUE(act("mousemove 700 500", "exit", 1));
    view.clearInputs();

    // Dragging out keeps the events coming; the exit comes with the release outside.
    ASSERT_TRUE(act(at(100, 100) + " mousedown 1 mousemove 700 500", "move", 2));
    pumpFor(*window, 0.1);
    EXPECT_TRUE(view.inputs("exit").empty());
    EXPECT_EQ(view.inputs("move").back().position, (gui::Point{350, 250})) << "outside, in our coordinates";
    ASSERT_TRUE(act("mouseup 1", "exit", 1));
    EXPECT_EQ(view.inputs("up").size(), 1u);
}

TEST_F(X11Input, FocusMovingElsewhereIsReported) {
    focus();
    claphost::HostWindow other(100, 100, 600, 0);
    ASSERT_TRUE(act("windowfocus --sync " + std::to_string(other.id()), "focusLost", 1));
}

TEST_F(X11Input, ExposureRedrawsWhatWasCovered) {
    const int before = view.renders();
    {
        claphost::HostWindow cover(150, 150, 0, 0);
        EXPECT_NE(host->capture().at(10, 10), 0xd02020u);
    }
    EXPECT_TRUE(pumpUntil(
        *window, [&] { return view.renders() > before && host->capture().at(10, 10) == 0xd02020u; }));
}

TEST_F(X11Input, CaptureKeepsTheMotionComingFromOutside) {
    ASSERT_TRUE(act(at(100, 100), "move", 1));
    window->host().setMouseCapture(true);
    ASSERT_TRUE(act(at(350, 250), "move", 2));
    EXPECT_EQ(view.inputs("move").back().position, (gui::Point{175, 125}));
    window->host().setMouseCapture(false);
    const std::size_t moves = view.inputs("move").size();
    xdotool(at(360, 260));
    pumpFor(*window, 0.2);
    EXPECT_EQ(view.inputs("move").size(), moves) << "released: the host's window has the pointer";
}

} // namespace
