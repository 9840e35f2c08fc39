// The preset-discovery factory of this library: one provider that declares the preset folder and the
// preset file type, and reads each preset's name, author, description, tags and favourite flag without
// creating a plug-in instance.
#pragma once

#include "clap/abi/PresetDiscovery.h"

#include <string>

namespace ClapPresetDiscovery {

// What a provider needs to know about the product and the user's files.
struct Setup {
    std::string productName;
    std::string pluginId;
    // Ends with the platform's separator.
    std::string presetFolder;
};

// The factory record; it answers no provider while the module is not initialised.
const clap_preset_discovery_factory_t* factory();

// A provider over `setup`, bound to `indexer`; destroyed through its destroy callback. Null without an
// indexer or without memory.
const clap_preset_discovery_provider_t*
createProvider(const clap_preset_discovery_provider_descriptor_t* descriptor,
               const clap_preset_discovery_indexer_t* indexer, Setup setup);

// The preset folder the plug-in uses: "PresetFolder" of the product's settings when it names an existing
// folder, else the default preset folder.
std::string storedPresetFolder();

} // namespace ClapPresetDiscovery
