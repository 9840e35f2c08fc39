// Editor pictures checked by eye, kept in tests/golden/: a test draws the picture and compares it with the
// kept one (a handful of pixels may round differently; anything that shows is far more), or writes it
// anew with LUMENOR_UPDATE_GOLDEN=1 after a change that is meant to show.
#pragma once

#include "gui/ImageFile.h"
#include "tools/editorshot/EditorShot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

struct Picture {
    const char* name;
    EditorShot shot;
};

inline void expectLooksAsChecked(const Picture& picture) {
    const std::string golden = std::string(LUMENOR_SOURCE_ROOT) + "/tests/golden/";
    std::string error;
    const gui::PixelBuffer drawn = picture.shot.render(error);
    ASSERT_GT(drawn.width(), 0) << error;
    const std::string path = golden + picture.name + ".png";
    if (const char* update = std::getenv("LUMENOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(gui::writePng(drawn, path)) << path;
        return;
    }
    const std::optional<gui::PixelBuffer> expected = gui::readPng(path);
    ASSERT_TRUE(expected) << "no picture " << path << " (LUMENOR_UPDATE_GOLDEN=1 writes it)";
    gui::PixelBuffer difference;
    const gui::ImageComparison result = gui::compareImages(drawn, *expected, 2, &difference);
    ASSERT_TRUE(result.sameSize) << drawn.width() << " x " << drawn.height();
    EXPECT_LE(result.differingPixels, drawn.width() * drawn.height() / 2000)
        << result.differingPixels << " pixels differ by up to " << result.largestDifference << "; see "
        << (gui::writePng(difference, golden + picture.name + "-difference.png") ? "" : "(unwritten) ") << golden
        << picture.name << "-difference.png";
}

// Test names from picture names ("editor-wide" → editor_wide).
inline std::string pictureTestName(const ::testing::TestParamInfo<Picture>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}
