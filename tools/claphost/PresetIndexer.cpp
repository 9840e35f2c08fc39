/*
 * Acts as the host side of preset discovery: create looks up the module's preset-discovery
 * factory, takes its first descriptor and creates that provider against an indexer table whose C
 * callbacks lead back to this object. The indexer's callbacks record declared file types and
 * locations into vectors unless refusing is switched on. metadata builds a receiver for one call
 * whose callbacks append presets to the caller's vector and errors to the indexer's list. crawl
 * then walks the declared file locations for files matching the declared types, and the destructor
 * destroys the provider.
 */
#include "tools/claphost/PresetIndexer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace claphost {
namespace {

// A null C string becomes an empty string, so no record ever holds a null pointer.
std::string text(const char* value) {
    return value ? value : "";
}

// Context for one metadata call. current() makes every per-preset callback apply to the most
// recently begun preset; before any begin_preset there is none and such data is dropped.
struct ReceiverState {
    std::vector<PresetIndexer::Preset>* presets;
    std::vector<std::string>* errors;
    PresetIndexer::Preset* current() { return presets->empty() ? nullptr : &presets->back(); }
};

// receiver_data points at a ReceiverState on the stack of metadata, so this is valid only while
// that call runs.
ReceiverState& state(const clap_preset_discovery_metadata_receiver_t* receiver) {
    return *static_cast<ReceiverState*>(receiver->receiver_data);
}

} // namespace

PresetIndexer::PresetIndexer(const clap_preset_discovery_factory_t*) {
    indexer_.clap_version = CLAP_VERSION_1_2_5;
    indexer_.name = "Lumenor test indexer";
    indexer_.vendor = "";
    indexer_.url = "";
    indexer_.version = "1.0";
    // The callbacks are captureless lambdas, which convert to C function pointers, so they reach
    // the object only through this pointer; the object must stay at one address, which create
    // ensures by allocating it on the heap.
    indexer_.indexer_data = this;
    indexer_.declare_filetype = [](const clap_preset_discovery_indexer_t* indexer,
                                   const clap_preset_discovery_filetype_t* type) {
        auto* self = static_cast<PresetIndexer*>(indexer->indexer_data);
        // A refusal or a null record returns false and records nothing.
        if (self->refuse_ || !type) return false;
        self->fileTypes_.push_back({text(type->name), text(type->description), text(type->file_extension)});
        return true;
    };
    indexer_.declare_location = [](const clap_preset_discovery_indexer_t* indexer,
                                   const clap_preset_discovery_location_t* location) {
        auto* self = static_cast<PresetIndexer*>(indexer->indexer_data);
        if (self->refuse_ || !location) return false;
        // A null location stays nullopt rather than becoming an empty path; crawl skips such
        // entries.
        Location entry{location->flags, text(location->name), location->kind, std::nullopt};
        if (location->location) entry.location = location->location;
        self->locations_.push_back(std::move(entry));
        return true;
    };
    // Soundpacks are accepted but not recorded, and the indexer offers no extensions.
    indexer_.declare_soundpack = [](const clap_preset_discovery_indexer_t*,
                                    const clap_preset_discovery_soundpack_t*) { return true; };
    indexer_.get_extension = [](const clap_preset_discovery_indexer_t*, const char*) -> const void* {
        return nullptr;
    };
}

std::unique_ptr<PresetIndexer> PresetIndexer::create(const PluginModule& module, std::string& error) {
    const auto* factory =
        static_cast<const clap_preset_discovery_factory_t*>(module.factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    if (!factory) {
        error = "the module offers no preset-discovery factory";
        return nullptr;
    }
    // Only the provider at index 0 is ever used.
    if (factory->count(factory) < 1) {
        error = "the preset-discovery factory lists no provider";
        return nullptr;
    }
    const clap_preset_discovery_provider_descriptor_t* descriptor = factory->get_descriptor(factory, 0);
    if (!descriptor || !descriptor->id) {
        error = "the preset-discovery factory gives no descriptor";
        return nullptr;
    }
    // Allocated before the provider is created, so the indexer table handed to it already sits at
    // its final address.
    std::unique_ptr<PresetIndexer> indexer(new PresetIndexer(factory));
    indexer->provider_ = factory->create(factory, &indexer->indexer_, descriptor->id);
    // Returning null destroys the indexer with provider_ still null, so its destructor skips
    // destroy.
    if (!indexer->provider_) {
        error = "the preset-discovery factory creates no provider";
        return nullptr;
    }
    return indexer;
}

PresetIndexer::~PresetIndexer() {
    if (provider_) provider_->destroy(provider_);
}

// provider_ is non-null for every object create returns.
bool PresetIndexer::init() {
    return provider_->init(provider_);
}

bool PresetIndexer::metadata(uint32_t locationKind, const std::string& location,
                             std::vector<Preset>& presets) {
    // presets is appended to, never cleared, and errors_ accumulates across calls.
    ReceiverState receiverState{&presets, &errors_};
    clap_preset_discovery_metadata_receiver_t receiver{};
    receiver.receiver_data = &receiverState;
    // The error code is dropped; only the message is kept.
    receiver.on_error = [](const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char* message) {
        state(r).errors->push_back(text(message));
    };
    receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* r, const char* name,
                               const char* loadKey) {
        Preset preset;
        preset.name = text(name);
        preset.loadKey = text(loadKey);
        // Every begin_preset adds a new entry, even one with a name already seen.
        state(r).presets->push_back(std::move(preset));
        return true;
    };
    receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* r,
                                const clap_universal_plugin_id_t* id) {
        // Stored as an (abi, id) pair; a null id is ignored.
        if (Preset* preset = state(r).current(); preset && id)
            preset->pluginIds.emplace_back(text(id->abi), text(id->id));
    };
    // Soundpack ids, timestamps and extra info are accepted and discarded.
    receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_flags = [](const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
        if (Preset* preset = state(r).current()) preset->flags = flags;
    };
    receiver.add_creator = [](const clap_preset_discovery_metadata_receiver_t* r, const char* creator) {
        if (Preset* preset = state(r).current()) preset->creators.push_back(text(creator));
    };
    receiver.set_description = [](const clap_preset_discovery_metadata_receiver_t* r,
                                  const char* description) {
        if (Preset* preset = state(r).current()) preset->description = text(description);
    };
    receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver_t*, clap_timestamp_t,
                                 clap_timestamp_t) {};
    receiver.add_feature = [](const clap_preset_discovery_metadata_receiver_t* r, const char* feature) {
        if (Preset* preset = state(r).current()) preset->features.push_back(text(feature));
    };
    receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {
    };
    // Presets begun before a failing return stay in the caller's vector.
    return provider_->get_metadata(provider_, locationKind, location.c_str(), &receiver);
}

std::vector<std::string> PresetIndexer::crawl() const {
    std::vector<std::string> files;
    for (const Location& location : locations_) {
        if (location.kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || !location.location) continue;
        std::error_code error;
        // The error_code overloads report failures instead of throwing; any error, including one
        // from is_regular_file below, ends the walk of this location while keeping the files
        // already found.
        for (std::filesystem::recursive_directory_iterator it(*location.location, error), end;
             !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            const std::string extension = it->path().extension().string();
            for (const FileType& type : fileTypes_)
                if (type.extension.empty() || extension == "." + type.extension) {
                    files.push_back(it->path().string());
                    break;
                }
        }
    }
    // Sorting gives path order; a file reached through two overlapping locations appears twice.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace claphost
