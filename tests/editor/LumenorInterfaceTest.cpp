// The product's editor over its model: every filter and global parameter has its control, edits go through
// the model as gestures, the host's automation from another thread reaches the controls at the next frame,
// which filters take part shows, both layouts place everything inside the editor, and the preset's name
// fades while it is modified.
#include "editor/FilterController.h"
#include "editor/FilterPanel.h"
#include "editor/GlobalControls.h"
#include "editor/LumenorInterface.h"
#include "editor/MidiLearnOverlay.h"
#include "midi/ControllerMapStore.h"
#include "midi/ControllerMapping.h"
#include "midi/MidiLearn.h"
#include "product/LumenorShared.h"
#include "editor/TopBar.h"
#include "product/LumenorPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Lists the parameters the editor must show. There are eleven globals, then nine per filter for
// filter sets 0 to 3, so 11 + 4 × 9 = 47 entries. The order of the list is the order in which
// failures are reported.
std::vector<const AbstractPluginParameter*> editorParameters(LumenorPlugin& model) {
    std::vector<const AbstractPluginParameter*> all = {&model.inputGain, &model.inputPan,   &model.outputGain,
                                                       &model.outputPan, &model.mix,        &model.routing,
                                                       &model.routingMode, &model.receiveMidi, &model.autoMuteSelfOsc,
                                                       &model.auditionSignal, &model.filters.numActiveParameter()};
    // All four filter sets are listed whatever the active count is, so controls are required even
    // for filters that do not take part.
    for (int i = 0; i < 4; ++i) {
        FilterParameterSet& f = *model.filters.typedSet(i);
        // Each member is cast to the common base because a braced list deduces one element type,
        // and the members have different parameter types.
        for (const AbstractPluginParameter* p :
             {static_cast<const AbstractPluginParameter*>(&f.freq), static_cast<const AbstractPluginParameter*>(&f.pan),
              static_cast<const AbstractPluginParameter*>(&f.peak),
              static_cast<const AbstractPluginParameter*>(&f.characteristic),
              static_cast<const AbstractPluginParameter*>(&f.response),
              static_cast<const AbstractPluginParameter*>(&f.slope), static_cast<const AbstractPluginParameter*>(&f.delay),
              static_cast<const AbstractPluginParameter*>(&f.enabled),
              static_cast<const AbstractPluginParameter*>(&f.linked)})
            all.push_back(p);
    }
    return all;
}

// Each layout gets a fresh model because the layout and modulation settings are assigned before
// the editor is built. With modulation hidden, the height stays at 317; the view-switch test below
// shows that modulation adds height. Layout 1 is the wide 926-pixel editor and layout 0 the narrow
// 640-pixel one.
TEST(LumenorInterface, EveryFilterAndGlobalParameterHasAVisibleControlInsideTheEditorInBothLayouts) {
    for (int layout : {0, 1}) {
        LumenorPlugin model;
        model.settings().layout.assign(layout);
        model.settings().showModulation.assign(false);
        LumenorInterface editor(model);
        EXPECT_EQ(editor.size().width, layout ? 926.0f : 640.0f);
        EXPECT_EQ(editor.size().height, 317.0f);
        for (const AbstractPluginParameter* p : editorParameters(model)) {
            // A null control means the parameter has no control at all. That is asserted, so the
            // loop stops before dereferencing it.
            const gui::ValueControl* control = editor.controlFor(p->id());
            ASSERT_NE(control, nullptr) << p->name() << " in layout " << layout;
            EXPECT_TRUE(control->reachable()) << p->name();
            const gui::Rect r = control->rectInRoot();
            EXPECT_FALSE(r.isEmpty()) << p->name();
            // The far corner is tested half a pixel inside, so that a control whose right or
            // bottom edge lies exactly on the editor's edge still counts as inside.
            EXPECT_TRUE(editor.localBounds().contains(r.origin()) &&
                        editor.localBounds().contains({r.right() - 0.5f, r.bottom() - 0.5f}))
                << p->name() << " lies outside the editor in layout " << layout;
        }
    }
}

TEST(LumenorInterface, AutomationFromAnotherThreadReachesTheControlsAtTheNextFrame) {
    LumenorPlugin model;
    LumenorInterface editor(model);
    const AbstractPluginParameter& mix = model.mix;
    // Host automation arrives on the audio thread (change origin 1).
    std::thread([&] { model.setParameterValue(mix.id(), 20.0f, 1); }).join();
    // The value has reached the model, but the control is refreshed only by update.
    EXPECT_NE(editor.controlFor(mix.id())->value(), mix.normalise(20.0f)) << "nothing moves before the frame";
    // The editor's lock is held before update is called directly, as the other tests here do.
    std::lock_guard guard(editor.lock());
    // The test expects update to report true once a pending change has been applied.
    EXPECT_TRUE(editor.update(1.0));
    EXPECT_EQ(editor.controlFor(mix.id())->value(), mix.normalise(20.0f));
}

TEST(LumenorInterface, FiltersThatDoNotTakePartAreShownSoAndTheirRoutingFollows) {
    LumenorPlugin model;
    LumenorInterface editor(model);
    std::lock_guard guard(editor.lock());
    const int enabled2 = model.filters.typedSet(1)->enabled.id();
    const int count = model.filters.numActiveParameter().id();
    // Filter 2 is switched on but lies beyond an active count of 1. Both writes use change origin
    // 1, like the host.
    model.setParameterValue(enabled2, 1.0f, 1);
    model.setParameterValue(count, 1.0f, 1);
    // The argument of update only needs to grow from frame to frame; 0.0, 0.1 and 0.2 are frame
    // times.
    editor.update(0.0);
    EXPECT_FALSE(editor.filterPanel(1).takingPart()) << "beyond the active count";
    model.setParameterValue(count, 2.0f, 1);
    editor.update(0.1);
    EXPECT_TRUE(editor.filterPanel(1).takingPart());
    // Clicking the second filter's ON switch in the editor switches it off in the model.
    guitest::click(editor, guitest::centre(editor.filterPanel(1).enabled()));
    // The click writes 0 to the model at once. The panel's look changes only at the next update.
    EXPECT_EQ(model.parameterValue(enabled2), 0.0f);
    editor.update(0.2);
    EXPECT_FALSE(editor.filterPanel(1).takingPart());
}

TEST(LumenorInterface, AModifiedPresetsNameIsShownAt160Of255) {
    const struct {
        int opacity, expected;
    } cases[] = {{255, 160}, {128, 80}, {0, 0}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TopBar::modifiedOpacity(c.opacity), c.expected) << c.opacity;

    LumenorPlugin model;
    LumenorInterface editor(model);
    // The flag is cleared and a preset change is announced, so the top bar starts from an
    // unmodified preset. The top bar reads the state at idle, not at update.
    model.setPresetModified(false);
    model.notifyListener(GenericPlugin::PresetChangedNotification, 0);
    editor.idle(0.0);
    EXPECT_FALSE(editor.topBar().presetModified());
    // A parameter write with change origin 0 marks the preset as modified, and the next idle shows
    // it.
    model.setParameterValue(model.mix.id(), 33.0f, 0);
    editor.idle(0.1);
    EXPECT_TRUE(editor.topBar().presetModified());
}

// A drag of 40 pixels is one gesture. Undo must restore the default in a single step and leave
// nothing further to undo.
TEST(LumenorInterface, AGestureEndedInTheEditorIsOneUndoStep) {
    LumenorPlugin model;
    LumenorInterface editor(model);
    const gui::Point knob = guitest::centre(*editor.controlFor(model.mix.id()));
    EXPECT_FALSE(model.undoEnabled());
    guitest::drag(editor, knob, {knob.x, knob.y + 40.0f});
    EXPECT_TRUE(model.undoEnabled());
    // Nothing has set mix before the drag, so its default is the value the drag started from.
    const float before = model.mix.defaultValue();
    EXPECT_NE(model.parameterValue(model.mix.id()), before);
    model.undo();
    EXPECT_EQ(model.parameterValue(model.mix.id()), before);
    EXPECT_FALSE(model.undoEnabled());
}

} // namespace

namespace {

TEST(LumenorInterface, TheTopBarsCommandsFollowTheHistoriesAndCompareTwoEditedStates) {
    LumenorPlugin model;
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    TopBar& bar = editor.topBar();
    const int mix = model.mix.id();
    const gui::Point knob = guitest::centre(*editor.controlFor(mix));
    // A fresh model has no history, so both buttons start inactive.
    EXPECT_FALSE(bar.undoButton().active());
    EXPECT_FALSE(bar.redoButton().active());

    guitest::drag(editor, knob, {knob.x, knob.y + 40.0f});
    const float edited = model.parameterValue(mix);
    EXPECT_TRUE(bar.undoButton().active());
    guitest::click(editor, guitest::centre(bar.undoButton()));
    // Undo returns mix to its value before the drag, and the undone step becomes available to
    // redo.
    EXPECT_NE(model.parameterValue(mix), edited);
    EXPECT_TRUE(bar.redoButton().active());
    guitest::click(editor, guitest::centre(bar.redoButton()));
    EXPECT_EQ(model.parameterValue(mix), edited);

    // B starts as a copy of A; an edit there makes the two differ and Copy available.
    guitest::click(editor, guitest::centre(bar.compareButton()));
    // Slot 0 is A and slot 1 is B. The first click switches to B, which starts as a copy of A.
    EXPECT_EQ(bar.compareSlot(), 1);
    guitest::drag(editor, knob, {knob.x, knob.y - 60.0f});
    const float inB = model.parameterValue(mix);
    EXPECT_NE(inB, edited);
    EXPECT_TRUE(bar.copyButton().active());
    // Each compare slot keeps its own state. Switching back to A restores the first edit, and
    // switching to B again restores the second.
    guitest::click(editor, guitest::centre(bar.compareButton()));
    EXPECT_EQ(bar.compareSlot(), 0);
    EXPECT_EQ(model.parameterValue(mix), edited);
    guitest::click(editor, guitest::centre(bar.compareButton()));
    EXPECT_EQ(model.parameterValue(mix), inB);
}

} // namespace

namespace {

class ResizeAnswer : public EditorHostRequests {
public:
    bool requestResize(gui::Size size) override {
        asked.push_back(size);
        return agree;
    }
    bool showParameterContextMenu(int, gui::Point) override { return false; }
    bool agree = true;
    std::vector<gui::Size> asked;
};

TEST(LumenorInterface, TheViewSwitchesAskTheHostForTheNewSizeAndSayWhenItRefuses) {
    LumenorPlugin model;
    model.settings().layout.assign(0);
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    ResizeAnswer host;
    editor.setHostRequests(&host);
    // The wide switch asks the host for 926 × 317. Since the host agrees, the editor takes that
    // size and lays itself out wide.
    guitest::click(editor, guitest::centre(editor.topBar().wideButton()));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], (gui::Size{926.0f, 317.0f}));
    EXPECT_EQ(editor.size(), (gui::Size{926.0f, 317.0f}));
    EXPECT_TRUE(editor.wide()) << "laid out anew";

    host.agree = false;
    // Showing modulation in the wide layout asks for 926 × 510. The host refuses, so the size
    // stays and the hint explains why.
    guitest::click(editor, guitest::centre(editor.topBar().modulationButton()));
    EXPECT_EQ(host.asked.back(), (gui::Size{926.0f, 510.0f}));
    EXPECT_EQ(editor.size(), (gui::Size{926.0f, 317.0f})) << "the host said no";
    EXPECT_EQ(editor.hintText(), LumenorInterface::kCannotResize);
    EXPECT_TRUE(model.settings().showModulation.value()) << "the choice holds for the next opening";
    // The settings are put back because, as the check above says, they outlast this editor. Later
    // tests would otherwise open wide with modulation shown.
    model.settings().layout.assign(0);
    model.settings().showModulation.assign(false);
}

TEST(LumenorInterface, APresetFileDroppedOnTheEditorLoads) {
    LumenorPlugin model;
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    // The path is built from the source root, so the test depends on the factory preset files
    // being present.
    const std::string preset =
        std::string(LUMENOR_SOURCE_ROOT) + "/resources/factory/FactoryPresets/_Best of/Liquid Sweep.qvp";
    editor.dropFile(preset, guitest::centre(editor.display()));
    EXPECT_EQ(model.presetRecord().name, "Liquid Sweep");
    EXPECT_TRUE(model.undoEnabled()) << "a load is a step to undo";
}

} // namespace

namespace {

TEST(LumenorInterface, MidiLearnBindsTheClickedControlToTheNextControllerMoved) {
    LumenorPlugin model;
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    // The controller map comes from the model's shared state. It is cleared at the start and again
    // at the end, so no mapping leaks between tests.
    ControllerMapping& map = model.shared().midiMap().map();
    map.clearAll();
    const int freq = model.filters.typedSet(0)->freq.id();

    gui::Menu midi = editor.midiMenu();
    ASSERT_EQ(midi[0].title, "MIDI Learn");
    midi[0].action();
    EXPECT_TRUE(editor.learnModeActive());
    // The prompt takes a width. At 640 pixels and with no target chosen, the idle prompt is shown.
    EXPECT_EQ(editor.midiLearn().prompt(640), MidiLearn::kIdlePrompt);

    // In learn mode, a click on a control selects it as the learn target instead of editing it.
    guitest::click(editor, guitest::centre(*editor.controlFor(freq)));
    EXPECT_EQ(editor.midiLearn().learnTarget(), freq);
    EXPECT_EQ(editor.midiLearn().prompt(640), std::string(MidiLearn::kNarrowSelectedPrompt) + "Filter 1 Freq");
    const float before = model.parameterValue(freq);
    // The processor reports controller 21 on the main thread's queue.
    model.postToMainThread(GenericPlugin::ControllerActivityEvent, 21);
    // Dispatching delivers the queued controller event on this thread, and idle lets the learn
    // mode bind controller 21 to the chosen target.
    model.dispatchMainThreadEvents();
    editor.idle(0.0);
    EXPECT_EQ(map.controllerTarget(21), freq);
    EXPECT_EQ(editor.midiLearn().label(freq), "21");
    EXPECT_EQ(model.parameterValue(freq), before) << "clicks in learn mode edit nothing";

    const gui::Menu menuNow = editor.midiMenu();
    // The fifth menu entry, Clear, lists each binding as "controller: parameter name".
    const gui::MenuItem& clear = menuNow[4];
    ASSERT_EQ(clear.title, "Clear");
    EXPECT_EQ(clear.submenu.at(0).title, "21: Filter 1 Freq");

    // Escape leaves learn mode and hides the overlay.
    guitest::key(editor, gui::Key::Escape);
    EXPECT_FALSE(editor.learnModeActive());
    EXPECT_FALSE(editor.learnOverlay().visible());
    map.clearAll();
}

} // namespace
