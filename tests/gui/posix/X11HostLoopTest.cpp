// The route a host's input takes into the editor: the window's descriptor registered through the host's
// posix-fd-support, the host's event loop calling the plug-in's on_fd when it becomes readable, and the
// plug-in pumping the window there.
#include "tests/gui/posix/X11TestSupport.h"
#include "tools/claphost/Host.h"

#include <cstring>

namespace {

using x11test::EditorRig;
using x11test::TestView;
using x11test::xdotool;

// The plug-in's side of the loop: on_fd pumps the editor window.
struct EditorPlugin {
    clap_plugin_t plugin{};
    clap_plugin_posix_fd_support_t fdSupport{};
    gui::EditorWindow* window = nullptr;
    int fdCalls = 0;

    EditorPlugin() {
        plugin.plugin_data = this;
        plugin.on_main_thread = [](const clap_plugin_t*) {};
        plugin.get_extension = [](const clap_plugin_t* p, const char* id) -> const void* {
            auto* self = static_cast<EditorPlugin*>(p->plugin_data);
            return std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0 ? &self->fdSupport : nullptr;
        };
        fdSupport.on_fd = [](const clap_plugin_t* p, int, clap_posix_fd_flags_t) {
            auto* self = static_cast<EditorPlugin*>(p->plugin_data);
            ++self->fdCalls;
            self->window->pumpEvents();
        };
    }
};

class X11HostLoop : public EditorRig {};

TEST_F(X11HostLoop, TheHostsDescriptorLoopDeliversInput) {
    claphost::Host::Config config;
    config.extensions = claphost::Host::kEditorExtensions;
    claphost::Host clapHost(config);
    EditorPlugin editor;
    clapHost.bind(&editor.plugin);
    TestView view;
    auto window = openShown(view);
    ASSERT_TRUE(window);
    editor.window = window.get();
    const clap_host_t* record = clapHost.clapHost();
    const auto* fds = static_cast<const clap_host_posix_fd_support_t*>(
        record->get_extension(record, CLAP_EXT_POSIX_FD_SUPPORT));
    ASSERT_TRUE(fds);
    ASSERT_GE(window->eventDescriptor(), 0);
    ASSERT_TRUE(fds->register_fd(record, window->eventDescriptor(), CLAP_POSIX_FD_READ));

    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(host->id()) + " 30 40 click 1"), 0);
    for (int i = 0; i < 500 && view.inputs("up").empty(); ++i)
        clapHost.pumpEvents(0.01);
    ASSERT_EQ(view.inputs("down").size(), 1u);
    EXPECT_EQ(view.inputs("down")[0].position, (gui::Point{30, 40}));
    EXPECT_GT(editor.fdCalls, 0);
    EXPECT_TRUE(fds->unregister_fd(record, window->eventDescriptor()));
    clapHost.unbind();
}

} // namespace
