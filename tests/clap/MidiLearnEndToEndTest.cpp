// A learnt controller through the whole plug-in: the user's controller map file binds a controller to a
// parameter, and a controller message in a process call moves that parameter on the audio thread.
#include "ClapTestSupport.h"
#include "ProcessRig.h"
#include "midi/ControllerMapStore.h"
#include "parameters/MidiVirtualPluginParameter.h"
#include "platform/Files.h"
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

namespace {

// The user's controller map file binds one controller, for the instances created while it lives.
struct UserControllerMap {
    // Clearing the whole map before binding leaves exactly one binding in the saved file, so any
    // other controller, such as 8 below, finds nothing.
    UserControllerMap(int controller, int target) {
        ControllerMapStore store;
        store.map().clearAll();
        store.map().bind(controller, target);
        // saved holds the result of writing the user map; each test asserts it before loading an
        // instance, because without the file the plug-in has no binding to follow.
        saved = store.saveUserMap();
    }
    // Deleting the user map file on destruction keeps the binding from reaching instances created
    // by later tests.
    ~UserControllerMap() { removeFile(ControllerMapStore().userMapPath()); }
    bool saved = false;
};

TEST(MidiLearnEndToEnd, ALearntControllerMovesItsParameterWhileProcessing) {
    LumenorPlugin reference;
    const int mix = reference.mix.id();
    // The map is written before the plug-in is loaded, so the instance created below is one that
    // lives under the binding.
    const UserControllerMap map(7, mix);
    ASSERT_TRUE(map.saved);

    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claptest::ProcessRig rig(*plugin.instance, 256);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 256));
    ASSERT_TRUE(plugin.instance->startProcessing());
    const double before = *plugin.instance->paramValue(static_cast<clap_id>(mix));
    // The baseline is the built-in default, so Mix moving to its minimum later can only come from
    // the controller message.
    EXPECT_EQ(before, reference.mix.defaultValue());

    claphost::InputEventList events;
    // 0xB0 is a MIDI control change on the first channel, and value 0 is the bottom of the
    // controller's 0 to 127 range, so Mix should land on its minimum.
    events.midi(10, 0xB0, 7, 0); // controller 7 fully down
    ASSERT_TRUE(
        rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &events}));
    EXPECT_EQ(plugin.instance->paramValue(static_cast<clap_id>(mix)),
              std::optional<double>(reference.mix.minimum()));

    // An unbound controller moves nothing.
    events.clear();
    // Controller 8 at its top value would push Mix to its maximum if it were bound; Mix staying at
    // the minimum shows only controller 7 acts.
    events.midi(10, 0xB0, 8, 127);
    ASSERT_TRUE(
        rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &events}));
    EXPECT_EQ(plugin.instance->paramValue(static_cast<clap_id>(mix)),
              std::optional<double>(reference.mix.minimum()));
}

} // namespace

namespace {

TEST(MidiLearnEndToEnd, AControllerOnTheFilterLinkMovesEveryLinkedFilterAndNothingWithoutLinks) {
    LumenorPlugin reference;
    const int linkFreq = reference.filterLinkFreq().identifier();
    // The filter-link control is a virtual parameter; checking that its identifier is the first
    // one makes sure the map binds that control.
    ASSERT_EQ(linkFreq, MidiVirtualPluginParameter::kFirstIdentifier);
    const UserControllerMap map(21, linkFreq);
    ASSERT_TRUE(map.saved);

    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claptest::ProcessRig rig(*plugin.instance, 256);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 256));
    ASSERT_TRUE(plugin.instance->startProcessing());
    auto freq = [&](int filter) {
        return *plugin.instance->paramValue(static_cast<clap_id>(reference.filters.typedSet(filter)->freq.id()));
    };
    auto controller = [&](int value) {
        claphost::InputEventList events;
        events.midi(10, 0xB0, 21, static_cast<uint8_t>(value));
        return rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &events});
    };
    // The four frequencies are read before any controller message, so each later check compares
    // against an untouched value.
    const double defaults[4] = {freq(0), freq(1), freq(2), freq(3)};

    // With no filter linked, value 0 on controller 21 must leave every filter frequency where it
    // was.
    ASSERT_TRUE(controller(0));
    for (int filter = 0; filter < 4; ++filter)
        EXPECT_EQ(freq(filter), defaults[filter]) << "no filter is linked, yet filter " << filter + 1 << " moved";

    // Link filters 1 and 3, the way host automation does it.
    claphost::InputEventList links;
    // Filters 0 and 2 are the first and third; setting their linked parameter to 1.0 in a process
    // call marks them as linked.
    for (int filter : {0, 2})
        links.paramValue(0, static_cast<clap_id>(reference.filters.typedSet(filter)->linked.id()), 1.0);
    ASSERT_TRUE(
        rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &links}));
    ASSERT_TRUE(controller(0));
    const AbstractPluginParameter& filter1 = reference.filters.typedSet(0)->freq;
    // Filter 0's range is used for filter 2 as well, so these checks hold only while the filters
    // share one frequency range.
    EXPECT_EQ(freq(0), filter1.minimum());
    EXPECT_EQ(freq(2), filter1.minimum());
    EXPECT_EQ(freq(1), defaults[1]);
    EXPECT_EQ(freq(3), defaults[3]);
    // Value 127, the top of the controller range, must take each linked filter to its maximum.
    ASSERT_TRUE(controller(127));
    EXPECT_EQ(freq(0), filter1.maximum());
    EXPECT_EQ(freq(2), filter1.maximum());
}

} // namespace
