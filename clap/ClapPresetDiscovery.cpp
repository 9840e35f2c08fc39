/*
 * Serves CLAP preset discovery. The factory exposes one provider descriptor when the module has
 * descriptors, and its create function builds a heap Provider from the product name, the plugin id
 * and the stored preset folder. The Provider owns the C record handed to the indexer, and each
 * callback finds the Provider again through provider_data; destroy deletes it. init declares one
 * file location and one file type and reads the favorites, and get_metadata then reports a single
 * preset file's name, author, description, favorite flag, plugin id and tags. Exceptions in init,
 * get_metadata and create are caught and answered as failure.
 */
#include "clap/ClapPresetDiscovery.h"

#include "clap/ClapModule.h"
#include "persistence/Favorites.h"
#include "persistence/PresetMetadata.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "platform/RegistryReader.h"
#include "platform/StandardFolders.h"
#include "product/LumenorIdentity.h"

#include <new>

namespace ClapPresetDiscovery {
namespace {

// The location is declared as both factory and user content; a favorite is reported with these
// same flags plus the favorite bit.
constexpr uint32_t kLocationFlags =
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT | CLAP_PRESET_DISCOVERY_IS_USER_CONTENT;

class Provider {
public:
    Provider(const clap_preset_discovery_provider_descriptor_t* descriptor,
             const clap_preset_discovery_indexer_t* indexer, Setup setup)
        : indexer_(indexer), setup_(std::move(setup)), locationName_(setup_.productName + " Preset Folder") {
        record_.desc = descriptor;
        // provider_data points back at this object, which is how each static callback below finds
        // its Provider.
        record_.provider_data = this;
        record_.init = [](const clap_preset_discovery_provider* p) { return self(p)->init(); };
        // The host's destroy is the only place the Provider allocated by createProvider is freed.
        record_.destroy = [](const clap_preset_discovery_provider* p) { delete self(p); };
        record_.get_metadata = [](const clap_preset_discovery_provider* p, uint32_t kind,
                                  const char* location,
                                  const clap_preset_discovery_metadata_receiver_t* receiver) {
            try {
                return self(p)->metadata(kind, location, receiver);
            } catch (...) {
                return false;
            }
        };
        // The provider offers no extensions.
        record_.get_extension = [](const clap_preset_discovery_provider*, const char*) -> const void* {
            return nullptr;
        };
    }

    const clap_preset_discovery_provider_t* record() const { return &record_; }

private:
    static Provider* self(const clap_preset_discovery_provider* p) {
        return static_cast<Provider*>(p->provider_data);
    }

    bool init() {
        try {
            const clap_preset_discovery_location_t location{kLocationFlags, locationName_.c_str(),
                                                            CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                                            setup_.presetFolder.c_str()};
            // A missing indexer function or a refusal fails init; the location is a single folder
            // of file kind.
            if (!indexer_->declare_location || !indexer_->declare_location(indexer_, &location)) return false;
            const clap_preset_discovery_filetype_t type{"Quorvane Preset", "Preset for a Quorvane plugin",
                                                        "qvp"};
            // The file type, with its extension, is declared after the location; a refusal fails
            // init before the favorites are read.
            if (!indexer_->declare_filetype || !indexer_->declare_filetype(indexer_, &type)) return false;
            // Read once here and reused by every later metadata call.
            favorites_ = Favorites::read(setup_.presetFolder);
            return true;
        } catch (...) {
            return false;
        }
    }

    bool metadata(uint32_t kind, const char* location,
                  const clap_preset_discovery_metadata_receiver_t* receiver) {
        // Only file locations are handled; a null location or receiver fails.
        if (kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || !location || !receiver) return false;
        const std::string path = location;
        if (!fileExists(path)) return false;
        const PresetMetadata data = readPresetMetadata(path);
        // The preset's name comes from its file name, not from its metadata.
        const std::string name = fileNameWithoutExtension(path);
        // A missing or refused begin_preset fails the call before any other field is sent.
        if (!receiver->begin_preset || !receiver->begin_preset(receiver, name.c_str(), path.c_str()))
            return false;
        // An empty author or description is skipped, as is any receiver function the host left
        // null.
        if (!data.author.empty() && receiver->add_creator)
            receiver->add_creator(receiver, data.author.c_str());
        if (!data.description.empty() && receiver->set_description)
            receiver->set_description(receiver, data.description.c_str());
        // Favorites are matched against the full path the indexer passed.
        if (favorites_.contains(path) && receiver->set_flags)
            receiver->set_flags(receiver, kLocationFlags | CLAP_PRESET_DISCOVERY_IS_FAVORITE);
        // Each preset is tied to this plugin's CLAP id.
        const clap_universal_plugin_id_t id{"clap", setup_.pluginId.c_str()};
        if (receiver->add_plugin_id) receiver->add_plugin_id(receiver, &id);
        if (receiver->add_feature)
            for (const std::string& tag : data.tags)
                receiver->add_feature(receiver, tag.c_str());
        // A file holds one preset, so true follows a single begin_preset.
        return true;
    }

    const clap_preset_discovery_indexer_t* indexer_;
    Setup setup_;
    std::string locationName_;
    Favorites favorites_;
    clap_preset_discovery_provider_t record_{};
};

const ClapDescriptors* moduleDescriptors() {
    // Null when the module has no descriptors, which makes the factory report zero providers.
    return ClapModule::instance().descriptors();
}

} // namespace

std::string storedPresetFolder() {
    // Read from the current user's settings under the product's key.
    RegistryReader reader(SettingSerializer::Root::CurrentUser, productRegistryKey());
    // The folder the plug-in itself uses: a stored folder that no longer exists gives the default one.
    return usablePresetFolder(reader.serializeString("PresetFolder", ""), defaultPresetFolder());
}

const clap_preset_discovery_provider_t*
createProvider(const clap_preset_discovery_provider_descriptor_t* descriptor,
               const clap_preset_discovery_indexer_t* indexer, Setup setup) {
    // A null indexer gives no provider; with nothrow new, an allocation failure also gives null.
    if (!indexer) return nullptr;
    Provider* provider = new (std::nothrow) Provider(descriptor, indexer, std::move(setup));
    return provider ? provider->record() : nullptr;
}

const clap_preset_discovery_factory_t* factory() {
    // A function-local static, built once on first call; its three functions are the provider
    // count, the descriptor lookup and the create call.
    static const clap_preset_discovery_factory_t record{
        [](const clap_preset_discovery_factory_t*) -> uint32_t { return moduleDescriptors() ? 1 : 0; },
        [](const clap_preset_discovery_factory_t*,
           uint32_t index) -> const clap_preset_discovery_provider_descriptor_t* {
            const ClapDescriptors* descriptors = moduleDescriptors();
            // Index 0 is the only descriptor.
            return descriptors && index == 0 ? descriptors->provider() : nullptr;
        },
        [](const clap_preset_discovery_factory_t*, const clap_preset_discovery_indexer_t* indexer,
           const char*) -> const clap_preset_discovery_provider_t* {
            const ClapDescriptors* descriptors = moduleDescriptors();
            if (!descriptors) return nullptr;
            try {
                // The provider id argument is unused, and each create reads the preset folder
                // again from the settings.
                return createProvider(
                    descriptors->provider(), indexer,
                    Setup{lumenorPluginInfo().productName, descriptors->pluginId(), storedPresetFolder()});
            } catch (...) {
                return nullptr;
            }
        },
    };
    return &record;
}

} // namespace ClapPresetDiscovery
