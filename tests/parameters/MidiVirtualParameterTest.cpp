// Tests of the MIDI-controllable virtual controls: identifiers, the single-target control, and the group
// control that keeps its members' spread through clamping, also when driven by a mapped controller.
#include "midi/DefaultChannelEventReceiver.h"
#include "parameters/MidiMultiVirtualPluginParameter.h"
#include "parameters/MidiVirtualPluginParameter.h"
#include "tests/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace parameter_test;

namespace {

// Absolute tolerance for the normalised member positions compared below.
constexpr float kTolerance = 1e-6f;

// A group of two members: a 0..1 parameter and a -36..36 one, so offsets are compared normalised.
struct Group {
    TestParameterRoot root;
    FloatPluginParameter freq{&root, "Freq"};
    FloatPluginParameter gain{&root, "Gain"};
    MidiVirtualPluginParameter::List list;
    // Room for 4 members; two are added here.
    MidiMultiVirtualPluginParameter control{&list, "Link", 4};

    // The starting positions, normalised 0.2 and 0.6, give a mean of 0.4 and offsets -0.2 and
    // +0.2, which the group keeps.
    Group() {
        freq.setRange(0.0f, 1.0f, 0.2f);
        gain.setRange(-36.0f, 36.0f, 7.2f); // normalised 0.6
        control.addMember(freq);
        control.addMember(gain);
    }
    float normalisedFreq() const { return freq.normalise(freq.value()); }
    float normalisedGain() const { return gain.normalise(gain.value()); }
};

TEST(MidiVirtualParameterTest, IdentifiersFollowTheListOrder) {
    MidiVirtualPluginParameter::List list;
    MidiVirtualPluginParameter first(&list, "First");
    MidiMultiVirtualPluginParameter group(&list, "Group", 2);
    auto passing = std::make_unique<MidiVirtualPluginParameter>(&list, "Passing");
    MidiVirtualPluginParameter loose(nullptr, "Loose");
    // Identifiers start at 0x100000 and rise by one per control in list order, single and group
    // controls alike; a control with no list gets -1.
    EXPECT_EQ(first.identifier(), 0x100000);
    EXPECT_EQ(group.identifier(), 0x100001);
    EXPECT_EQ(passing->identifier(), 0x100002);
    EXPECT_EQ(loose.identifier(), -1);
    EXPECT_EQ(first.name(), "First");
    EXPECT_EQ(list.forIdentifier(0x100001), &group);
    EXPECT_EQ(list.at(0), &first);

    // Destroying a control leaves an empty slot: the count stays 3, slot 2 answers null, and the
    // next control gets 0x100003. Out-of-range indexes and unknown identifiers answer null.
    passing.reset();
    EXPECT_EQ(list.count(), 3) << "a destroyed control keeps its position";
    EXPECT_EQ(list.at(2), nullptr);
    MidiVirtualPluginParameter later(&list, "Later");
    EXPECT_EQ(later.identifier(), 0x100003);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_EQ(list.forIdentifier(5), nullptr);
}

TEST(MidiVirtualParameterTest, ControlOutlivingItsListIsSafe) {
    auto list = std::make_unique<MidiVirtualPluginParameter::List>();
    MidiVirtualPluginParameter control(list.get(), "Control");
    list.reset();
    // The control keeps its identifier after the list is gone.
    EXPECT_EQ(control.identifier(), 0x100000);
}

TEST(MidiVirtualParameterTest, SingleControlSetsItsTargetFromTheControllerValue) {
    TestParameterRoot root;
    FloatPluginParameter gain(&root, "Gain");
    gain.setRange(-36.0f, 36.0f, 0.0f);
    MidiVirtualPluginParameter control(nullptr, "Gain Control");
    control.receiveControllerValue(1.0f);
    EXPECT_TRUE(root.changes.empty()) << "without a target nothing moves";
    control.setTarget(&gain);

    struct Case {
        float controller;
        float expected;
    };
    // The controller's 0..1 is spread over the target's range, so 0.75 gives -36 + 0.75 * 72 = 18.
    // Values outside 0..1 clamp, and NaN lands at the bottom, -36.
    const Case cases[] = {{1.0f, 36.0f}, {0.0f, -36.0f},  {0.75f, 18.0f},
                          {1.5f, 36.0f}, {-2.0f, -36.0f}, {NAN, -36.0f}};
    for (const Case& c : cases) {
        root.changes.clear();
        control.receiveControllerValue(c.controller);
        EXPECT_FLOAT_EQ(gain.value(), c.expected) << "controller value " << c.controller;
        for (const auto& change : root.changes)
            EXPECT_EQ(change.flags, 0) << "controller value " << c.controller << ": origin 0";
    }
}

TEST(MidiVirtualParameterTest, GroupKeepsItsMembersSpread) {
    Group g;
    struct Step {
        float controller;
        float freq, gain; // normalised
    };
    // Each member sits at controller plus its offset, clamped to 0..1. At 0.9 the gain would be
    // 1.1, so it clamps to 1.0; at 0.05 the freq would be -0.15, so it clamps to 0. Clamping
    // doesn't lose the offsets: 0.4 restores 0.2 and 0.6.
    const Step steps[] = {
        {0.9f, 0.7f, 1.0f},   // the upper member clamps at the top
        {0.4f, 0.2f, 0.6f},   // and the spread comes back
        {0.05f, 0.0f, 0.25f}, // the lower member clamps at the bottom
        {0.4f, 0.2f, 0.6f},   {1.0f, 0.8f, 1.0f}, {0.0f, 0.0f, 0.2f}, {0.5f, 0.3f, 0.7f},
    };
    for (const Step& s : steps) {
        g.control.receiveControllerValue(s.controller);
        EXPECT_NEAR(g.normalisedFreq(), s.freq, kTolerance) << "controller " << s.controller;
        EXPECT_NEAR(g.normalisedGain(), s.gain, kTolerance) << "controller " << s.controller;
    }
}

TEST(MidiVirtualParameterTest, MemberMovedByOtherMeansKeepsItsNewPlace) {
    Group g;
    g.control.receiveControllerValue(0.9f); // 0.7 and 1.0, the gain's offset squeezed
    // The gain is moved directly, not through the control.
    g.gain.setValue(g.gain.denormalise(0.8f), 1);
    // Mean 0.75: offsets -0.05 and +0.05 now, taken as the members' new spread.
    g.control.receiveControllerValue(0.5f);
    // 0.5 - 0.05 = 0.45 and 0.5 + 0.05 = 0.55; the old -0.2/+0.2 spread is gone.
    EXPECT_NEAR(g.normalisedFreq(), 0.45f, kTolerance);
    EXPECT_NEAR(g.normalisedGain(), 0.55f, kTolerance);
}

TEST(MidiVirtualParameterTest, GroupMembership) {
    TestParameterRoot root;
    FloatPluginParameter a(&root, "A"), b(&root, "B"), c(&root, "C");
    MidiMultiVirtualPluginParameter control(nullptr, "Link", 2);
    // The control has no members yet, so the value is dropped.
    control.receiveControllerValue(0.5f);
    EXPECT_TRUE(root.changes.empty()) << "an empty group moves nothing";

    EXPECT_TRUE(control.addMember(a));
    EXPECT_FALSE(control.addMember(a)) << "a member is added once";
    EXPECT_TRUE(control.addMember(b));
    EXPECT_FALSE(control.addMember(c)) << "the capacity is fixed, so adding never allocates";
    EXPECT_EQ(control.memberCount(), 2);
    EXPECT_TRUE(control.hasMember(b));
    EXPECT_FALSE(control.hasMember(c));
    EXPECT_EQ(control.member(1), &b);
    EXPECT_EQ(control.member(2), nullptr);

    EXPECT_TRUE(control.removeMember(a));
    EXPECT_FALSE(control.removeMember(a));
    EXPECT_TRUE(control.addMember(c));
    // b and c both follow the controller to 0.25; a, removed earlier, is not touched.
    control.receiveControllerValue(0.25f);
    EXPECT_FLOAT_EQ(a.value(), 0.0f) << "a removed member stays where it was";
    EXPECT_FLOAT_EQ(b.value(), 0.25f);
    EXPECT_FLOAT_EQ(c.value(), 0.25f);
    // NaN leaves every member where it was.
    control.receiveControllerValue(NAN);
    EXPECT_FLOAT_EQ(b.value(), 0.25f) << "NaN moves nothing";
}

TEST(MidiVirtualParameterTest, MappedControllerDrivesTheGroup) {
    struct Map : IControllerMapLookup {
        // Only controller 20 is mapped, and it points at the group's identifier; every other
        // controller answers kUnbound.
        int target = kUnbound;
        int controllerTarget(int controller) const override { return controller == 20 ? target : kUnbound; }
    };
    struct Processor : IMidiEventProcessor {
        void midiNoteOn(int, float) override {}
        void midiNoteOff(int, float) override {}
        void midiControllerReceived(int) override {}
    };
    Group g;
    Map map;
    map.target = g.control.identifier();
    Processor processor;
    // The receiver is given the map and the virtual control list, so a mapped controller value
    // reaches the group by its identifier.
    DefaultChannelEventReceiver receiver(processor, g.root);
    receiver.setControllerMap(&map);
    receiver.setVirtualParameters(&g.list);

    // The third argument is the value the group receives; the results match the 0.9 and 0.4 steps
    // of GroupKeepsItsMembersSpread.
    receiver.controller(20, 114, 0.9f);
    EXPECT_NEAR(g.normalisedFreq(), 0.7f, kTolerance) << "driven to 0.9";
    EXPECT_NEAR(g.normalisedGain(), 1.0f, kTolerance) << "driven to 0.9";
    receiver.controller(20, 51, 0.4f);
    EXPECT_NEAR(g.normalisedFreq(), 0.2f, kTolerance) << "driven back to 0.4";
    EXPECT_NEAR(g.normalisedGain(), 0.6f, kTolerance) << "driven back to 0.4";
}

} // namespace
