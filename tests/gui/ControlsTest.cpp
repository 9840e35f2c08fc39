// The framework's controls under synthetic input: a knob's drag, fine drag, reset, wheel and typed value
// with the gestures they report; toggles, segmented switches and option menus; pop-up menus with
// submenus, disabled entries and the keyboard; the text field. (The message box has tests of its own.)
#include "GuiTestSupport.h"

#include "gui/Button.h"
#include "gui/Knob.h"
#include "gui/Menu.h"
#include "gui/Panels.h"
#include "gui/Switches.h"
#include "gui/TextEntry.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

using namespace gui;
using namespace guitest;

// Records the gestures a control reports.
struct Gestures {
    // Each entry is "begin", "end", or a changed value written to three decimals.
    std::vector<std::string> log;
    void attach(ValueControl& control) {
        ValueControl::Callbacks callbacks;
        callbacks.gestureBegin = [this] { log.push_back("begin"); };
        callbacks.valueChanged = [this](float v) {
            char text[32];
            // Three decimals make floats comparable as text: 0.75 is logged as "0.750".
            std::snprintf(text, sizeof text, "%.3f", double(v));
            log.push_back(text);
        };
        callbacks.gestureEnd = [this] { log.push_back("end"); };
        // The lambdas capture this, so the Gestures object must stay alive and in place for as
        // long as the control can call them.
        control.setCallbacks(std::move(callbacks));
    }
};

// A knob at (50,50) sized 48 by 60, with default 0.75 and start value 0.5; its text shows a
// rounded percentage and its parser reads one back.
struct KnobRig {
    RootControl root{{200.0f, 300.0f}};
    Knob* knob;
    Gestures gestures;
    KnobRig() {
        knob = &root.make<Knob>("Freq", theme::filterColors[0]);
        knob->setBounds({50.0f, 50.0f, 48.0f, 60.0f});
        knob->setDefaultValue(0.75f);
        knob->setValue(0.5f);
        // Rounds half up: 0.255 gives 25.5 + 0.5 = 26, shown as "26 %".
        knob->setFormatter([](float v) { return std::to_string(int(v * 100.0f + 0.5f)) + " %"; });
        // std::stof throws on text with no number, such as "loud". The catch turns that into
        // nullopt, so the value is left unchanged; "25" gives 0.25.
        knob->setParser([](const std::string& text) -> std::optional<float> {
            try {
                return std::stof(text) / 100.0f;
            } catch (...) {
                return std::nullopt;
            }
        });
        gestures.attach(*knob);
    }
};

// 200 px of vertical drag covers the whole range. From 0.5, 100 px up gives 1.0 and 50 px down
// gives 0.25. With Shift, 100 px moves only 0.05, to 0.55. 400 px down stops at 0. The 30 px
// sideways in each drag must have no effect.
TEST(Knob, ADragUpAndDownCoversTheRangeInTwoHundredPixelsAndShiftIsFine) {
    struct Case {
        const char* what;
        float dy;
        std::uint32_t modifiers;
        float expected;
    } cases[] = {
        {"up 100 px", -100.0f, 0, 1.0f},
        {"down 50 px", 50.0f, 0, 0.25f},
        {"up 100 px with Shift", -100.0f, Modifier::Shift, 0.55f},
        {"down past the end", 400.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        KnobRig rig;
        const Point from = centre(*rig.knob);
        drag(rig.root, from, {from.x + 30.0f, from.y + c.dy}, c.modifiers);
        EXPECT_NEAR(rig.knob->value(), c.expected, 1e-4) << c.what;
        ASSERT_GE(rig.gestures.log.size(), 3u) << c.what;
        EXPECT_EQ(rig.gestures.log.front(), "begin") << c.what;
        EXPECT_EQ(rig.gestures.log.back(), "end") << c.what;
        EXPECT_EQ(std::count(rig.gestures.log.begin(), rig.gestures.log.end(), "begin"), 1) << c.what;
    }
}

TEST(Knob, CtrlClickResetsWheelStepsDoubleClickTakesATypedValue) {
    KnobRig rig;
    // Ctrl-click resets to the 0.75 default as a full gesture: begin, the new value, end.
    click(rig.root, centre(*rig.knob), Modifier::Control);
    EXPECT_EQ(rig.knob->value(), 0.75f);
    EXPECT_EQ(rig.gestures.log, (std::vector<std::string>{"begin", "0.750", "end"}));

    rig.gestures.log.clear();
    // The wheel event is expected to move the knob from 0.75 to 0.76, 0.01 more, again reported as
    // its own complete gesture.
    rig.root.mouseWheel({centre(*rig.knob), 0, {0.0f, 30.0f}, {0.0f, 0.01f}});
    EXPECT_NEAR(rig.knob->value(), 0.76f, 1e-6);
    EXPECT_EQ(rig.gestures.log, (std::vector<std::string>{"begin", "0.760", "end"}));

    // A double-click opens a text entry as a modal layer; Enter parses "25" as 0.25 and closes it.
    doubleClick(rig.root, centre(*rig.knob));
    ASSERT_TRUE(rig.root.hasModal());
    type(rig.root, "25\r");
    EXPECT_FALSE(rig.root.hasModal());
    EXPECT_NEAR(rig.knob->value(), 0.25f, 1e-6);

    // A text that means nothing changes nothing; Escape leaves the value.
    doubleClick(rig.root, centre(*rig.knob));
    type(rig.root, "loud\r");
    EXPECT_NEAR(rig.knob->value(), 0.25f, 1e-6);
    // The typed "90" is thrown away by Escape and never parsed, so the value stays 0.25.
    doubleClick(rig.root, centre(*rig.knob));
    type(rig.root, "90");
    key(rig.root, Key::Escape);
    EXPECT_NEAR(rig.knob->value(), 0.25f, 1e-6);
}

TEST(Knob, ValuesFromOutsideReportNothingAndSteppedKnobsSnap) {
    KnobRig rig;
    // A value set from code raises no callbacks, so only user gestures reach the host.
    rig.knob->setValue(0.3f);
    EXPECT_TRUE(rig.gestures.log.empty());
    rig.knob->setSteps(3);
    const Point from = centre(*rig.knob);
    // With 3 steps the allowed values are 0, 0.5 and 1. The drag of 30 px up moves the 0.3 set
    // above by 0.15 to 0.45, which snaps to 0.5.
    drag(rig.root, from, {from.x, from.y - 30.0f});
    EXPECT_EQ(rig.knob->value(), 0.5f);
}

TEST(Switches, TogglesSegmentsAndOptionMenusChooseByClick) {
    RootControl root({300.0f, 200.0f});
    Toggle& toggle = root.make<Toggle>("ON", theme::filterColors[0]);
    toggle.setBounds({10.0f, 10.0f, 40.0f, 16.0f});
    SegmentedSwitch& segments = root.make<SegmentedSwitch>(std::vector<std::string>{"LP", "HP", "BP"}, theme::filterColors[0]);
    segments.setBounds({10.0f, 40.0f, 90.0f, 20.0f});
    OptionMenu& options = root.make<OptionMenu>(std::vector<std::string>{"One", "Two", "Three"});
    options.setBounds({10.0f, 80.0f, 100.0f, 20.0f});
    Gestures log;
    log.attach(toggle);

    // The click turns the toggle on and reports a full gesture ending at 1.000.
    click(root, centre(toggle));
    EXPECT_TRUE(toggle.on());
    EXPECT_EQ(log.log, (std::vector<std::string>{"begin", "1.000", "end"}));
    toggle.setInverted(true);
    EXPECT_FALSE(toggle.on()) << "an inverted toggle is lit at its lower value";

    // A point 5 px inside the right edge of the three-segment switch lands in the last segment,
    // index 2.
    click(root, {segments.rectInRoot().right() - 5.0f, centre(segments).y});
    EXPECT_EQ(segments.selected(), 2);

    click(root, centre(options));
    ASSERT_TRUE(root.hasModal()) << "offscreen, the menu is a layer over the editor";
    MenuSession* menu = MenuSession::current(root);
    ASSERT_NE(menu, nullptr);
    // Item 0 is checked because the option menu starts with its first option selected.
    EXPECT_TRUE(menu->panel(0)->items()[0].checked);
    // itemRect is in the panel's own coordinates, so it is shifted by the panel's root position
    // before clicking.
    click(root, menu->panel(0)->itemRect(1).translated(menu->panel(0)->rectInRoot().x, menu->panel(0)->rectInRoot().y).center());
    EXPECT_EQ(options.selected(), 1);
    EXPECT_FALSE(root.hasModal());
}

// Entries by index: 0 First, 1 separator, 2 Disabled, 3 More (with a submenu), 4 Last. With
// nothing highlighted the first Down picks 0, and the second skips 1 and 2 to reach 3.
TEST(PopupMenu, KeyboardWalksPastSeparatorsAndDisabledEntriesIntoSubmenus) {
    RootControl root({400.0f, 300.0f});
    Button& opener = root.make<Button>("Menu");
    opener.setBounds({10.0f, 10.0f, 60.0f, 20.0f});
    std::vector<std::string> chosen;
    Menu menu;
    auto item = [&](std::string title, bool enabled = true) {
        MenuItem i;
        i.title = title;
        i.enabled = enabled;
        // chosen is captured by reference and title by copy, so each entry's action records its
        // own title.
        i.action = [&chosen, title] { chosen.push_back(title); };
        return i;
    };
    menu.push_back(item("First"));
    menu.push_back(MenuItem::separatorItem());
    menu.push_back(item("Disabled", false));
    MenuItem more;
    more.title = "More";
    more.submenu = {item("Inner A"), item("Inner B")};
    menu.push_back(more);
    menu.push_back(item("Last"));

    MenuSession::open(root, opener.rectInRoot(), menu);
    MenuSession* session = MenuSession::current(root);
    ASSERT_NE(session, nullptr);
    key(root, Key::Down);
    EXPECT_EQ(session->panel(0)->highlighted(), 0);
    key(root, Key::Down);
    EXPECT_EQ(session->panel(0)->highlighted(), 3) << "the separator and the disabled entry are passed";
    // Right opens More's submenu as a second panel with its first entry highlighted. Left closes
    // it again, and after opening it once more Down moves to Inner B, which Enter chooses.
    key(root, Key::Right);
    ASSERT_EQ(session->depth(), 2);
    EXPECT_EQ(session->panel(1)->highlighted(), 0);
    key(root, Key::Down);
    key(root, Key::Left);
    EXPECT_EQ(session->depth(), 1);
    key(root, Key::Right);
    key(root, Key::Down);
    type(root, "\r");
    EXPECT_EQ(chosen, (std::vector<std::string>{"Inner B"}));
    EXPECT_EQ(MenuSession::current(root), nullptr);

    // A click outside, or Escape, ends a menu without a choice; a click on a disabled entry does nothing.
    MenuSession::open(root, opener.rectInRoot(), menu);
    // (390,290) is far from both the opener and the menu, so the click ends the session.
    click(root, {390.0f, 290.0f});
    EXPECT_EQ(MenuSession::current(root), nullptr);
    MenuSession::open(root, opener.rectInRoot(), menu);
    MenuPanel& panel = *MenuSession::current(root)->panel(0);
    // Index 2 is the disabled entry; clicking it leaves the session open and runs no action.
    click(root, panel.itemRect(2).translated(panel.rectInRoot().x, panel.rectInRoot().y).center());
    EXPECT_NE(MenuSession::current(root), nullptr);
    key(root, Key::Escape);
    EXPECT_EQ(MenuSession::current(root), nullptr);
    // Only the Inner B choice from the keyboard walk was recorded.
    EXPECT_EQ(chosen.size(), 1u);
}

TEST(TextEntry, EditsWithTheUsualKeysAndCommitsOnlyOnEnter) {
    RootControl root({300.0f, 100.0f});
    std::vector<std::string> committed;
    TextEntry& entry = TextEntry::open(root, {10.0f, 10.0f, 100.0f, 18.0f}, "1.00 kHz",
                                       [&](const std::string& text) { committed.push_back(text); });
    // The starting text is all selected, so the typed "2k" replaces it. Left puts the caret before
    // "k", giving "2.5k"; Home then Delete removes the "2".
    EXPECT_TRUE(entry.allSelected());
    type(root, "2k");
    key(root, Key::Left);
    type(root, ".5");
    key(root, Key::Home);
    key(root, Key::Delete);
    EXPECT_EQ(entry.text(), ".5k");
    key(root, Key::End);
    // With the caret at the end, Backspace removes the last character, "k".
    type(root, "\b");
    EXPECT_EQ(entry.text(), ".5");
    type(root, "\r");
    EXPECT_EQ(committed, (std::vector<std::string>{".5"}));
    EXPECT_FALSE(root.hasModal());

    TextEntry::open(root, {10.0f, 10.0f, 100.0f, 18.0f}, "x", [&](const std::string& t) { committed.push_back(t); });
    // A click outside the entry closes it without committing, so the vector still holds only the
    // first commit.
    click(root, {250.0f, 80.0f});
    EXPECT_EQ(committed.size(), 1u) << "a click elsewhere cancels";
    EXPECT_FALSE(root.hasModal());
}

} // namespace
