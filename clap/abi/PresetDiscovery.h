// CLAP ABI: the preset-discovery factory, through which hosts index presets without creating an instance.
#pragma once

#include "clap/abi/Extensions.h"

#include <cstddef>

extern "C" {

// A 64-bit unsigned value, used by set_timestamps and by a soundpack's release_timestamp.
typedef uint64_t clap_timestamp_t;

// Flags for a location, a soundpack or a single preset (through set_flags); for example, user
// content marked as a favourite is 2 | 8 = 10.
enum : uint32_t {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
};

// Names a plug-in by the ABI it belongs to and its id within that ABI; two pointers make 16 bytes.
typedef struct clap_universal_plugin_id {
    const char* abi;
    const char* id;
} clap_universal_plugin_id_t;

// The host's side of get_metadata: the provider calls begin_preset for each preset it finds in a
// location, and the other setters then describe that preset. receiver_data is the host's own
// pointer, reached through the receiver argument.
typedef struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void (*on_error)(const struct clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                     const char* error_message);
    // A false result from begin_preset tells the provider to stop reporting presets for this
    // location.
    bool (*begin_preset)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* name,
                         const char* load_key);
    void (*add_plugin_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                             const char* soundpack_id);
    void (*set_flags)(const struct clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description)(const struct clap_preset_discovery_metadata_receiver* receiver,
                            const char* description);
    void (*set_timestamps)(const struct clap_preset_discovery_metadata_receiver* receiver,
                           clap_timestamp_t creation_time, clap_timestamp_t modification_time);
    void (*add_feature)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void (*add_extra_info)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* key,
                           const char* value);
} clap_preset_discovery_metadata_receiver_t;

typedef struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    const char* file_extension; // without the dot
} clap_preset_discovery_filetype_t;

// Four padding bytes follow the uint32 flags before the name pointer, and four more follow kind.
// That gives kind the offset 16 and the record a size of 32.
typedef struct clap_preset_discovery_location {
    uint32_t flags;
    const char* name;
    // kind is one of the CLAP_PRESET_DISCOVERY_LOCATION_* values in Extensions.h; for the file
    // kind, location is a path.
    uint32_t kind;
    const char* location;
} clap_preset_discovery_location_t;

typedef struct clap_preset_discovery_soundpack {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp_t release_timestamp;
} clap_preset_discovery_soundpack_t;

typedef struct clap_preset_discovery_provider_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
} clap_preset_discovery_provider_descriptor_t;

// The factory's create returns a provider for one indexer. The host then calls init, calls
// get_metadata for each location it wants read, and finally calls destroy. provider_data holds the
// provider's own state.
typedef struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init)(const struct clap_preset_discovery_provider* provider);
    void (*destroy)(const struct clap_preset_discovery_provider* provider);
    bool (*get_metadata)(const struct clap_preset_discovery_provider* provider, uint32_t location_kind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension)(const struct clap_preset_discovery_provider* provider,
                                 const char* extension_id);
} clap_preset_discovery_provider_t;

// The host's side, passed to create and usable from init: declare_filetype, declare_location and
// declare_soundpack tell the host what the provider can read and where. indexer_data sits at 48,
// after the version record and four string pointers.
typedef struct clap_preset_discovery_indexer {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const struct clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const struct clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const struct clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const struct clap_preset_discovery_indexer* indexer,
                                 const char* extension_id);
} clap_preset_discovery_indexer_t;

// count and get_descriptor list the providers by index; create builds the one whose descriptor id
// equals provider_id, bound to the given indexer.
typedef struct clap_preset_discovery_factory {
    uint32_t (*count)(const struct clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const struct clap_preset_discovery_factory* factory, uint32_t index);
    const clap_preset_discovery_provider_t* (*create)(const struct clap_preset_discovery_factory* factory,
                                                      const clap_preset_discovery_indexer_t* indexer,
                                                      const char* provider_id);
} clap_preset_discovery_factory_t;

} // extern "C"

// As in the other ABI headers, these checks pin the 64-bit sizes and offsets. For example, the
// receiver is receiver_data plus ten function pointers, 88 bytes, with set_flags in the sixth slot
// at 40.
static_assert(sizeof(clap_universal_plugin_id_t) == 16);
static_assert(sizeof(clap_preset_discovery_metadata_receiver_t) == 88);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, set_flags) == 40);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, add_extra_info) == 80);
static_assert(sizeof(clap_preset_discovery_filetype_t) == 24);
static_assert(sizeof(clap_preset_discovery_location_t) == 32);
static_assert(offsetof(clap_preset_discovery_location_t, kind) == 16);
static_assert(sizeof(clap_preset_discovery_soundpack_t) == 64);
static_assert(sizeof(clap_preset_discovery_provider_descriptor_t) == 40);
static_assert(sizeof(clap_preset_discovery_provider_t) == 48);
static_assert(sizeof(clap_preset_discovery_indexer_t) == 88);
static_assert(offsetof(clap_preset_discovery_indexer_t, indexer_data) == 48);
static_assert(sizeof(clap_preset_discovery_factory_t) == 24);
