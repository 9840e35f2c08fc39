// The editor as the CLAP gui extension sees it: created without a window, given the host's window by
// set_parent (which builds the editor window and the product's editor in it), scaled and sized in physical
// pixels, and the editor's requests to the host (resize, a parameter's context menu). On X11 the window's
// input is read on the host's main thread, through the host's posix-fd-support when it has it, else on
// the plug-in's timer.
//
// Thread: main thread only (CLAP's rule for every gui function).
#pragma once

#include "clap/abi/Gui.h"
#include "editor/EditorView.h"
#include "gui/EditorWindow.h"

#include <memory>

class ClapPluginAdapter;

class ClapPluginEditor : public EditorHostRequests {
public:
    explicit ClapPluginEditor(ClapPluginAdapter& adapter);
    ~ClapPluginEditor() override;

    bool setScale(double scale);
    // The scale the editor has or will have.
    float scale() const;
    bool getSize(uint32_t& width, uint32_t& height) const;
    bool adjustSize(uint32_t& width, uint32_t& height) const;
    bool setSize(uint32_t width, uint32_t height);
    bool setParent(const clap_window_t& window);
    bool show();
    bool hide();

    // The host's main thread delivers window events and time.
    void onFileDescriptor(int fd);
    void onTimer();

    EditorView* view() const { return view_.get(); }
    gui::EditorWindow* window() const { return window_.get(); }

    // EditorHostRequests.
    bool requestResize(gui::Size size) override;
    bool showParameterContextMenu(int index, gui::Point position) override;

private:
    gui::Size logicalSize() const;
    void closeWindow();
    void pump();

    ClapPluginAdapter& adapter_;
    std::unique_ptr<EditorView> view_;
    std::unique_ptr<gui::EditorWindow> window_;
    float hostScale_ = 0.0f; // 0: the host sent none
    int registeredFd_ = -1;
};
