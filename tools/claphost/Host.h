// A configurable CLAP host record for one plug-in instance: it answers the host extensions it is told to
// offer (or none at all), counts and records every callback the plug-in makes, and delivers requested
// main-thread callbacks and registered timers when its owner pumps them. For editors it also offers the
// gui, posix-fd-support and context-menu extensions (on request) and pumps the registered descriptors as a
// host's event loop would. The thread that constructs the Host is its main thread; the thread inside
// PluginInstance::process is its audio thread.
#pragma once

#include "clap/abi/Extensions.h"
#include "clap/abi/Gui.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace claphost {

class Host {
public:
    // The host extensions a Host may offer; combine them as a bit set.
    enum Extension : uint32_t {
        Params = 1u << 0,
        State = 1u << 1,
        ThreadCheck = 1u << 2,
        TimerSupport = 1u << 3,
        Latency = 1u << 4,
        PresetLoad = 1u << 5,
        Gui = 1u << 6,
        PosixFdSupport = 1u << 7,
        ContextMenu = 1u << 8,
    };
    static constexpr uint32_t kNoExtensions = 0;
    static constexpr uint32_t kAllExtensions =
        Params | State | ThreadCheck | TimerSupport | Latency | PresetLoad;
    // Offered only when asked for: a plug-in that finds them prepares its editor, which the tests without
    // a display must not meet.
    static constexpr uint32_t kEditorExtensions = Gui | PosixFdSupport | ContextMenu;

    struct Config {
        std::string name = "Lumenor host";
        std::string vendor = "Quorvane";
        std::string url = "https://www.quorvane.com";
        std::string version = "1.0";
        clap_version_t clapVersion = CLAP_VERSION_1_2_5;
        uint32_t extensions = kAllExtensions;
        // What gui.request_resize answers.
        bool acceptResize = true;
    };

    // One report of the preset-load extension: loaded, or on_error with its message.
    struct PresetReport {
        bool loaded;
        uint32_t locationKind;
        std::string location;
        bool hasLoadKey;
        int32_t osError;
        std::string message;
    };

    struct Timer {
        clap_id id;
        uint32_t periodMs;
    };

    struct ResizeRequest {
        uint32_t width;
        uint32_t height;
        friend bool operator==(const ResizeRequest&, const ResizeRequest&) = default;
    };

    struct FdRegistration {
        int fd;
        clap_posix_fd_flags_t flags;
        friend bool operator==(const FdRegistration&, const FdRegistration&) = default;
    };

    // One call of the context-menu extension: "populate", "perform", "can_popup" or "popup", with the
    // target it named (none for can_popup), the action of perform and the place of popup.
    struct ContextMenuCall {
        std::string call;
        uint32_t targetKind = 0;
        clap_id targetId = CLAP_INVALID_ID;
        clap_id actionId = CLAP_INVALID_ID;
        int32_t screen = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    Host();
    explicit Host(Config config);
    virtual ~Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The record to hand to create_plugin; valid for the lifetime of the Host. Any thread.
    const clap_host_t* clapHost() const { return &host_; }
    const Config& config() const { return config_; }

    // The plug-in that main-thread callbacks and timers go to; PluginInstance binds itself. Main thread.
    void bind(const clap_plugin_t* plugin) { plugin_ = plugin; }
    void unbind() { plugin_ = nullptr; }

    // Calls the plug-in's on_main_thread if it asked for a callback since the last pump; answers whether
    // it did. Main thread.
    bool pumpMainThread();
    // Calls the plug-in's on_timer once for every registered timer (whatever their periods); answers the
    // number of calls. Main thread.
    uint32_t fireTimers();
    // The host's event loop for `seconds` (0: one pass that does not wait): delivers requested main-thread
    // callbacks, calls the plug-in's on_fd for every registered descriptor that is ready, and each timer
    // whenever its period has passed. Answers the number of on_fd calls. Main thread.
    uint32_t pumpEvents(double seconds);

    // Marks the calling thread as the audio thread while a process call runs. Audio thread.
    void enterAudioThread();
    void leaveAudioThread();

    // Observations; read them on the main thread while the plug-in is idle.
    std::vector<std::string> queriedExtensions() const;
    std::vector<uint32_t> rescanFlags() const;
    uint32_t rescanCount(uint32_t anyOfFlags) const;
    uint32_t clearCount() const { return clearCount_.load(); }
    uint32_t requestFlushCount() const { return requestFlushCount_.load(); }
    uint32_t markDirtyCount() const { return markDirtyCount_.load(); }
    uint32_t latencyChangedCount() const { return latencyChangedCount_.load(); }
    uint32_t requestCallbackCount() const { return requestCallbackCount_.load(); }
    uint32_t requestRestartCount() const { return requestRestartCount_.load(); }
    uint32_t requestProcessCount() const { return requestProcessCount_.load(); }
    std::vector<Timer> timers() const;
    std::vector<PresetReport> presetReports() const;
    // The editor's requests: gui.request_resize sizes, and the descriptors registered now.
    std::vector<ResizeRequest> resizeRequests() const;
    std::vector<FdRegistration> registeredFds() const;
    std::vector<ContextMenuCall> contextMenuCalls() const;
    // was_destroyed of every gui.closed call.
    std::vector<bool> closedCalls() const;
    uint32_t requestShowCount() const { return requestShowCount_.load(); }
    uint32_t requestHideCount() const { return requestHideCount_.load(); }
    uint32_t resizeHintsChangedCount() const { return resizeHintsChangedCount_.load(); }
    // The callbacks that tell the host about presets, values and the project, in the order they came:
    // "preset-load.loaded", "preset-load.on_error", "params.rescan", "params.request_flush",
    // "state.mark_dirty", and the editor's: "gui.request_resize", "gui.request_show", "gui.request_hide",
    // "gui.closed", "gui.resize_hints_changed", "posix-fd.register_fd", "posix-fd.modify_fd",
    // "posix-fd.unregister_fd".
    std::vector<std::string> calls() const;
    void clearCalls();
    // Callbacks made on a thread the standard forbids for them (main-thread-only calls off the main
    // thread, request_flush on the audio thread), timer ids unregistered that were never registered, and
    // descriptors registered twice or modified or unregistered without being registered.
    uint32_t threadViolationCount() const { return threadViolations_.load(); }
    uint32_t unknownTimerCount() const { return unknownTimers_.load(); }
    uint32_t unknownFdCount() const { return unknownFds_.load(); }

private:
    static Host& from(const clap_host_t* host) { return *static_cast<Host*>(host->host_data); }
    static const void* getExtension(const clap_host_t* host, const char* extensionId);
    static void requestRestart(const clap_host_t* host);
    static void requestProcess(const clap_host_t* host);
    static void requestCallback(const clap_host_t* host);
    static void paramsRescan(const clap_host_t* host, uint32_t flags);
    static void paramsClear(const clap_host_t* host, clap_id paramId, uint32_t flags);
    static void paramsRequestFlush(const clap_host_t* host);
    static void stateMarkDirty(const clap_host_t* host);
    static void latencyChanged(const clap_host_t* host);
    static void presetLoadError(const clap_host_t* host, uint32_t kind, const char* location,
                                const char* loadKey, int32_t osError, const char* message);
    static void presetLoaded(const clap_host_t* host, uint32_t kind, const char* location,
                             const char* loadKey);
    static bool isMainThread(const clap_host_t* host);
    static bool isAudioThread(const clap_host_t* host);
    static bool registerTimer(const clap_host_t* host, uint32_t periodMs, clap_id* timerId);
    static bool unregisterTimer(const clap_host_t* host, clap_id timerId);
    static void guiResizeHintsChanged(const clap_host_t* host);
    static bool guiRequestResize(const clap_host_t* host, uint32_t width, uint32_t height);
    static bool guiRequestShow(const clap_host_t* host);
    static bool guiRequestHide(const clap_host_t* host);
    static void guiClosed(const clap_host_t* host, bool wasDestroyed);
    static bool registerFd(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    static bool modifyFd(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    static bool unregisterFd(const clap_host_t* host, int fd);
    static bool menuPopulate(const clap_host_t* host, const clap_context_menu_target_t* target,
                             const clap_context_menu_builder_t* builder);
    static bool menuPerform(const clap_host_t* host, const clap_context_menu_target_t* target,
                            clap_id action);
    static bool menuCanPopup(const clap_host_t* host);
    static bool menuPopup(const clap_host_t* host, const clap_context_menu_target_t* target, int32_t screen,
                          int32_t x, int32_t y);
    void recordCall(const char* call);
    void recordMenuCall(ContextMenuCall call, const clap_context_menu_target_t* target);
    // Under the lock: the registration of a descriptor, or the end (counted as unknown).
    std::vector<FdRegistration>::iterator registeredFd(int fd);
    // Calls on_fd for each ready descriptor, waiting at most `timeoutMs`; answers the number of calls.
    uint32_t pollFds(int timeoutMs);
    // Fires the timers whose period has passed at `now`; answers the time until the next one is due.
    std::chrono::steady_clock::duration fireDueTimers(std::chrono::steady_clock::time_point now);

    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
    bool onAudioThread() const { return std::this_thread::get_id() == audioThread_.load(); }
    void expectMainThread();

    Config config_;
    clap_host_t host_{};
    std::thread::id mainThread_;
    std::atomic<std::thread::id> audioThread_{};
    const clap_plugin_t* plugin_ = nullptr;

    mutable std::mutex mutex_; // guards the lists below; callers of the host extensions may be anywhere
    std::vector<std::string> queried_;
    std::vector<uint32_t> rescans_;
    std::vector<Timer> timers_;
    std::vector<PresetReport> presetReports_;
    std::vector<std::string> calls_;
    std::vector<ResizeRequest> resizeRequests_;
    std::vector<FdRegistration> fds_;
    std::vector<ContextMenuCall> menuCalls_;
    std::vector<bool> closedCalls_;
    clap_id nextTimerId_ = 0;
    // Main thread only: when each timer last fired in pumpEvents.
    std::map<clap_id, std::chrono::steady_clock::time_point> timerFired_;

    std::atomic<bool> callbackRequested_{false};
    std::atomic<uint32_t> clearCount_{0}, requestFlushCount_{0}, markDirtyCount_{0}, latencyChangedCount_{0};
    std::atomic<uint32_t> requestCallbackCount_{0}, requestRestartCount_{0}, requestProcessCount_{0};
    std::atomic<uint32_t> requestShowCount_{0}, requestHideCount_{0}, resizeHintsChangedCount_{0};
    std::atomic<uint32_t> threadViolations_{0}, unknownTimers_{0}, unknownFds_{0};
};

} // namespace claphost
