// The editor as a host meets it on Linux: the built plug-in loaded through the CLAP ABI, its editor opened
// in a stand-in host window on a virtual display, driven with xdotool as a person would, with the host
// library seeing the edits and their gestures, and the host calling the gui functions in every order the
// rules allow.
#include "tests/clap/posix/OpenEditor.h"
#include "editor/LumenorInterface.h"
#include "platform/RegistryWriter.h"
#include "platform/StandardFolders.h"
#include "product/LumenorPlugin.h"
#include "support/posix/XvfbDisplay.h"
#include "tools/claphost/posix/HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace editortest;

// Each editor test needs the shared virtual display; a failed assertion in SetUp skips the test
// body.
class EditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        auto& display = testsupport::XvfbDisplay::shared();
        ASSERT_TRUE(display.running()) << display.error();
    }
};

TEST_F(EditorEndToEnd, AKnobDraggedWithTheMouseReachesTheHostAsOneGestureAndCtrlClickResets) {
    OpenEditor e;
    // open() embeds the editor in the host window, and the pump lets it map and draw before any
    // input arrives.
    ASSERT_TRUE(e.open());
    e.pump();
    // A separate plug-in instance, used only to look up the parameter ids, ranges and defaults
    // that the loaded plug-in shares.
    LumenorPlugin reference;
    const int freq = reference.filters.typedSet(0)->freq.id();
    const gui::Point knob = controlCentre(freq);
    // Read through the host, so the comparison uses the plug-in's own value units.
    const double before = *e.plugin.instance->paramValue(clap_id(freq));

    ASSERT_TRUE(xdotool(at(e, knob) + " mousedown 1"));
    e.pump();
    // Five moves of 10 pixels down, 50 in all, each followed by a short pump so the editor handles
    // the motion before the next one.
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(xdotool(at(e, {knob.x, knob.y + 10.0f * float(step)})));
        e.pump(0.03);
    }
    ASSERT_TRUE(xdotool("mouseup 1"));
    e.pump();
    const double after = *e.plugin.instance->paramValue(clap_id(freq));
    // The expected drop assumes 200 pixels of drag span the full range, so 50 pixels down lowers
    // the value by a quarter of maximum minus minimum.
    EXPECT_NEAR(after, before - 50.0 / 200.0 * (reference.filters.typedSet(0)->freq.maximum() -
                                                reference.filters.typedSet(0)->freq.minimum()),
                1e-3);
    // The host's log must show the drag as one gesture: a single begin first, end last, and only
    // value changes of this parameter in between.
    const std::vector<std::string> edits = e.edits();
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), "begin");
    EXPECT_EQ(edits.back(), "end");
    EXPECT_EQ(std::count(edits.begin(), edits.end(), "begin"), 1);
    for (std::size_t i = 1; i + 1 < edits.size(); ++i)
        EXPECT_EQ(edits[i], "value " + std::to_string(freq));

    // A ctrl-click returns the parameter to its default, compared exactly.
    ASSERT_TRUE(xdotool(at(e, knob) + " keydown ctrl click 1 keyup ctrl"));
    e.pump();
    EXPECT_EQ(*e.plugin.instance->paramValue(clap_id(freq)), double(reference.filters.typedSet(0)->freq.defaultValue()));

    // A right click asks the host for its menu of that parameter, where the pointer is.
    ASSERT_TRUE(xdotool(at(e, knob) + " click 3"));
    e.pump();
    const auto menus = e.plugin.host->contextMenuCalls();
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.back().call, "popup");
    EXPECT_EQ(menus.back().targetKind, uint32_t(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
    EXPECT_EQ(menus.back().targetId, clap_id(freq));
    // The popup's x is compared with the knob centre in editor coordinates.
    EXPECT_EQ(menus.back().x, int32_t(knob.x));
}

TEST_F(EditorEndToEnd, ADoubleClickTakesATypedValueAndHostAutomationMovesTheKnobOnScreen) {
    OpenEditor e;
    ASSERT_TRUE(e.open());
    e.pump();
    LumenorPlugin reference;
    const AbstractPluginParameter& freq = reference.filters.typedSet(0)->freq;
    const gui::Point knob = controlCentre(freq.id());

    // Two clicks 80 ms apart count as a double click, which opens typed entry on the knob.
    ASSERT_TRUE(xdotool(at(e, knob) + " click --repeat 2 --delay 80 1"));
    e.pump();
    ASSERT_TRUE(xdotool("type 2.5k"));
    ASSERT_TRUE(xdotool("key Return"));
    e.pump();
    float expected = 0.0f;
    // The expected value comes from the parameter's own parsing of the typed text, so the unit
    // handling is not repeated here.
    ASSERT_TRUE(freq.parseText("2.5k", expected));
    EXPECT_NEAR(*e.plugin.instance->paramValue(clap_id(freq.id())), expected, 1e-4);

    // The host moves the knob: the dial's pixels change.
    const auto dial = [&] {
        const claphost::HostWindow::Image image = e.window.capture();
        std::vector<std::uint32_t> pixels;
        for (int y = int(knob.y) - 16; y < int(knob.y) + 16; ++y)
            for (int x = int(knob.x) - 16; x < int(knob.x) + 16; ++x)
                pixels.push_back(image.at(x, y));
        return pixels;
    };
    const auto shown = dial();
    claphost::InputEventList automation;
    // Automation to the parameter's minimum, sent through the host's parameter flush rather than
    // through the editor.
    automation.paramValue(0, clap_id(freq.id()), freq.minimum());
    claphost::OutputEventList ignored;
    ASSERT_TRUE(e.plugin.instance->flushParams(automation, ignored));
    // The pump gives the editor time to pick up the change and redraw before the second capture.
    e.pump(0.3);
    EXPECT_NE(dial(), shown) << "the knob did not follow the host";
}

TEST_F(EditorEndToEnd, SetSizeAfterARescaleReturnsWithAFrameOfTheNewSize) {
    OpenEditor e;
    ASSERT_TRUE(e.open());
    e.pump();
    const clap_plugin_t* p = e.plugin.instance->plugin();
    // At scale 2 the expected size, 1280 by 634, is twice 640 by 317.
    ASSERT_TRUE(e.gui->set_scale(p, 2.0));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(e.gui->get_size(p, &width, &height));
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 634u);
    // The host window is resized first, so the frame drawn after set_size fills a window of that
    // size.
    e.window.resize(int(width), int(height));
    ASSERT_TRUE(e.gui->set_size(p, width, height));
    // Any other size is refused.
    EXPECT_FALSE(e.gui->set_size(p, 900, 700)) << "the editor is not freely resizable";
    const claphost::HostWindow::Image image = e.window.capture();
    ASSERT_EQ(image.width, 1280);
    // The bottom right corner belongs to the new frame: the background, not the window's empty black.
    EXPECT_NE(image.at(1275, 628), 0u);
}

TEST_F(EditorEndToEnd, GuiFunctionsInEveryOrderTheRulesAllowNeverCrash) {
    OpenEditor e;
    // open() is not called here, because the test drives the gui functions itself and needs only
    // the loaded plug-in and the host window.
    ASSERT_TRUE(e.plugin.instance && e.window.valid());
    const clap_plugin_t* p = e.plugin.instance->plugin();
    const auto* gui = e.plugin.instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_TRUE(gui);
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(p, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);
    // Only embedded X11 is supported: floating X11 and Win32 are both refused.
    EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(gui->create(p, CLAP_WINDOW_API_X11, true)) << "never floating";

    uint32_t w = 0, h = 0;
    EXPECT_FALSE(gui->get_size(p, &w, &h)) << "before create";
    // The parent is the host window's X11 id, reused for every create below.
    clap_window_t parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = e.window.id();
    // Destroy without a parent.
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
    // Show before set_parent is refused, and destroy must still work from that state.
    EXPECT_FALSE(gui->show(p));
    gui->destroy(p);
    // set_scale after the parent, set_parent twice.
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_parent(p, &parent));
    EXPECT_TRUE(gui->set_scale(p, 1.0));
    EXPECT_TRUE(gui->set_parent(p, &parent));
    EXPECT_TRUE(gui->hide(p));
    EXPECT_TRUE(gui->show(p));
    e.pump();
    gui->destroy(p);
    // Fifty times in a row.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE(gui->set_parent(p, &parent)) << i;
        e.pump(0.005);
        gui->destroy(p);
    }
    // After the last destroy, the host must hold no descriptor registered by the editor.
    EXPECT_TRUE(e.plugin.host->registeredFds().empty()) << "every descriptor given back";
}

TEST_F(EditorEndToEnd, TheHostDestroyingItsWindowWhileWeDrawIsSurvived) {
    OpenEditor e;
    ASSERT_TRUE(e.open());
    LumenorPlugin reference;
    const clap_id mix = clap_id(reference.mix.id());
    // Host automation keeps the editor drawing.
    for (int i = 0; i < 20; ++i) {
        claphost::InputEventList automation;
        automation.paramValue(0, mix, double(i * 5));
        claphost::OutputEventList ignored;
        e.plugin.instance->flushParams(automation, ignored);
        e.pump(0.01);
        if (i == 10) e.window.destroy();
    }
    // close() tears down the editor that was left without its window.
    e.close();
    // The plug-in goes on: a new window of the host gets a working editor.
    claphost::HostWindow again(640, 317);
    const clap_plugin_t* p = e.plugin.instance->plugin();
    clap_window_t parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = again.id();
    ASSERT_TRUE(e.gui->create(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(e.gui->set_parent(p, &parent));
    e.pump(0.2);
    // Masking with 0xFFFFFF ignores the pixel's top byte and compares the other three.
    EXPECT_EQ(again.capture().at(5, 5) & 0xFFFFFF, 0x202228u) << "the top bar shows";
    e.gui->destroy(p);
}

} // namespace
