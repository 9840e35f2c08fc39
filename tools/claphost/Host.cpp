// The host record, its extension tables and the bookkeeping behind every callback.
#include "tools/claphost/Host.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <poll.h>
#endif

namespace claphost {

Host::Host() : Host(Config{}) {}

// The thread that constructs the Host is taken as the main thread. host_ points into config_'s
// strings, so those pointers hold only while the strings stay unchanged. host_data lets the static
// callbacks find this object through from(host).
Host::Host(Config config) : config_(std::move(config)), mainThread_(std::this_thread::get_id()) {
    host_.clap_version = config_.clapVersion;
    host_.host_data = this;
    host_.name = config_.name.c_str();
    host_.vendor = config_.vendor.c_str();
    host_.url = config_.url.c_str();
    host_.version = config_.version.c_str();
    host_.get_extension = &Host::getExtension;
    host_.request_restart = &Host::requestRestart;
    host_.request_process = &Host::requestProcess;
    host_.request_callback = &Host::requestCallback;
}

// The extension tables are function-local statics shared by every Host. Each query is logged under
// the mutex before matching, so queries for extensions not offered are recorded too. A table is
// returned only when its bit is set in config_.extensions and its id matches exactly.
const void* Host::getExtension(const clap_host_t* host, const char* extensionId) {
    static const clap_host_params_t params = {&Host::paramsRescan, &Host::paramsClear,
                                              &Host::paramsRequestFlush};
    static const clap_host_state_t state = {&Host::stateMarkDirty};
    static const clap_host_thread_check_t threadCheck = {&Host::isMainThread, &Host::isAudioThread};
    static const clap_host_timer_support_t timerSupport = {&Host::registerTimer, &Host::unregisterTimer};
    static const clap_host_latency_t latency = {&Host::latencyChanged};
    static const clap_host_preset_load_t presetLoad = {&Host::presetLoadError, &Host::presetLoaded};
    static const clap_host_gui_t gui = {&Host::guiResizeHintsChanged, &Host::guiRequestResize,
                                        &Host::guiRequestShow, &Host::guiRequestHide, &Host::guiClosed};
    static const clap_host_posix_fd_support_t posixFd = {&Host::registerFd, &Host::modifyFd,
                                                         &Host::unregisterFd};
    static const clap_host_context_menu_t contextMenu = {&Host::menuPopulate, &Host::menuPerform,
                                                         &Host::menuCanPopup, &Host::menuPopup};
    struct Offer {
        Extension extension;
        const char* id;
        const void* table;
    };
    static const Offer offers[] = {
        {Params, CLAP_EXT_PARAMS, &params},
        {State, CLAP_EXT_STATE, &state},
        {ThreadCheck, CLAP_EXT_THREAD_CHECK, &threadCheck},
        {TimerSupport, CLAP_EXT_TIMER_SUPPORT, &timerSupport},
        {Latency, CLAP_EXT_LATENCY, &latency},
        {PresetLoad, CLAP_EXT_PRESET_LOAD, &presetLoad},
        {Gui, CLAP_EXT_GUI, &gui},
        {PosixFdSupport, CLAP_EXT_POSIX_FD_SUPPORT, &posixFd},
        {ContextMenu, CLAP_EXT_CONTEXT_MENU, &contextMenu},
    };

    // A null id returns nothing and is not logged.
    if (!extensionId) return nullptr;
    Host& self = from(host);
    {
        std::lock_guard lock(self.mutex_);
        self.queried_.emplace_back(extensionId);
    }
    for (const Offer& offer : offers)
        if ((self.config_.extensions & offer.extension) && std::strcmp(extensionId, offer.id) == 0)
            return offer.table;
    return nullptr;
}

void Host::requestRestart(const clap_host_t* host) {
    ++from(host).requestRestartCount_;
}
void Host::requestProcess(const clap_host_t* host) {
    ++from(host).requestProcessCount_;
}

// Sets an atomic flag, so the request can come from any thread; pumpMainThread consumes it.
void Host::requestCallback(const clap_host_t* host) {
    Host& self = from(host);
    ++self.requestCallbackCount_;
    self.callbackRequested_.store(true);
}

// A violation is counted rather than raised, so a test can check for it after the plug-in's call
// returns.
void Host::expectMainThread() {
    if (!onMainThread()) ++threadViolations_;
}

void Host::paramsRescan(const clap_host_t* host, uint32_t flags) {
    Host& self = from(host);
    self.expectMainThread();
    std::lock_guard lock(self.mutex_);
    self.rescans_.push_back(flags);
    self.calls_.push_back("params.rescan");
}

// Null strings are stored as empty strings. Of the load key, only whether one was given is kept.
// The leading false marks a failure, where presetLoaded records true.
void Host::presetLoadError(const clap_host_t* host, uint32_t kind, const char* location, const char* loadKey,
                           int32_t osError, const char* message) {
    Host& self = from(host);
    self.expectMainThread();
    std::lock_guard lock(self.mutex_);
    self.presetReports_.push_back(
        {false, kind, location ? location : "", loadKey != nullptr, osError, message ? message : ""});
    self.calls_.push_back("preset-load.on_error");
}

void Host::presetLoaded(const clap_host_t* host, uint32_t kind, const char* location, const char* loadKey) {
    Host& self = from(host);
    self.expectMainThread();
    std::lock_guard lock(self.mutex_);
    self.presetReports_.push_back({true, kind, location ? location : "", loadKey != nullptr, 0, ""});
    self.calls_.push_back("preset-load.loaded");
}

std::vector<std::string> Host::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void Host::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::vector<Host::PresetReport> Host::presetReports() const {
    std::lock_guard lock(mutex_);
    return presetReports_;
}

// Only counted; unlike most callbacks it adds nothing to calls_.
void Host::paramsClear(const clap_host_t* host, clap_id, uint32_t) {
    Host& self = from(host);
    self.expectMainThread();
    ++self.clearCount_;
}

void Host::paramsRequestFlush(const clap_host_t* host) {
    Host& self = from(host);
    // Any thread but the audio thread: a plug-in that is processing delivers its events itself.
    if (self.onAudioThread()) ++self.threadViolations_;
    // Counted before the lock, since the counter does not depend on mutex_.
    ++self.requestFlushCount_;
    std::lock_guard lock(self.mutex_);
    self.calls_.push_back("params.request_flush");
}

void Host::stateMarkDirty(const clap_host_t* host) {
    Host& self = from(host);
    self.expectMainThread();
    ++self.markDirtyCount_;
    std::lock_guard lock(self.mutex_);
    self.calls_.push_back("state.mark_dirty");
}

void Host::latencyChanged(const clap_host_t* host) {
    Host& self = from(host);
    self.expectMainThread();
    ++self.latencyChangedCount_;
}

bool Host::isMainThread(const clap_host_t* host) {
    return from(host).onMainThread();
}
bool Host::isAudioThread(const clap_host_t* host) {
    return from(host).onAudioThread();
}

// Ids come from an ever-increasing counter, so an unregistered id is never handed out again. A
// null timerId is refused without recording anything.
bool Host::registerTimer(const clap_host_t* host, uint32_t periodMs, clap_id* timerId) {
    Host& self = from(host);
    self.expectMainThread();
    if (!timerId) return false;
    std::lock_guard lock(self.mutex_);
    *timerId = self.nextTimerId_++;
    self.timers_.push_back({*timerId, periodMs});
    return true;
}

bool Host::unregisterTimer(const clap_host_t* host, clap_id timerId) {
    Host& self = from(host);
    self.expectMainThread();
    std::lock_guard lock(self.mutex_);
    auto found = std::find_if(self.timers_.begin(), self.timers_.end(),
                              [timerId](const Timer& timer) { return timer.id == timerId; });
    // Unregistering an id that is not held is counted in unknownTimers_, so a double unregister
    // shows up.
    if (found == self.timers_.end()) {
        ++self.unknownTimers_;
        return false;
    }
    self.timers_.erase(found);
    return true;
}

bool Host::pumpMainThread() {
    // The short-circuit leaves the flag set while no plug-in is attached. Clearing it before
    // on_main_thread means a request made during that call is served on the next pump, not lost.
    if (!plugin_ || !callbackRequested_.exchange(false)) return false;
    plugin_->on_main_thread(plugin_);
    return true;
}

// Fires every registered timer once, whatever its period. It returns how many timers were
// registered when the call began.
uint32_t Host::fireTimers() {
    if (!plugin_) return 0;
    const auto* support = static_cast<const clap_plugin_timer_support_t*>(
        plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
    if (!support || !support->on_timer) return 0;
    // The plug-in may unregister timers from inside on_timer: walk a copy.
    std::vector<Timer> due = timers();
    for (const Timer& timer : due)
        support->on_timer(plugin_, timer.id);
    return uint32_t(due.size());
}

void Host::enterAudioThread() {
    audioThread_.store(std::this_thread::get_id());
}
void Host::leaveAudioThread() {
    // A default thread id matches no running thread, so isAudioThread is false until
    // enterAudioThread is called again.
    audioThread_.store(std::thread::id{});
}

std::vector<std::string> Host::queriedExtensions() const {
    std::lock_guard lock(mutex_);
    return queried_;
}

std::vector<uint32_t> Host::rescanFlags() const {
    std::lock_guard lock(mutex_);
    return rescans_;
}

// Counts the rescans whose flags share at least one bit with anyOfFlags; anyOfFlags of 0 always
// gives 0.
uint32_t Host::rescanCount(uint32_t anyOfFlags) const {
    std::lock_guard lock(mutex_);
    return uint32_t(std::count_if(rescans_.begin(), rescans_.end(),
                                  [anyOfFlags](uint32_t flags) { return (flags & anyOfFlags) != 0; }));
}

std::vector<Host::Timer> Host::timers() const {
    std::lock_guard lock(mutex_);
    return timers_;
}

void Host::recordCall(const char* call) {
    std::lock_guard lock(mutex_);
    calls_.emplace_back(call);
}

void Host::guiResizeHintsChanged(const clap_host_t* host) {
    Host& self = from(host);
    ++self.resizeHintsChangedCount_;
    self.recordCall("gui.resize_hints_changed");
}

// The request is kept even when config_.acceptResize refuses it.
bool Host::guiRequestResize(const clap_host_t* host, uint32_t width, uint32_t height) {
    Host& self = from(host);
    {
        std::lock_guard lock(self.mutex_);
        self.resizeRequests_.push_back({width, height});
    }
    self.recordCall("gui.request_resize");
    return self.config_.acceptResize;
}

bool Host::guiRequestShow(const clap_host_t* host) {
    Host& self = from(host);
    ++self.requestShowCount_;
    self.recordCall("gui.request_show");
    return true;
}

bool Host::guiRequestHide(const clap_host_t* host) {
    Host& self = from(host);
    ++self.requestHideCount_;
    self.recordCall("gui.request_hide");
    return true;
}

void Host::guiClosed(const clap_host_t* host, bool wasDestroyed) {
    Host& self = from(host);
    self.expectMainThread();
    {
        std::lock_guard lock(self.mutex_);
        self.closedCalls_.push_back(wasDestroyed);
    }
    self.recordCall("gui.closed");
}

// The call is logged before it is checked. A negative or already-registered fd is counted in
// unknownFds_ and refused.
bool Host::registerFd(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
    Host& self = from(host);
    self.expectMainThread();
    self.recordCall("posix-fd.register_fd");
    std::lock_guard lock(self.mutex_);
    auto found = std::find_if(self.fds_.begin(), self.fds_.end(),
                              [fd](const FdRegistration& r) { return r.fd == fd; });
    if (fd < 0 || found != self.fds_.end()) {
        ++self.unknownFds_;
        return false;
    }
    self.fds_.push_back({fd, flags});
    return true;
}

// Reads fds_ without locking, so the caller must hold mutex_, as modifyFd and unregisterFd do. A
// miss is counted in unknownFds_.
std::vector<Host::FdRegistration>::iterator Host::registeredFd(int fd) {
    auto found = std::find_if(fds_.begin(), fds_.end(), [fd](const FdRegistration& r) { return r.fd == fd; });
    if (found == fds_.end()) ++unknownFds_;
    return found;
}

bool Host::modifyFd(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
    Host& self = from(host);
    self.expectMainThread();
    self.recordCall("posix-fd.modify_fd");
    std::lock_guard lock(self.mutex_);
    const auto found = self.registeredFd(fd);
    if (found == self.fds_.end()) return false;
    found->flags = flags;
    return true;
}

bool Host::unregisterFd(const clap_host_t* host, int fd) {
    Host& self = from(host);
    self.expectMainThread();
    self.recordCall("posix-fd.unregister_fd");
    std::lock_guard lock(self.mutex_);
    const auto found = self.registeredFd(fd);
    if (found == self.fds_.end()) return false;
    self.fds_.erase(found);
    return true;
}

// The target is copied only when given; otherwise the call's target fields stay as constructed.
void Host::recordMenuCall(ContextMenuCall call, const clap_context_menu_target_t* target) {
    if (target) {
        call.targetKind = target->kind;
        call.targetId = target->id;
    }
    std::lock_guard lock(mutex_);
    menuCalls_.push_back(std::move(call));
}

bool Host::menuPopulate(const clap_host_t* host, const clap_context_menu_target_t* target,
                        const clap_context_menu_builder_t*) {
    Host& self = from(host);
    self.expectMainThread();
    self.recordMenuCall({"populate"}, target);
    return true;
}

bool Host::menuPerform(const clap_host_t* host, const clap_context_menu_target_t* target, clap_id action) {
    Host& self = from(host);
    self.expectMainThread();
    ContextMenuCall call{"perform"};
    call.actionId = action;
    self.recordMenuCall(std::move(call), target);
    return true;
}

bool Host::menuCanPopup(const clap_host_t* host) {
    Host& self = from(host);
    self.expectMainThread();
    self.recordMenuCall({"can_popup"}, nullptr);
    return true;
}

bool Host::menuPopup(const clap_host_t* host, const clap_context_menu_target_t* target, int32_t screen,
                     int32_t x, int32_t y) {
    Host& self = from(host);
    self.expectMainThread();
    ContextMenuCall call{"popup"};
    call.screen = screen;
    call.x = x;
    call.y = y;
    self.recordMenuCall(std::move(call), target);
    return true;
}

std::vector<Host::ResizeRequest> Host::resizeRequests() const {
    std::lock_guard lock(mutex_);
    return resizeRequests_;
}

std::vector<Host::FdRegistration> Host::registeredFds() const {
    std::lock_guard lock(mutex_);
    return fds_;
}

std::vector<Host::ContextMenuCall> Host::contextMenuCalls() const {
    std::lock_guard lock(mutex_);
    return menuCalls_;
}

std::vector<bool> Host::closedCalls() const {
    std::lock_guard lock(mutex_);
    return closedCalls_;
}

// The first time a timer is seen, it is stamped with now and not fired. After that it fires once
// at least its period has passed since the last firing, and a period of 0 counts as 1 ms. The
// result is the wait until the earliest next firing, capped at one hour. For example, a 10 ms
// timer last fired 4 ms ago gives 6 ms.
std::chrono::steady_clock::duration Host::fireDueTimers(std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    const auto* support = plugin_ ? static_cast<const clap_plugin_timer_support_t*>(
                                        plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT))
                                  : nullptr;
    steady_clock::duration untilNext = hours(1);
    // The plug-in may unregister timers from inside on_timer: walk a copy.
    for (const Timer& timer : timers()) {
        const auto period = milliseconds(std::max<uint32_t>(1, timer.periodMs));
        auto [fired, added] = timerFired_.try_emplace(timer.id, now);
        // The stamp moves forward even when the plug-in has no on_timer, so timers keep their
        // pace.
        if (!added && now - fired->second >= period) {
            fired->second = now;
            if (support && support->on_timer) support->on_timer(plugin_, timer.id);
        }
        untilNext = std::min(untilNext, fired->second + period - now);
    }
    return untilNext;
}

uint32_t Host::pollFds(int timeoutMs) {
#ifdef _WIN32
    (void)timeoutMs;
    return 0;
#else
    // Polls a snapshot, since on_fd may change the registrations while the loop runs. With nothing
    // registered, poll with no descriptors just waits out the timeout, which is how pumpEvents
    // sleeps.
    const std::vector<FdRegistration> registered = registeredFds();
    std::vector<pollfd> polled;
    for (const FdRegistration& r : registered) {
        short events = 0;
        if (r.flags & CLAP_POSIX_FD_READ) events |= POLLIN;
        if (r.flags & CLAP_POSIX_FD_WRITE) events |= POLLOUT;
        polled.push_back({r.fd, events, 0});
    }
    // A timeout or a poll error delivers nothing.
    if (poll(polled.data(), polled.size(), timeoutMs) <= 0 || !plugin_) return 0;
    const auto* support = static_cast<const clap_plugin_posix_fd_support_t*>(
        plugin_->get_extension(plugin_, CLAP_EXT_POSIX_FD_SUPPORT));
    uint32_t calls = 0;
    for (const pollfd& p : polled) {
        clap_posix_fd_flags_t flags = 0;
        if (p.revents & POLLIN) flags |= CLAP_POSIX_FD_READ;
        if (p.revents & POLLOUT) flags |= CLAP_POSIX_FD_WRITE;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CLAP_POSIX_FD_ERROR;
        // An earlier on_fd may have unregistered this one.
        const auto now = registeredFds();
        const bool still =
            std::any_of(now.begin(), now.end(), [&](const FdRegistration& r) { return r.fd == p.fd; });
        if (!flags || !still || !support || !support->on_fd) continue;
        support->on_fd(plugin_, p.fd, flags);
        ++calls;
    }
    return calls;
#endif
}

// Each pass serves a pending main-thread request, fires due timers, then waits in poll until the
// deadline or the next timer, whichever comes first. A pass always runs, even for 0 seconds. Only
// on_fd calls are counted.
uint32_t Host::pumpEvents(double seconds) {
    using namespace std::chrono;
    const auto deadline =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
    uint32_t calls = 0;
    for (;;) {
        pumpMainThread();
        const auto now = steady_clock::now();
        const auto untilTimer = fireDueTimers(now);
        const auto left = std::max(steady_clock::duration::zero(), std::min(deadline - now, untilTimer));
        // Rounding up turns a wait of, say, 0.4 ms into 1 ms rather than 0, so the loop does not
        // spin while a timer is almost due.
        calls += pollFds(int(ceil<milliseconds>(left).count()));
        if (steady_clock::now() >= deadline) break;
    }
    return calls;
}

} // namespace claphost
