// The control tree as a window drives it: hit testing, capture through a drag, hover with enter and
// leave, keyboard focus, the modal layer that takes all input, timers and posted work, help hints, and
// drawing only what changed.
#include "GuiTestSupport.h"

#include "gui/Theme.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace gui;
using guitest::at;

// Records what reaches it.
class Probe : public Control {
public:
    // The log is held by reference, so the vector must outlive the probe; captures_ sets what
    // onMouseDown returns, and so whether this control claims a press.
    explicit Probe(std::vector<std::string>& log, std::string name, bool captures = true)
        : log_(log), name_(std::move(name)), captures_(captures) {}
    // Going by the tests below, returning false passes the press on to the parent, and a control
    // that returned false is sent no release.
    bool onMouseDown(const MouseEvent& e) override {
        // Positions are truncated to int so entries compare as text: a press at window (35,35) on
        // the button, whose window origin is (30,30), logs "5,5".
        log_.push_back(name_ + " down " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
        return captures_;
    }
    void onMouseDrag(const MouseEvent& e) override {
        // Only x is logged, because the drags in these tests move sideways.
        log_.push_back(name_ + " drag " + std::to_string(int(e.position.x)));
    }
    void onMouseUp(const MouseEvent&) override { log_.push_back(name_ + " up"); }
    void onMouseEnter() override { log_.push_back(name_ + " enter"); }
    void onMouseLeave() override { log_.push_back(name_ + " leave"); }
    // Every key is claimed and logged as its enum's integer value, so the tests expect a number
    // rather than a key name.
    bool onKey(const KeyEvent& e) override {
        log_.push_back(name_ + " key " + std::to_string(int(e.key)));
        return true;
    }
    void paint(Canvas& canvas) override {
        // The count lets a test see whether a redraw reached this control.
        ++paints;
        canvas.fillRect(localBounds(), Color::rgb(0x336699));
    }
    int paints = 0;

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool captures_;
};

// The presses and releases of a log, without the hover changes between them.
std::vector<std::string> presses(const std::vector<std::string>& log) {
    std::vector<std::string> kept;
    // A plain substring match keeps the press and release entries and drops enter, leave, drag and
    // key entries.
    for (const std::string& entry : log)
        if (entry.find(" down") != std::string::npos || entry.find(" up") != std::string::npos) kept.push_back(entry);
    return kept;
}

// Window layout: a 200 by 100 root; a panel at (10,10) sized 120 by 80 that does not capture; a
// button at (20,20) in panel coordinates, so the button covers window (30,30) to (70,50).
struct Tree {
    std::vector<std::string> log;
    RootControl root{{200.0f, 100.0f}};
    Probe* panel;
    Probe* button;
    Tree() {
        // The pointers come from the references that make returns; they are used only while the
        // controls are in the tree.
        panel = &root.make<Probe>(log, "panel", false);
        panel->setBounds({10.0f, 10.0f, 120.0f, 80.0f});
        // The button is made inside the panel, so its bounds are relative to the panel.
        button = &panel->make<Probe>(log, "button");
        button->setBounds({20.0f, 20.0f, 40.0f, 20.0f});
    }
};

// (35,35) is inside the button and reaches it at (5,5). (15,15) is inside the panel only, at
// (5,5); the panel does not capture, so its release is never logged. (190,95) is outside the
// panel, so no probe logs anything.
TEST(ControlTree, PressesGoToTheDeepestControlAndUpToItsParentsUntilOneTakesThem) {
    Tree t;
    t.root.mouseDown(at({35.0f, 35.0f}));
    t.root.mouseUp(at({35.0f, 35.0f}));
    t.root.mouseDown(at({15.0f, 15.0f}));
    t.root.mouseUp(at({15.0f, 15.0f}));
    t.root.mouseDown(at({190.0f, 95.0f}));
    // Positions arrive in the receiver's own coordinates; a control that does not capture sees no release.
    EXPECT_EQ(presses(t.log), (std::vector<std::string>{"button down 5,5", "button up", "panel down 5,5"}));
}

TEST(ControlTree, ACapturedDragFollowsThePointerOutsideTheControlAndTheWindow) {
    Tree t;
    // Hovering first logs "button enter", which is then cleared. The "button leave" at the end
    // comes because the pointer is outside when the button is released.
    t.root.mouseMove(at({35.0f, 35.0f}));
    t.log.clear();
    t.root.mouseDown(at({35.0f, 35.0f}));
    // With LeftButton held the move counts as a drag, so it goes to the capturing button even
    // outside it: window x 150 minus the button's 30 gives 120, and -40 gives -70.
    t.root.mouseMove(at({150.0f, 35.0f}, Modifier::LeftButton));
    t.root.mouseMove(at({-40.0f, 35.0f}, Modifier::LeftButton));
    t.root.mouseUp(at({-40.0f, 35.0f}));
    EXPECT_EQ(t.log, (std::vector<std::string>{"button down 5,5", "button drag 120", "button drag -70", "button up",
                                               "button leave"}));
    EXPECT_EQ(t.root.capture(), nullptr);
}

// At any moment only the deepest control under the pointer is hovered: moving from panel to button
// logs the panel's leave and then the button's enter. The 1 px move inside the button logs
// nothing, and leaving the window ends the button's hover.
TEST(ControlTree, HoverEntersAndLeavesAndTheWindowsExitEndsIt) {
    Tree t;
    t.root.mouseMove(at({15.0f, 15.0f}));
    t.root.mouseMove(at({35.0f, 35.0f}));
    t.root.mouseMove(at({36.0f, 35.0f}));
    t.root.mouseExit();
    EXPECT_EQ(t.log, (std::vector<std::string>{"panel enter", "panel leave", "button enter", "button leave"}));
    EXPECT_EQ(t.root.hoveredControl(), nullptr);
}

TEST(ControlTree, TheWindowTakingTheMouseMidDragEndsTheDragOutside) {
    Tree t;
    t.root.mouseDown(at({35.0f, 35.0f}));
    // The press logged "button down" first, so the release sent to end the capture is the second
    // entry.
    t.root.cancelMode();
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[1], "button up");
    EXPECT_EQ(t.root.capture(), nullptr);
}

TEST(ControlTree, KeysGoToTheFocusedControlAndAModalLayerTakesAllInput) {
    Tree t;
    t.button->takeFocus();
    guitest::key(t.root, Key::Escape);
    EXPECT_EQ(t.log.back(), "button key 9");

    // The layer covers the whole window. It takes the press even though the button lies under
    // (35,35), and because it sits at the origin it sees the window coordinates unchanged.
    auto layer = std::make_unique<Probe>(t.log, "modal");
    layer->setBounds({0.0f, 0.0f, 200.0f, 100.0f});
    Control& modal = t.root.pushModal(std::move(layer));
    t.log.clear();
    t.root.mouseDown(at({35.0f, 35.0f}));
    t.root.mouseUp(at({35.0f, 35.0f}));
    EXPECT_EQ(presses(t.log), (std::vector<std::string>{"modal down 35,35", "modal up"}));
    t.root.removeModal(modal);
    t.log.clear();
    // Once the layer is removed the same press reaches the button again, at its own (5,5).
    t.root.mouseDown(at({35.0f, 35.0f}));
    EXPECT_EQ(t.log, (std::vector<std::string>{"button down 5,5"}));
}

TEST(ControlTree, ControlsRemovedWhileTheyHoldTheMouseOrFocusAreForgotten) {
    Tree t;
    t.root.mouseMove(at({35.0f, 35.0f}));
    t.root.mouseDown(at({35.0f, 35.0f}));
    t.button->takeFocus();
    // The removed button held hover, capture and focus all at once; the root must drop all three.
    t.panel->removeChild(*t.button);
    EXPECT_EQ(t.root.capture(), nullptr);
    EXPECT_EQ(t.root.hoveredControl(), nullptr);
    EXPECT_EQ(t.root.focus(), nullptr);
    // These events carry no expectation; they only need to run after the removal without reaching
    // the removed control.
    t.root.mouseMove(at({40.0f, 35.0f}, Modifier::LeftButton));
    t.root.mouseUp(at({40.0f, 35.0f}));
}

TEST(ControlTree, TimersRunOnIdleAndPostedWorkRunsAfterTheEvent) {
    Tree t;
    int ticks = 0;
    // The timer has a 0.05 interval. Of the idle calls that follow, only the ones at 0.06 and 0.12
    // are expected to fire it, which gives the count of 2.
    const RootControl::TimerId timer = t.root.addTimer(0.05, [&] { ++ticks; });
    t.root.idle(0.0);
    t.root.idle(0.04);
    t.root.idle(0.06);
    t.root.idle(0.08);
    t.root.idle(0.12);
    EXPECT_EQ(ticks, 2);
    t.root.removeTimer(timer);
    // After removeTimer, even a long gap gives no further tick.
    t.root.idle(1.0);
    EXPECT_EQ(ticks, 2);

    std::vector<int> order;
    // Posted work is deferred until the root has handled its next event, here the mouse move, so
    // the 1 pushed straight away comes first.
    t.root.post([&] { order.push_back(2); });
    order.push_back(1);
    t.root.mouseMove(at({1.0f, 1.0f}));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ControlTree, AHintAppearsAfterTheDelayBesideTheControlNeverOverIt) {
    Tree t;
    // "$plugin" in help text is replaced by the product name set on the root. With a zero delay,
    // the first idle after hovering shows the hint.
    t.button->setHelpText("Opens the $plugin menu.");
    t.root.setProductName("Lumenor");
    t.root.setHintDelay(0.0);
    t.root.mouseMove(at({35.0f, 35.0f}));
    t.root.idle(1.0);
    EXPECT_EQ(t.root.hintText(), "Opens the Lumenor menu.");
    // (5,5) is outside the panel and the button, so the hint is cleared straight away, without an
    // idle call.
    t.root.mouseMove(at({5.0f, 5.0f}));
    EXPECT_EQ(t.root.hintText(), "");
    t.root.setHintsEnabled(false);
    t.root.mouseMove(at({35.0f, 35.0f}));
    t.root.idle(2.0);
    EXPECT_EQ(t.root.hintText(), "");
}

TEST(ControlTree, OnlyWhatChangedIsDrawnAgain) {
    Tree t;
    PixelBuffer picture(200, 100);
    // The first render after this update draws the whole window, hence a non-empty rectangle.
    t.root.update(0.0);
    EXPECT_FALSE(t.root.render(picture, 1.0f).isEmpty());
    // Nothing was invalidated since the last render, so update reports no change and the next
    // render returns an empty area.
    EXPECT_FALSE(t.root.update(0.1)) << "nothing changed";
    EXPECT_TRUE(t.root.render(picture, 1.0f).isEmpty());
    const int before = t.button->paints;
    t.button->invalidate();
    EXPECT_TRUE(t.root.update(0.2));
    PixelBuffer doubled(400, 200);
    // At scale 2 the button's window rectangle (30,30) to (70,50) becomes pixels (60,60) to
    // (140,100), 80 wide. The 84 limit allows a margin of up to 2 px on each side.
    const PixelRect area = t.root.render(doubled, 2.0f);
    EXPECT_EQ(t.button->paints, before + 1);
    // The button's rectangle at scale 2, with a pixel of margin for anti-aliased edges.
    EXPECT_LE(area.x, 60);
    EXPECT_LE(area.y, 60);
    EXPECT_GE(area.right(), 140);
    EXPECT_LE(area.width, 84);
    // Pixel (70,70) at scale 2 is window point (35,35), inside the button, so it holds the colour
    // the probe's paint fills with.
    EXPECT_EQ(doubled.color(70, 70), Color::rgb(0x336699));
}

} // namespace
