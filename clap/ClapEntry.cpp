// The library's single export: the CLAP entry record.
#include "clap/ClapModule.h"
#include "clap/ClapPluginFactory.h"
#include "clap/ClapPresetDiscovery.h"
#include "clap/abi/Plugin.h"

#include <cstring>

namespace {

bool entryInit(const char* pluginPath) {
    // Nothing may unwind into the host.
    try {
        return ClapModule::instance().init(pluginPath);
    } catch (...) {
        return false;
    }
}

void entryDeinit() { ClapModule::instance().deinit(); }

// Answers the plug-in factory, and the preset-discovery factory under both its current and its
// compat id; any other id, or a null one, gets nullptr.
const void* entryGetFactory(const char* factoryId) {
    if (!factoryId) return nullptr;
    if (std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0) return ClapPluginFactory::get();
    if (std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
        std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
        return ClapPresetDiscovery::factory();
    return nullptr;
}

} // namespace

// The host finds the library through this exported record: init and deinit of the module singleton
// and the factory lookup above.
extern "C" LUMENOR_CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_1_2_5,
    entryInit,
    entryDeinit,
    entryGetFactory,
};
