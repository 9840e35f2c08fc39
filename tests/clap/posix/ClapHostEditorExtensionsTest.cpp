// The host library's editor extensions as a plug-in meets them: gui requests recorded and answered as
// configured, descriptors registered and pumped to the plug-in's on_fd alongside its timers, and the
// context-menu calls recorded with their targets.
#include "tools/claphost/Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// A plug-in record with only what the event loop calls: on_fd and on_timer, each recording its calls.
struct FdPlugin {
    // The plug-in record; its plugin_data points back at this object, so the static callbacks can
    // find it.
    clap_plugin_t plugin{};
    clap_plugin_posix_fd_support_t fdSupport{};
    clap_plugin_timer_support_t timerSupport{};
    // Each on_fd call, stored as its descriptor and flags in call order.
    std::vector<std::pair<int, clap_posix_fd_flags_t>> fdCalls;
    int timerCalls = 0;
    // Drains the pipe as an editor drains its connection, so the descriptor does not stay ready.
    bool drain = true;

    // The callbacks are captureless lambdas, as C function pointers require, and reach this object
    // through plugin_data, so the object must stay at its address while a host is bound to it.
    FdPlugin() {
        plugin.plugin_data = this;
        plugin.on_main_thread = [](const clap_plugin_t*) {};
        // Only the fd and timer extensions are answered; any other id gets null.
        plugin.get_extension = [](const clap_plugin_t* p, const char* id) -> const void* {
            auto* self = static_cast<FdPlugin*>(p->plugin_data);
            if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &self->fdSupport;
            if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self->timerSupport;
            return nullptr;
        };
        fdSupport.on_fd = [](const clap_plugin_t* p, int fd, clap_posix_fd_flags_t flags) {
            auto* self = static_cast<FdPlugin*>(p->plugin_data);
            self->fdCalls.emplace_back(fd, flags);
            // Reads at most 64 bytes per call, which is enough for the single bytes the tests
            // write; the read's result is discarded.
            char buffer[64];
            if (self->drain) (void)!read(fd, buffer, sizeof buffer);
        };
        timerSupport.on_timer = [](const clap_plugin_t* p, clap_id) {
            ++static_cast<FdPlugin*>(p->plugin_data)->timerCalls;
        };
    }
};

// Fetches a host extension table through the record's get_extension, as a plug-in would, and casts
// it to the expected table type; the result is null when the host does not offer that extension.
template <class Table> const Table* hostExtension(const claphost::Host& host, const char* id) {
    const clap_host_t* record = host.clapHost();
    return static_cast<const Table*>(record->get_extension(record, id));
}

TEST(ClapHostEditorExtensions, GuiRequestsAreRecordedAndResizeAnsweredAsConfigured) {
    // Runs once with resizing accepted and once with it refused: only request_resize's answer
    // follows the setting, and the request is recorded either way.
    for (bool accept : {true, false}) {
        claphost::Host::Config config;
        config.extensions = claphost::Host::kEditorExtensions;
        config.acceptResize = accept;
        claphost::Host host(config);
        const auto* gui = hostExtension<clap_host_gui_t>(host, CLAP_EXT_GUI);
        ASSERT_TRUE(gui);
        const clap_host_t* record = host.clapHost();
        EXPECT_EQ(gui->request_resize(record, 640, 480), accept);
        EXPECT_TRUE(gui->request_show(record));
        EXPECT_TRUE(gui->request_hide(record));
        gui->resize_hints_changed(record);
        gui->closed(record, true);
        gui->closed(record, false);
        // Exactly one resize request of 640 by 480 is recorded in both passes.
        EXPECT_EQ(host.resizeRequests(), (std::vector<claphost::Host::ResizeRequest>{{640, 480}}));
        EXPECT_EQ(host.requestShowCount(), 1u);
        EXPECT_EQ(host.requestHideCount(), 1u);
        EXPECT_EQ(host.resizeHintsChangedCount(), 1u);
        // The argument to closed is kept for each call: true, then false.
        EXPECT_EQ(host.closedCalls(), (std::vector<bool>{true, false}));
        // calls() logs every host callback by extension and function name, in call order.
        EXPECT_EQ(host.calls(),
                  (std::vector<std::string>{"gui.request_resize", "gui.request_show", "gui.request_hide",
                                            "gui.resize_hints_changed", "gui.closed", "gui.closed"}));
        EXPECT_EQ(host.threadViolationCount(), 0u);
    }
}

TEST(ClapHostEditorExtensions, PumpCallsOnFdForReadyDescriptorsOnlyWhileRegistered) {
    claphost::Host::Config config;
    config.extensions = claphost::Host::kEditorExtensions | claphost::Host::TimerSupport;
    claphost::Host host(config);
    FdPlugin fake;
    // Binding hands the host the plug-in record whose on_fd the pump calls.
    host.bind(&fake.plugin);
    const auto* fds = hostExtension<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
    ASSERT_TRUE(fds);
    const clap_host_t* record = host.clapHost();
    int pipeEnds[2];
    // A pipe gives a descriptor whose readiness the test controls by writing to the other end.
    ASSERT_EQ(pipe(pipeEnds), 0);

    EXPECT_TRUE(fds->register_fd(record, pipeEnds[0], CLAP_POSIX_FD_READ));
    // A second registration of the same descriptor is refused, and only one entry remains.
    EXPECT_FALSE(fds->register_fd(record, pipeEnds[0], CLAP_POSIX_FD_READ)) << "registered twice";
    EXPECT_EQ(host.registeredFds(),
              (std::vector<claphost::Host::FdRegistration>{{pipeEnds[0], CLAP_POSIX_FD_READ}}));
    // A zero timeout makes each pump a poll that does not wait; its count is zero while the pipe
    // is empty.
    EXPECT_EQ(host.pumpEvents(0.0), 0u) << "nothing to read yet";

    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    EXPECT_EQ(host.pumpEvents(0.0), 1u);
    ASSERT_EQ(fake.fdCalls.size(), 1u);
    EXPECT_EQ(fake.fdCalls[0].first, pipeEnds[0]);
    EXPECT_EQ(fake.fdCalls[0].second, CLAP_POSIX_FD_READ);
    // Without the read in on_fd, the byte would stay in the pipe and the descriptor would still be
    // ready for this pump.
    EXPECT_EQ(host.pumpEvents(0.0), 0u) << "the plug-in drained it";

    EXPECT_TRUE(fds->modify_fd(record, pipeEnds[0], CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR));
    // After unregistering, a byte written to the pipe no longer reaches the plug-in.
    EXPECT_TRUE(fds->unregister_fd(record, pipeEnds[0]));
    ASSERT_EQ(write(pipeEnds[1], "y", 1), 1);
    EXPECT_EQ(host.pumpEvents(0.0), 0u) << "unregistered";
    EXPECT_FALSE(fds->unregister_fd(record, pipeEnds[0]));
    EXPECT_FALSE(fds->modify_fd(record, pipeEnds[0], CLAP_POSIX_FD_READ));
    // Three matches the three refused calls above: the duplicate register, the second unregister
    // and the late modify.
    EXPECT_EQ(host.unknownFdCount(), 3u);
    EXPECT_TRUE(host.registeredFds().empty());
    EXPECT_EQ(host.threadViolationCount(), 0u);
    // Unbinds before the pipe is closed and before fake goes out of scope.
    host.unbind();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(ClapHostEditorExtensions, PumpKeepsFiringTimersWhileItWaits) {
    claphost::Host::Config config;
    config.extensions = claphost::Host::kEditorExtensions | claphost::Host::TimerSupport;
    claphost::Host host(config);
    FdPlugin fake;
    host.bind(&fake.plugin);
    const auto* timers = hostExtension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
    clap_id id = CLAP_INVALID_ID;
    // A 10 ms timer; register_timer stores the id it assigns in id.
    ASSERT_TRUE(timers->register_timer(host.clapHost(), 10, &id));
    // Short pumps, as a host's loop runs them, until the timer fired a few times (or a generous bound).
    for (int i = 0; i < 1000 && fake.timerCalls < 3; ++i)
        host.pumpEvents(0.01);
    EXPECT_GE(fake.timerCalls, 3);
    host.unbind();
}

TEST(ClapHostEditorExtensions, ContextMenuCallsAreRecordedWithTheirTargets) {
    claphost::Host::Config config;
    config.extensions = claphost::Host::ContextMenu;
    claphost::Host host(config);
    const auto* menu = hostExtension<clap_host_context_menu_t>(host, CLAP_EXT_CONTEXT_MENU);
    ASSERT_TRUE(menu);
    const clap_host_t* record = host.clapHost();
    const clap_context_menu_target_t param{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 42};
    // A zeroed builder, with which the host's populate is expected to succeed.
    clap_context_menu_builder_t builder{};
    EXPECT_TRUE(menu->populate(record, &param, &builder));
    EXPECT_TRUE(menu->perform(record, &param, 7));
    EXPECT_TRUE(menu->can_popup(record));
    // With a null target, the recorded popup carries CLAP_INVALID_ID as its target id.
    EXPECT_TRUE(menu->popup(record, nullptr, 1, 300, 200));

    const auto calls = host.contextMenuCalls();
    ASSERT_EQ(calls.size(), 4u);
    const std::string names[] = {"populate", "perform", "can_popup", "popup"};
    // The four calls come back in the order they were made.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].call, names[i]);
    EXPECT_EQ(calls[0].targetKind, CLAP_CONTEXT_MENU_TARGET_KIND_PARAM);
    EXPECT_EQ(calls[0].targetId, 42u);
    EXPECT_EQ(calls[1].actionId, 7u);
    EXPECT_EQ(calls[3].targetId, CLAP_INVALID_ID) << "a popup without a target";
    EXPECT_EQ(calls[3].screen, 1);
    EXPECT_EQ(calls[3].x, 300);
    EXPECT_EQ(calls[3].y, 200);
}

} // namespace
