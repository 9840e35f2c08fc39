// The editor keeps fitting the screen it is on: once a second it compares its size with the usable screen
// and falls back to the largest size of its table that fits, asking the host for it.
#include "editor/TopBar.h"
#include "tests/editor/HostedEditor.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorSize, TheSizeForAScreenStepsDownToTheFirstSizeThatFitsWithItsMargin) {
    GenericPluginInterface::SizeTable table;
    table.entries = {{{640, 317}, 40}, {{926, 317}, 50}, {{1200, 600}, 60}};
    table.highest = 2;
    struct Case {
        int current;
        gui::Size present;
        gui::Size screen;
        int lowest;
        int expected;
    };
    const Case cases[] = {
        {2, {1200, 600}, {1920, 1080}, 0, 2}, // fits: stays
        {2, {1200, 600}, {1200, 660}, 0, 2},  // fits exactly, margin included
        {2, {1200, 600}, {1200, 659}, 0, 1},  // the margin does not fit
        {2, {1200, 600}, {1000, 800}, 0, 1},  // too narrow: the next smaller one
        {2, {1200, 600}, {900, 800}, 0, 0},   // two steps down
        {2, {1200, 600}, {600, 300}, 0, 0},   // nothing fits: the smallest
        {2, {1200, 600}, {600, 300}, 1, 1},   // ... within the layout setting's range
        {1, {926, 317}, {1000, 366}, 0, 0},   // index 1's own margin counts
        {1, {926, 317}, {1000, 367}, 0, 1},
        {0, {926, 317}, {800, 800}, 0, 0},    // a size the host kept bigger than the index's
        {0, {640, 317}, {1920, 1080}, 0, 0},  // never grows back by itself
    };
    for (const Case& c : cases) {
        table.current = c.current;
        table.lowest = c.lowest;
        EXPECT_EQ(GenericPluginInterface::sizeIndexForScreen(table, c.present, c.screen), c.expected)
            << "index " << c.current << " on a " << c.screen.width << " x " << c.screen.height << " screen";
    }
}

class EditorSizeChecker : public editortest::HostedEditorTest {
protected:
    EditorSizeChecker() : HostedEditorTest(1) {}
};

TEST_F(EditorSizeChecker, AWideEditorOnANarrowScreenBecomesNormalWidthAtTheNextSecond) {
    host.screen = {-50.0f, -20.0f, 800.0f, 700.0f};
    idle(0.5);
    EXPECT_TRUE(host.asked.empty()) << "checked before its second was up";
    idle(1.0);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], (gui::Size{640.0f, 317.0f}));
    EXPECT_EQ(editor->size(), (gui::Size{640.0f, 317.0f}));
    EXPECT_FALSE(editor->wide());
    EXPECT_EQ(model.settings().layout.value(), 0) << "stored for the next opening";
    EXPECT_FALSE(editor->topBar().wideButton().lit()) << "the switch follows";

    host.screen = {0.0f, 0.0f, 1920.0f, 1080.0f};
    idle(2.0);
    idle(3.0);
    EXPECT_EQ(host.asked.size(), 1u) << "a larger screen leaves the user's choice alone";
}

TEST_F(EditorSizeChecker, AHostThatRefusesKeepsTheEditorWithTheHintOnceAndTheFittingLayoutStored) {
    host.screen = {0.0f, 0.0f, 900.0f, 1000.0f};
    host.agree = false;
    idle(1.0);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(editor->size(), (gui::Size{926.0f, 317.0f}));
    EXPECT_EQ(editor->hintText(), LumenorInterface::kCannotResize);
    EXPECT_EQ(model.settings().layout.value(), 0);
    idle(2.0);
    idle(3.0);
    EXPECT_EQ(host.asked.size(), 1u) << "asked again every second";
}

TEST_F(EditorSizeChecker, AnEditorThatFitsIsLeftAlone) {
    host.screen = {0.0f, 0.0f, 926.0f, 381.0f};
    for (double now : {1.0, 2.0, 3.0})
        idle(now);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(model.settings().layout.value(), 1);
}

} // namespace
