// A window host for an editor under test: a screen of a chosen size, a clipboard of its own, and the
// host's answers to resize requests, recorded with the thread that asked.
#pragma once

#include "editor/EditorView.h"
#include "gui/View.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace editortest {

class FakeViewHost : public gui::ViewHost, public EditorHostRequests {
public:
    // gui::ViewHost.
    void wake() override {}
    float scale() const override { return 1.0f; }
    void setMouseCapture(bool) override {}
    void takeKeyboardFocus() override {}
    void setCursor(Cursor) override {}
    std::unique_ptr<gui::PopupWindow> openPopup(gui::View&, const gui::Rect&) override { return nullptr; }
    void writeClipboard(const std::string& text) override { clipboard = text; }
    std::optional<std::string> readClipboard() override { return clipboard; }
    gui::Rect screenArea() const override { return screen; }
    double doubleClickTime() const override { return 0.4; }

    // EditorHostRequests.
    bool requestResize(gui::Size size) override {
        asked.push_back(size);
        askedOn.push_back(std::this_thread::get_id());
        return agree;
    }
    bool showParameterContextMenu(int, gui::Point) override { return false; }

    gui::Rect screen{0.0f, 0.0f, 1920.0f, 1080.0f};
    std::optional<std::string> clipboard;
    bool agree = true;
    std::vector<gui::Size> asked;
    std::vector<std::thread::id> askedOn;
};

} // namespace editortest
