// CLAP ABI: extension ids and the extension records the plug-in offers or uses.
#pragma once

#include "clap/abi/Plugin.h"

// These ids are the strings passed to either side's get_extension; a lookup compares the whole
// string, so a versioned suffix such as "/1" or "/2" is part of the id.
inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";
inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";
inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
inline constexpr char CLAP_EXT_STATE[] = "clap.state";
inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";
inline constexpr char CLAP_EXT_TRACK_INFO[] = "clap.track-info/1";
// Each _COMPAT id is the draft spelling of the extension on the line above it. A plug-in that
// wants to serve hosts using the draft must answer both strings with the same record.
inline constexpr char CLAP_EXT_TRACK_INFO_COMPAT[] = "clap.track-info.draft/1";
inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";
inline constexpr char CLAP_EXT_PROJECT_LOCATION[] = "clap.project-location/2";
inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
inline constexpr char CLAP_EXT_CONTEXT_MENU[] = "clap.context-menu/1";
inline constexpr char CLAP_EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";
inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

// Port type strings for clap_audio_port_info::port_type and for the main port types of
// clap_audio_ports_config.
inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

extern "C" {

// Audio port flags combine by bitwise or in clap_audio_port_info::flags; for example, a main port
// that accepts 64-bit samples has 1 | 2 = 3.
enum : uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

// The layout is pinned by the static_assert below. An id of 4 bytes plus a 256-byte name puts
// flags at 260 and channel_count at 264. The 8-byte port_type pointer is aligned up from 268 to
// 272.
typedef struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // This field lands at 280, and the record is padded to 288 so that arrays of it keep the
    // pointer aligned.
    clap_id in_place_pair;
} clap_audio_port_info_t;

// get fills the caller's info for an index below count(is_input); input ports and output ports are
// counted and indexed separately.
typedef struct clap_plugin_audio_ports {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

// One selectable port layout. The channel count and port type of a main port only apply when the
// matching has_main_* flag is true.
typedef struct clap_audio_ports_config {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    // select takes the configuration's id, as reported in clap_audio_ports_config::id, not its
    // index.
    bool (*select)(const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

// Note dialect bits: supported_dialects may hold several of them, while preferred_dialect names
// one.
enum : uint32_t {
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
};

typedef struct clap_note_port_info {
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

// Parameter flags are or-ed into clap_param_info::flags; for example, a stepped automatable
// parameter has 1 | 32 = 33.
enum : uint32_t {
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
};

// With id at 0 and flags at 4, the cookie pointer lands at 8, the name at 16 and the 1024-byte
// module path at 272. The three doubles therefore start at 1296, and the record is 1320 bytes.
typedef struct clap_param_info {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // out_buffer_capacity is the size of out_buffer, which value_to_text fills with the text for
    // value.
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                          double* out_value);
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
} clap_plugin_params_t;

// Rescan flags for clap_host_params::rescan combine by bitwise or; values and text together are 1
// | 2 = 3.
enum : uint32_t {
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

typedef struct clap_host_params {
    void (*rescan)(const clap_host_t* host, uint32_t flags);
    void (*clear)(const clap_host_t* host, clap_id param_id, uint32_t flags);
    void (*request_flush)(const clap_host_t* host);
} clap_host_params_t;

typedef struct clap_plugin_latency {
    uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency {
    void (*changed)(const clap_host_t* host);
} clap_host_latency_t;

typedef struct clap_plugin_tail {
    uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_tail_t;

typedef struct clap_plugin_state {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state {
    void (*mark_dirty)(const clap_host_t* host);
} clap_host_state_t;

typedef struct clap_plugin_timer_support {
    void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

// register_timer writes the id the host assigns into timer_id. That id is the one on_timer later
// receives and the one unregister_timer takes.
typedef struct clap_host_timer_support {
    bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

typedef struct clap_host_thread_check {
    bool (*is_main_thread)(const clap_host_t* host);
    bool (*is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

// Preset loading on the host's request: location kind 0 names a file, 1 the plug-in's own factory content.
enum : uint32_t {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

typedef struct clap_plugin_preset_load {
    bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                          const char* load_key);
} clap_plugin_preset_load_t;

typedef struct clap_host_preset_load {
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                     const char* load_key, int32_t os_error, const char* msg);
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                   const char* load_key);
} clap_host_preset_load_t;

// Colours are four bytes: alpha, red, green, blue.
typedef struct clap_color {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} clap_color_t;

// flags takes 8 bytes and the name 256, so color sits at 264, audio_channel_count at 268 and the
// port type pointer at 272, for 280 bytes in all.
typedef struct clap_track_info {
    uint64_t flags;
    char name[CLAP_NAME_SIZE];
    clap_color_t color;
    int32_t audio_channel_count;
    const char* audio_port_type;
} clap_track_info_t;

typedef struct clap_plugin_track_info {
    void (*changed)(const clap_plugin_t* plugin);
} clap_plugin_track_info_t;

typedef struct clap_host_track_info {
    bool (*get)(const clap_host_t* host, clap_track_info_t* info);
} clap_host_track_info_t;

// flags takes bytes 0 to 8, then kind, track_kind and index follow at 8, 12 and 16. The 1024-byte
// id therefore starts at 20, the name at 1044 and color at 1300. The record totals 1304 bytes, a
// multiple of the 8-byte alignment.
typedef struct clap_project_location_element {
    uint64_t flags;
    uint32_t kind;
    uint32_t track_kind;
    uint32_t index;
    char id[CLAP_PATH_SIZE];
    char name[CLAP_NAME_SIZE];
    clap_color_t color;
} clap_project_location_element_t;

typedef struct clap_plugin_project_location {
    void (*set)(const clap_plugin_t* plugin, const clap_project_location_element_t* path,
                uint32_t num_elements);
} clap_plugin_project_location_t;
}

// These checks stop the build if any record's size or field offsets drift from the 64-bit layout
// the C side expects, for example under other packing or other name and path sizes.
static_assert(sizeof(clap_audio_port_info_t) == 288 && offsetof(clap_audio_port_info_t, flags) == 260 &&
              offsetof(clap_audio_port_info_t, port_type) == 272 &&
              offsetof(clap_audio_port_info_t, in_place_pair) == 280);
// Each bool, at 268 and at 288, is followed by three padding bytes before the next uint32, which
// puts the pointers at 280 and 296.
static_assert(sizeof(clap_audio_ports_config_t) == 304 &&
              offsetof(clap_audio_ports_config_t, input_port_count) == 260 &&
              offsetof(clap_audio_ports_config_t, has_main_input) == 268 &&
              offsetof(clap_audio_ports_config_t, main_input_channel_count) == 272 &&
              offsetof(clap_audio_ports_config_t, main_input_port_type) == 280 &&
              offsetof(clap_audio_ports_config_t, has_main_output) == 288 &&
              offsetof(clap_audio_ports_config_t, main_output_channel_count) == 292 &&
              offsetof(clap_audio_ports_config_t, main_output_port_type) == 296);
static_assert(sizeof(clap_note_port_info_t) == 268 && offsetof(clap_note_port_info_t, name) == 12);
static_assert(sizeof(clap_param_info_t) == 1320 && offsetof(clap_param_info_t, cookie) == 8 &&
              offsetof(clap_param_info_t, name) == 16 && offsetof(clap_param_info_t, module) == 272 &&
              offsetof(clap_param_info_t, min_value) == 1296 &&
              offsetof(clap_param_info_t, default_value) == 1312);
// Function tables are checked by size alone: six 8-byte pointers make 48 bytes and three make 24.
// Reordering entries would shift every later slot without changing the size.
static_assert(sizeof(clap_plugin_params_t) == 48 && sizeof(clap_host_params_t) == 24);
static_assert(sizeof(clap_plugin_preset_load_t) == 8 && sizeof(clap_host_preset_load_t) == 16);
static_assert(sizeof(clap_color_t) == 4);
static_assert(sizeof(clap_track_info_t) == 280 && offsetof(clap_track_info_t, color) == 264 &&
              offsetof(clap_track_info_t, audio_channel_count) == 268 &&
              offsetof(clap_track_info_t, audio_port_type) == 272);
static_assert(sizeof(clap_project_location_element_t) == 1304 &&
              offsetof(clap_project_location_element_t, id) == 20 &&
              offsetof(clap_project_location_element_t, name) == 1044 &&
              offsetof(clap_project_location_element_t, color) == 1300);
