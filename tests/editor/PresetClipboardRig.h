// Two instances of the plug-in behind the CLAP adapter, driven by the host library through the plug-in's
// ABI, each with its editor open in a host window of the window system under test: "Copy" in one editor and
// "Paste" in the other carry the whole preset through the system's clipboard.
#pragma once

#include "clap/ClapPluginAdapter.h"
#include "clap/ClapPluginEditor.h"
#include "editor/GenericPluginInterface.h"
#include "gui/View.h"
#include "product/LumenorInstanceFactory.h"
#include "product/LumenorPlugin.h"
#include "tools/claphost/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace editortest {

class EditorInstance {
public:
    EditorInstance(std::uintptr_t parent, const char* api) : host_([] {
        claphost::Host::Config config;
        config.extensions = claphost::Host::kAllExtensions | claphost::Host::kEditorExtensions;
        return config;
    }()) {
        descriptor_.clap_version = CLAP_VERSION_1_2_5;
        descriptor_.id = "test";
        adapter_ = new ClapPluginAdapter(host_.clapHost(), &descriptor_, factory_);
        plugin_ = adapter_->clapPlugin();
        host_.bind(plugin_);
        if (!plugin_->init(plugin_)) return;
        gui_ = static_cast<const clap_plugin_gui_t*>(plugin_->get_extension(plugin_, CLAP_EXT_GUI));
        if (!gui_) return;
        clap_window_t window{api, {}};
        if (std::strcmp(api, CLAP_WINDOW_API_X11) == 0)
            window.x11 = static_cast<unsigned long>(parent);
        else
            window.win32 = reinterpret_cast<void*>(parent);
        opened_ = gui_->create(plugin_, api, false) && gui_->set_scale(plugin_, 1.0) &&
                  gui_->set_parent(plugin_, &window) && gui_->show(plugin_);
    }
    ~EditorInstance() {
        if (gui_) gui_->destroy(plugin_);
        host_.unbind();
        plugin_->destroy(plugin_);
    }
    EditorInstance(const EditorInstance&) = delete;
    EditorInstance& operator=(const EditorInstance&) = delete;

    bool opened() const { return opened_; }
    claphost::Host& host() { return host_; }
    LumenorPlugin& model() { return *static_cast<LumenorPlugin*>(adapter_->model()); }
    GenericPluginInterface& editor() {
        return *static_cast<GenericPluginInterface*>(adapter_->editor()->view());
    }
    // The editor's context menu of the preset display as it opens now.
    gui::Menu presetContextMenu() {
        std::lock_guard guard(editor().lock());
        return editor().presetContextMenu();
    }

private:
    claphost::Host host_;
    LumenorInstanceFactory factory_;
    clap_plugin_descriptor_t descriptor_{};
    ClapPluginAdapter* adapter_ = nullptr;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_gui_t* gui_ = nullptr;
    bool opened_ = false;
};

inline const gui::MenuItem* menuItem(const gui::Menu& menu, const std::string& title) {
    const auto found = std::find_if(menu.begin(), menu.end(), [&](const gui::MenuItem& i) { return i.title == title; });
    return found == menu.end() ? nullptr : &*found;
}

// Opens two editors in `parentA` and `parentB`; `pumpWindows` runs the window system's messages for a while
// (the hosts run their own timers and descriptors).
inline void expectAPresetCopiedInOneEditorPastesIntoTheOther(std::uintptr_t parentA, std::uintptr_t parentB,
                                                             const char* api,
                                                             const std::function<void(double)>& pumpWindows) {
    EditorInstance a(parentA, api), b(parentB, api);
    ASSERT_TRUE(a.opened());
    ASSERT_TRUE(b.opened());
    const auto pump = [&](double seconds) {
        pumpWindows(seconds / 2);
        a.host().pumpEvents(seconds / 4);
        b.host().pumpEvents(seconds / 4);
    };
    pump(0.2);

    // Some text that is no preset: B's Paste is off.
    a.editor().host()->writeClipboard("Filter 1 Freq = 440 Hz");
    const gui::Menu before = b.presetContextMenu();
    const gui::MenuItem* refused = menuItem(before, "Paste");
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->enabled) << "a text that is no preset offered for pasting";

    // A's sound moves away from the defaults, one parameter of each kind.
    LumenorPlugin& ma = a.model();
    const FilterParameterSet& filter = *ma.filters.typedSet(1);
    const int edited[] = {ma.mix.id(), ma.routing.id(), filter.freq.id(), filter.peak.id(), filter.slope.id(),
                          filter.delay.id(), ma.outputGain.id()};
    for (int index : edited) {
        const AbstractPluginParameter& p = *ma.parameter(index);
        const float value = p.minimum() + 0.3f * (p.maximum() - p.minimum());
        ma.setParameterValue(index, p.isStepped() ? std::round(value) : value, 0);
        ASSERT_NE(ma.parameterValue(index), b.model().parameterValue(index)) << p.name();
    }
    {
        std::lock_guard guard(a.editor().lock());
        a.editor().copyPreset();
    }
    pump(0.1);

    const gui::Menu menu = b.presetContextMenu();
    const gui::MenuItem* paste = menuItem(menu, "Paste");
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->enabled) << "B does not take A's preset from the clipboard";
    {
        std::lock_guard guard(b.editor().lock());
        paste->action();
    }
    pump(0.1);
    for (int index = 0; index < ma.parameterCount(); ++index)
        EXPECT_EQ(b.model().parameterValue(index), ma.parameterValue(index)) << ma.parameter(index)->name();
    EXPECT_FALSE(b.editor().hasModal()) << "B reported an error";
}

} // namespace editortest
