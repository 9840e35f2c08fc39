// A learnt controller through the whole plug-in: the user's controller map file binds a controller to a
// parameter, and a controller message in a process call moves that parameter on the audio thread.
#include "ClapTestSupport.h"
#include "ProcessRig.h"
#include "midi/ControllerMapStore.h"
#include "platform/Files.h"
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

namespace {

TEST(MidiLearnEndToEnd, ALearntControllerMovesItsParameterWhileProcessing) {
    LumenorPlugin reference;
    const int mix = reference.mix.id();
    {
        ControllerMapStore store;
        store.map().clearAll();
        store.map().bind(7, mix);
        ASSERT_TRUE(store.saveUserMap());
    }
    struct Removal {
        std::string path = ControllerMapStore().userMapPath();
        ~Removal() { removeFile(path); }
    } removal;

    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claptest::ProcessRig rig(*plugin.instance, 256);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 256));
    ASSERT_TRUE(plugin.instance->startProcessing());
    const double before = *plugin.instance->paramValue(static_cast<clap_id>(mix));
    EXPECT_EQ(before, reference.mix.defaultValue());

    claphost::InputEventList events;
    events.midi(10, 0xB0, 7, 0); // controller 7 fully down
    ASSERT_TRUE(
        rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &events}));
    EXPECT_EQ(plugin.instance->paramValue(static_cast<clap_id>(mix)),
              std::optional<double>(reference.mix.minimum()));

    // An unbound controller moves nothing.
    events.clear();
    events.midi(10, 0xB0, 8, 127);
    ASSERT_TRUE(
        rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &events}));
    EXPECT_EQ(plugin.instance->paramValue(static_cast<clap_id>(mix)),
              std::optional<double>(reference.mix.minimum()));
}

} // namespace
