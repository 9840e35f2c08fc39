// What the Win32 editor-window tests share: a view that draws a pattern no two neighbouring pixels share
// and records its input, and a rig that opens an editor window for it inside a stand-in host window and
// talks to that window through its messages, as the system would.
#pragma once

#include "gui/EditorWindow.h"
#include "gui/windows/Win32WindowClass.h"
#include "tools/claphost/windows/HostWindow.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace guitest {

class RecordingView : public gui::View {
public:
    enum class Kind { Down, Up, Move, Wheel, Exit, Key, Drop, Cancel, FocusLost };
    struct Input {
        Kind kind;
        gui::MouseEvent mouse;
        gui::WheelEvent wheel;
        gui::KeyEvent key;
        std::string path;
    };

    explicit RecordingView(gui::Size size) : size_(size) {}

    // Before any change, a different colour for every pixel of a 256 × 256 tile: a shifted or mirrored copy
    // cannot match.
    static std::uint32_t pattern(int x, int y) {
        return 0xFF000000u | std::uint32_t(x & 255) << 16 | std::uint32_t(y & 255) << 8 |
               std::uint32_t((x * 7 + y * 3) & 255);
    }

    std::recursive_mutex& lock() override { return mutex_; }
    gui::Size size() const override { return size_; }
    void resize(gui::Size size) {
        std::lock_guard guard(mutex_);
        size_ = size;
    }
    bool update(double) override { return false; }
    gui::PixelRect render(gui::PixelBuffer& target, float) override {
        const gui::PixelRect area = dirty_ ? target.bounds() : changed_.intersection(target.bounds());
        dirty_ = false;
        changed_ = {};
        for (int y = area.y; y < area.bottom(); ++y)
            for (int x = area.x; x < area.right(); ++x)
                target.row(y)[x] = pattern(x, y) ^ mask_;
        if (!area.isEmpty()) drawn_ = target;
        return area;
    }
    void invalidateAll() override { dirty_ = true; }
    // The next render draws `area` (device pixels) again with the pattern's colours inverted.
    void change(gui::PixelRect area) {
        std::lock_guard guard(mutex_);
        changed_ = area;
        mask_ ^= 0x00FFFFFFu;
    }
    gui::PixelBuffer drawn() {
        std::lock_guard guard(mutex_);
        return drawn_;
    }

    void mouseDown(const gui::MouseEvent& e) override { record({Kind::Down, e, {}, {}, {}}); }
    void mouseUp(const gui::MouseEvent& e) override { record({Kind::Up, e, {}, {}, {}}); }
    void mouseMove(const gui::MouseEvent& e) override { record({Kind::Move, e, {}, {}, {}}); }
    void mouseWheel(const gui::WheelEvent& e) override { record({Kind::Wheel, {}, e, {}, {}}); }
    void mouseExit() override { record({Kind::Exit, {}, {}, {}, {}}); }
    bool key(const gui::KeyEvent& e) override {
        record({Kind::Key, {}, {}, e, {}});
        return usesKeys;
    }
    void dropFile(const std::string& path, gui::Point position) override {
        record({Kind::Drop, {position, 0, gui::MouseButton::Left}, {}, {}, path});
    }
    void cancelMode() override { record({Kind::Cancel, {}, {}, {}, {}}); }
    void focusLost() override { record({Kind::FocusLost, {}, {}, {}, {}}); }

    // The inputs received, without the pointer-left notices of the real mouse, which tests do not steer.
    std::vector<Input> inputs() const {
        std::vector<Input> result;
        for (const Input& input : inputs_)
            if (input.kind != Kind::Exit && input.kind != Kind::FocusLost) result.push_back(input);
        return result;
    }
    void clearInputs() { inputs_.clear(); }

    bool usesKeys = true;

private:
    void record(const Input& input) { inputs_.push_back(input); }

    std::recursive_mutex mutex_;
    gui::Size size_;
    bool dirty_ = true;
    gui::PixelRect changed_;
    std::uint32_t mask_ = 0;
    gui::PixelBuffer drawn_;
    std::vector<Input> inputs_;
};

class EditorWindowRig : public ::testing::Test {
protected:
    std::unique_ptr<gui::EditorWindow> open(float scale = 1.0f, int graphicsAcceleration = 0) {
        gui::EditorWindowOptions options;
        options.parent = host.handle();
        options.size = view.size();
        options.scale = scale;
        options.graphicsAcceleration = graphicsAcceleration;
        return gui::EditorWindow::create(view, options);
    }
    HWND hostWindow() const { return reinterpret_cast<HWND>(host.handle()); }
    HWND editorWindow() const {
        return FindWindowExW(hostWindow(), nullptr, gui::win32::kWindowClassName, nullptr);
    }
    LPARAM at(int x, int y) const { return MAKELPARAM(x, y); }
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(editorWindow(), message, wParam, lParam);
    }
    bool drewOnce(const gui::EditorWindow& window) {
        return host.pumpUntil([&] { return window.framesDrawn() > 0; }, 5.0);
    }
    static bool classRegistered() {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        return GetClassInfoExW(gui::win32::moduleInstance(), gui::win32::kWindowClassName, &info) != FALSE;
    }

    claphost::HostWindow host{320, 240};
    RecordingView view{{120.0f, 80.0f}};
};

} // namespace guitest
