// MIDI Learn mode without its drawing: the states and their transitions, the overlay's line at both editor
// widths, the control labels, and the bindings that controller activity makes.
#include "midi/MidiLearn.h"
#include "midi/ControllerMapping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Supplies fixed target names so that prompts and targetName can be checked as plain strings
// ending in the index or position.
class Names : public MidiLearn::TargetNames {
public:
    // Ten parameters: targets 0 to 9 have names, and 10 is the first index that gets an empty name
    // in the last test.
    int parameterCount() const override { return 10; }
    std::string parameterName(int index) const override { return "Parameter " + std::to_string(index); }
    std::string virtualParameterName(int position) const override {
        return "Virtual " + std::to_string(position);
    }
    std::string editorElementName(int position) const override {
        return "Element " + std::to_string(position);
    }
};

struct LearnRig {
    ControllerMapping map;
    Names names;
    // Declared after map and names, so both already exist when learn is built from them, because
    // members initialise in declaration order.
    MidiLearn learn{map, names};
    int changes = 0;

    LearnRig() {
        // Counts each changed notification. The tests compare this total with the number of
        // transitions that should have fired it.
        learn.changed.addHandler([this](void*) { ++changes; });
    }
};

const std::string kLong = "Move a slider/knob on your MIDI controller to associate it to: ";
const std::string kShort = "Move a MIDI control to associate it to: ";
const std::string kIdle = "Click a control to activate it for MIDI Learn mode";

// While Off, every input is a no-op. Nothing changes state, nothing is bound, the prompt is empty
// at any width and no notification fires.
TEST(MidiLearnTest, OffIgnoresClicksAndControllers) {
    LearnRig rig;
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Off);
    rig.learn.controlClicked(3);
    rig.learn.controllerMoved(7);
    rig.learn.emptyAreaClicked();
    rig.learn.clearAssociation();
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Off);
    EXPECT_EQ(rig.learn.learnTarget(), -1);
    EXPECT_EQ(rig.learn.prompt(1000), "");
    EXPECT_EQ(rig.map.controllerTarget(7), -1);
    EXPECT_EQ(rig.changes, 0);
}

TEST(MidiLearnTest, SelectingBindingAndDeselecting) {
    LearnRig rig;
    rig.learn.setActive(true);
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Waiting);
    EXPECT_EQ(rig.learn.prompt(1000), kIdle);
    EXPECT_EQ(rig.learn.prompt(300), kIdle);
    EXPECT_EQ(rig.learn.label(3), "-");

    rig.learn.controllerMoved(7);
    EXPECT_EQ(rig.map.controllerTarget(7), -1) << "nothing selected yet";

    rig.learn.controlClicked(3);
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Selected);
    EXPECT_EQ(rig.learn.learnTarget(), 3);
    // The long prompt is used at width 700 and the short one at 699, so 700 is the narrowest width
    // tested for the long form.
    EXPECT_EQ(rig.learn.prompt(700), kLong + "Parameter 3");
    EXPECT_EQ(rig.learn.prompt(699), kShort + "Parameter 3");

    rig.learn.controllerMoved(7);
    EXPECT_EQ(rig.map.controllerTarget(7), 3);
    EXPECT_EQ(rig.learn.label(3), "7");
    // A second controller moved while control 3 is still selected takes over its binding, and the
    // first controller loses it.
    rig.learn.controllerMoved(127);
    EXPECT_EQ(rig.learn.label(3), "127") << "moving another controller rebinds the selection";
    EXPECT_EQ(rig.map.controllerTarget(7), -1);
    // Values just past each end of 0..127, and values further out, are all ignored.
    for (const int outside : {128, 255, -1, -2})
        rig.learn.controllerMoved(outside);
    EXPECT_EQ(rig.learn.label(3), "127") << "numbers outside 0..127 never reach the map";

    rig.learn.controlClicked(3);
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Waiting) << "clicking the selection drops it";
    EXPECT_EQ(rig.learn.prompt(1000), kIdle);

    rig.learn.controlClicked(4);
    rig.learn.controlClicked(5);
    EXPECT_EQ(rig.learn.learnTarget(), 5) << "another control takes the selection";
    rig.learn.emptyAreaClicked();
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Waiting);
    EXPECT_EQ(rig.learn.learnTarget(), -1);

    rig.learn.controlClicked(6);
    rig.learn.setActive(false);
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Off);
    EXPECT_EQ(rig.learn.learnTarget(), -1);
    rig.learn.setActive(true);
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Waiting) << "re-entering starts without a selection";
    // on, 3, off, 4, 5, off, 6, off, on
    EXPECT_EQ(rig.changes, 9);
}

// clearAssociation needs a selection. It then unbinds only the selected control's controller,
// leaves other bindings alone and keeps the selection.
TEST(MidiLearnTest, ClearingTheSelectedControlsAssociation) {
    LearnRig rig;
    rig.map.bind(20, 3);
    rig.map.bind(21, 4);
    rig.learn.setActive(true);
    rig.learn.clearAssociation();
    EXPECT_EQ(rig.map.controllerTarget(20), 3) << "no selection, nothing to clear";

    rig.learn.controlClicked(3);
    rig.learn.clearAssociation();
    EXPECT_EQ(rig.learn.label(3), "-");
    EXPECT_EQ(rig.learn.label(4), "21");
    EXPECT_EQ(rig.learn.state(), MidiLearn::State::Selected);
}

TEST(MidiLearnTest, PromptNamesEachKindOfTarget) {
    LearnRig rig;
    rig.learn.setActive(true);
    // The expected names show the target encoding: plain indexes are parameters, 0x10000 plus n is
    // editor element n, and 0x100000 plus n is virtual parameter n.
    const std::pair<int, std::string> targets[] = {
        {0, "Parameter 0"},     {9, "Parameter 9"},      {0x10000, "Element 0"},
        {0x10002, "Element 2"}, {0x100000, "Virtual 0"}, {0x100001, "Virtual 1"},
    };
    for (const auto& [target, name] : targets) {
        rig.learn.controlClicked(target);
        EXPECT_EQ(rig.learn.prompt(1200), kLong + name) << target;
        // Controller 1 is bound to each target in turn. Every move rebinds it, so only the current
        // target's label is checked.
        rig.learn.controllerMoved(1);
        EXPECT_EQ(rig.learn.label(target), "1") << target;
        rig.learn.emptyAreaClicked();
    }
    // 10 is one past parameterCount, 0xFFFF lies below the element range and -5 is negative, so
    // none of them has a name.
    for (const int nameless : {10, 0xFFFF, -5})
        EXPECT_EQ(rig.learn.targetName(nameless), "") << nameless;
}

} // namespace
