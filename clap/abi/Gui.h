// CLAP ABI: both sides of the editor extensions (gui, posix-fd-support, context-menu) and the window record
// they exchange. The extension ids live in Extensions.h.
#pragma once

#include "clap/abi/Extensions.h"

#include <cstddef>

// Values for clap_window::api and for the api argument of is_api_supported and create; the string
// chosen decides which member of the clap_window union holds the handle.
inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";

extern "C" {

// A window handle tagged by api: a win32 window is read from the win32 member and an x11 window
// from the x11 member. ptr is the same storage seen as a plain pointer.
typedef struct clap_window {
    const char* api;
    union {
        void* cocoa;
        // On 64-bit Linux unsigned long is 8 bytes, so every member of the union fills the same 8
        // bytes after api; the static_assert at the end checks this as offset 8 and size 16.
        unsigned long x11;
        void* win32;
        void* ptr;
    };
} clap_window_t;

// The three bools pack into bytes 0 to 2, so aspect_ratio_width starts at 4 and the record is 12
// bytes.
typedef struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

// Fifteen 8-byte function pointers make 120 bytes; set_parent is the eleventh (offset 80) and hide
// the fifteenth (offset 112). Moving any entry shifts every later slot that hosts call through.
typedef struct clap_plugin_gui {
    bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*set_scale)(const clap_plugin_t* plugin, double scale);
    bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const clap_plugin_t* plugin);
    bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool (*show)(const clap_plugin_t* plugin);
    bool (*hide)(const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui {
    void (*resize_hints_changed)(const clap_host_t* host);
    bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show)(const clap_host_t* host);
    bool (*request_hide)(const clap_host_t* host);
    void (*closed)(const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

// What a file descriptor waits for (register_fd, modify_fd) or what happened to it (on_fd).
typedef uint32_t clap_posix_fd_flags_t;
// The bits combine by bitwise or: watching a descriptor for reading and for errors is 1 | 4 = 5.
enum : uint32_t {
    CLAP_POSIX_FD_READ = 1u << 0,
    CLAP_POSIX_FD_WRITE = 1u << 1,
    CLAP_POSIX_FD_ERROR = 1u << 2,
};

typedef struct clap_plugin_posix_fd_support {
    void (*on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support {
    bool (*register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

enum : uint32_t {
    CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL = 0,
    CLAP_CONTEXT_MENU_TARGET_KIND_PARAM = 1,
};

// kind says what id means. A PARAM target carries a parameter id in it; a GLOBAL target does not
// use it.
typedef struct clap_context_menu_target {
    uint32_t kind;
    clap_id id;
} clap_context_menu_target_t;

typedef uint32_t clap_context_menu_item_kind_t;
// The item_data passed with each kind points at the matching record below: an entry, a check
// entry, a title or the start of a submenu. Separators and submenu ends have no record here.
enum : uint32_t {
    CLAP_CONTEXT_MENU_ITEM_ENTRY = 0,
    CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY = 1,
    CLAP_CONTEXT_MENU_ITEM_SEPARATOR = 2,
    CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU = 3,
    CLAP_CONTEXT_MENU_ITEM_END_SUBMENU = 4,
    CLAP_CONTEXT_MENU_ITEM_TITLE = 5,
};

// label sits at 0, is_enabled at 8, then three padding bytes so that action_id lands at 12. The
// check entry fits is_checked into byte 9 of that padding, so both records stay 16 bytes.
typedef struct clap_context_menu_entry {
    const char* label;
    bool is_enabled;
    clap_id action_id;
} clap_context_menu_entry_t;

typedef struct clap_context_menu_check_entry {
    const char* label;
    bool is_enabled;
    bool is_checked;
    clap_id action_id;
} clap_context_menu_check_entry_t;

typedef struct clap_context_menu_item_title {
    const char* title;
    bool is_enabled;
} clap_context_menu_item_title_t;

typedef struct clap_context_menu_submenu {
    const char* label;
    bool is_enabled;
} clap_context_menu_submenu_t;

// ctx belongs to whoever built the menu; add_item and supports receive the builder itself so they
// can reach it. supports lets the plug-in check whether an item kind is accepted before adding it.
typedef struct clap_context_menu_builder {
    void* ctx;
    bool (*add_item)(const struct clap_context_menu_builder* builder, clap_context_menu_item_kind_t item_kind,
                     const void* item_data);
    bool (*supports)(const struct clap_context_menu_builder* builder,
                     clap_context_menu_item_kind_t item_kind);
} clap_context_menu_builder_t;

typedef struct clap_plugin_context_menu {
    bool (*populate)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
                     const clap_context_menu_builder_t* builder);
    bool (*perform)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target, clap_id action_id);
} clap_plugin_context_menu_t;

typedef struct clap_host_context_menu {
    bool (*populate)(const clap_host_t* host, const clap_context_menu_target_t* target,
                     const clap_context_menu_builder_t* builder);
    bool (*perform)(const clap_host_t* host, const clap_context_menu_target_t* target, clap_id action_id);
    // can_popup and popup let the plug-in ask the host to show its menu for a target at position
    // x, y on screen_index.
    bool (*can_popup)(const clap_host_t* host);
    bool (*popup)(const clap_host_t* host, const clap_context_menu_target_t* target, int32_t screen_index,
                  int32_t x, int32_t y);
} clap_host_context_menu_t;
}

// The host table has five pointers: request_resize is the second, at 8, and closed is the fifth,
// at 32.
static_assert(sizeof(clap_host_gui_t) == 40 && offsetof(clap_host_gui_t, request_resize) == 8 &&
              offsetof(clap_host_gui_t, closed) == 32);
static_assert(sizeof(clap_plugin_posix_fd_support_t) == 8 && sizeof(clap_host_posix_fd_support_t) == 24);
static_assert(sizeof(clap_context_menu_target_t) == 8 && offsetof(clap_context_menu_target_t, id) == 4);
static_assert(sizeof(clap_context_menu_entry_t) == 16 &&
              offsetof(clap_context_menu_entry_t, is_enabled) == 8 &&
              offsetof(clap_context_menu_entry_t, action_id) == 12);
static_assert(sizeof(clap_context_menu_check_entry_t) == 16 &&
              offsetof(clap_context_menu_check_entry_t, is_checked) == 9 &&
              offsetof(clap_context_menu_check_entry_t, action_id) == 12);
static_assert(sizeof(clap_context_menu_item_title_t) == 16 && sizeof(clap_context_menu_submenu_t) == 16);
static_assert(sizeof(clap_context_menu_builder_t) == 24 &&
              offsetof(clap_context_menu_builder_t, add_item) == 8);
static_assert(sizeof(clap_plugin_context_menu_t) == 16 && sizeof(clap_host_context_menu_t) == 32);
static_assert(sizeof(clap_window_t) == 16 && offsetof(clap_window_t, x11) == 8);
static_assert(sizeof(clap_gui_resize_hints_t) == 12 && offsetof(clap_gui_resize_hints_t, aspect_ratio_width) == 4);
static_assert(sizeof(clap_plugin_gui_t) == 120 && offsetof(clap_plugin_gui_t, set_parent) == 80 &&
              offsetof(clap_plugin_gui_t, hide) == 112);
