// The editor's first picture as a window system shows it, against the checked picture of the defaults:
// both window systems must put exactly what the canvas drew on the screen.
#pragma once

#include "editor/LumenorInterface.h"
#include "gui/EditorWindow.h"
#include "gui/ImageFile.h"
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace editortest {

// Opens the editor in `parent`, lets `pump` run the window system, and compares `capture` (0x??RRGGBB rows)
// with the defaults' picture.
inline void expectWindowShowsTheDefaultsPicture(
    std::uintptr_t parent, const std::function<void(double)>& pump,
    const std::function<std::vector<std::uint32_t>(int&, int&)>& capture) {
    LumenorPlugin model;
    // The settings are shared by every instance of the process: this picture is of the normal size.
    model.settings().layout.assign(0);
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    gui::EditorWindowOptions options;
    options.parent = parent;
    options.size = editor.size();
    options.scale = 1.0f;
    options.graphicsAcceleration = 0;
    std::unique_ptr<gui::EditorWindow> window = gui::EditorWindow::create(editor, options);
    ASSERT_TRUE(window);
    {
        std::lock_guard guard(editor.lock());
        editor.setHost(&window->host());
    }
    pump(0.3);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = capture(width, height);
    const std::optional<gui::PixelBuffer> expected =
        gui::readPng(std::string(LUMENOR_SOURCE_ROOT) + "/tests/golden/editor-defaults.png");
    ASSERT_TRUE(expected);
    ASSERT_GE(width, expected->width());
    ASSERT_GE(height, expected->height());
    int differing = 0;
    for (int y = 0; y < expected->height(); ++y)
        for (int x = 0; x < expected->width(); ++x) {
            const std::uint32_t on = shown[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFFu;
            const std::uint32_t drawn = expected->pixel(x, y) & 0xFFFFFFu; // opaque: premultiplied = straight
            differing += on != drawn;
        }
    EXPECT_EQ(differing, 0) << "the window shows other pixels than the editor drew";
    window.reset();
    std::lock_guard guard(editor.lock());
    editor.setHost(nullptr);
}

} // namespace editortest
