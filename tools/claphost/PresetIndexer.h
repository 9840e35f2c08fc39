// A host's preset indexer: creates the preset-discovery provider of a loaded module, as a host's preset
// browser does, and records what the provider declares and what it reports for each preset file.
// Main thread.
#pragma once

#include "clap/abi/PresetDiscovery.h"
#include "tools/claphost/PluginModule.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace claphost {

class PresetIndexer {
public:
    struct Location {
        uint32_t flags = 0;
        std::string name;
        uint32_t kind = 0;
        std::optional<std::string> location;
    };
    struct FileType {
        std::string name;
        std::string description;
        std::string extension;
    };
    struct Preset {
        std::string name;
        std::string loadKey;
        std::vector<std::pair<std::string, std::string>> pluginIds; // abi, id
        std::optional<uint32_t> flags;                              // unset: the location's apply
        std::vector<std::string> creators;
        std::string description;
        std::vector<std::string> features;
    };

    // The first provider of the module's preset-discovery factory; null with a readable error when there
    // is none.
    static std::unique_ptr<PresetIndexer> create(const PluginModule& module, std::string& error);
    ~PresetIndexer();
    PresetIndexer(const PresetIndexer&) = delete;
    PresetIndexer& operator=(const PresetIndexer&) = delete;

    const clap_preset_discovery_provider_descriptor_t* descriptor() const { return provider_->desc; }
    // While set, the indexer refuses every declaration, as a host does with invalid ones.
    void setRefuseDeclarations(bool refuse) { refuse_ = refuse; }

    bool init();
    const std::vector<Location>& locations() const { return locations_; }
    const std::vector<FileType>& fileTypes() const { return fileTypes_; }
    // The provider's get_metadata; `presets` receives every preset it began.
    bool metadata(uint32_t locationKind, const std::string& location, std::vector<Preset>& presets);
    // Every file below the declared file locations whose extension is a declared one, in path order.
    std::vector<std::string> crawl() const;
    // Errors the provider reported through the receiver.
    const std::vector<std::string>& errors() const { return errors_; }

private:
    explicit PresetIndexer(const clap_preset_discovery_factory_t* factory);

    clap_preset_discovery_indexer_t indexer_{};
    const clap_preset_discovery_provider_t* provider_ = nullptr;
    bool refuse_ = false;
    std::vector<Location> locations_;
    std::vector<FileType> fileTypes_;
    std::vector<std::string> errors_;
};

} // namespace claphost
