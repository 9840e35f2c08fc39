// The built plug-in loaded through the CLAP ABI with its editor open in a stand-in host window on the
// virtual display, for tests that drive it with xdotool as a person would.
#pragma once

#include "editor/LumenorInterface.h"
#include "platform/RegistryWriter.h"
#include "platform/StandardFolders.h"
#include "product/LumenorPlugin.h"
#include "tests/clap/ClapTestSupport.h"
#include "tools/claphost/posix/HostWindow.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace editortest {

// A user setting of the product key for the test's duration (instances read them when created).
class ScopedSetting {
public:
    ScopedSetting(std::string key, int value, int restore) : key_(std::move(key)), restore_(restore) { write(value); }
    ~ScopedSetting() { write(restore_); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    void write(int value) {
        RegistryWriter(SettingSerializer::Root::CurrentUser, productRegistryKey()).serializeInt(key_, value);
    }
    std::string key_;
    int restore_;
};

inline bool xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

struct OpenEditor {
    // The editor draws in software here, so the screen can be read back.
    ScopedSetting software{"GraphicsAcceleration", 0, 1};
    claptest::LoadedPlugin plugin{[] {
        claphost::Host::Config config;
        config.extensions = claphost::Host::kAllExtensions | claphost::Host::kEditorExtensions;
        return config;
    }()};
    claphost::HostWindow window;
    const clap_plugin_gui_t* gui = nullptr;

    explicit OpenEditor(int width = 640, int height = 317) : window(width, height) {}

    bool open() {
        if (!plugin.instance || !window.valid()) return false;
        gui = plugin.instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        if (!gui) return false;
        const clap_plugin_t* p = plugin.instance->plugin();
        clap_window_t parent{CLAP_WINDOW_API_X11, {}};
        parent.x11 = window.id();
        return gui->create(p, CLAP_WINDOW_API_X11, false) && gui->set_scale(p, 1.0) && gui->set_parent(p, &parent) &&
               gui->show(p);
    }
    void pump(double seconds = 0.15) { plugin.host->pumpEvents(seconds); }
    void close() {
        if (gui) gui->destroy(plugin.instance->plugin());
    }
    ~OpenEditor() { close(); }
    // The edits that reached the host since the last call: "begin", "value <id>", "end" (with `ids`,
    // "begin <id>" and "end <id>").
    std::vector<std::string> edits(bool ids = false) {
        claphost::InputEventList none;
        claphost::OutputEventList out;
        plugin.instance->flushParams(none, out);
        std::vector<std::string> seen;
        for (uint32_t i = 0; i < out.size(); ++i) {
            if (const auto* g = out.as<clap_event_param_gesture_t>(i, CLAP_EVENT_PARAM_GESTURE_BEGIN))
                seen.push_back(ids ? "begin " + std::to_string(g->param_id) : "begin");
            if (const auto* g = out.as<clap_event_param_gesture_t>(i, CLAP_EVENT_PARAM_GESTURE_END))
                seen.push_back(ids ? "end " + std::to_string(g->param_id) : "end");
            if (const auto* v = out.as<clap_event_param_value_t>(i, CLAP_EVENT_PARAM_VALUE))
                seen.push_back("value " + std::to_string(v->param_id));
        }
        return seen;
    }
};

// Where the editor puts a parameter's control (the layout is the same in every instance).
inline gui::Point controlCentre(int parameter) {
    LumenorPlugin model;
    LumenorInterface editor(model);
    return editor.controlFor(parameter)->rectInRoot().center();
}

inline std::string at(const OpenEditor& e, gui::Point p) {
    return "mousemove --window " + std::to_string(e.window.id()) + " " + std::to_string(int(p.x)) + " " +
           std::to_string(int(p.y));
}

} // namespace editortest
