// The dialogs drawn in the editor as a person sees them, compared with pictures checked by eye: the file
// dialog saving into a preset folder, and a Yes/No confirmation. Like the editor's pictures they hold on
// every platform; LUMENOR_UPDATE_GOLDEN=1 writes them anew into tests/golden/.
#include "gui/FileBrowser.h"
#include "gui/ImageFile.h"
#include "gui/MessageBox.h"
#include "gui/RootControl.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace gui;

// Goldens are read from, and written to, the source tree, found through the source-root macro
// rather than the working folder.
const std::string kGolden = std::string(LUMENOR_SOURCE_ROOT) + "/tests/golden/";

// A folder whose last two names are the same wherever the temporary folder is, so the picture is too.
std::string presetFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "Lumenor Dialog Pictures" / "Presets";
    // The folder is emptied first so files from an earlier run cannot change the listing, or the
    // picture.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "Bass");
    std::filesystem::create_directories(base / "Leads");
    std::filesystem::create_directories(base / "Pads and Textures");
    // Each stream object is a temporary, so the file is written and closed at the end of the
    // statement. notes.txt is there to be left out by the preset type.
    for (const char* name : {"Init.qvp", "Acid Sweep.qvp", "Vowel Morph.qvp", "Slow Phaser.qvp", "notes.txt"})
        std::ofstream(base / name) << "x";
    // The u8string is copied byte by byte into a std::string, keeping any non-ASCII part of the
    // temporary path as UTF-8.
    const std::u8string utf8 = base.u8string();
    return joinPath(std::string(utf8.begin(), utf8.end()), "");
}

// name names the golden file and the test case, size sets the root, and open builds the dialog
// inside it.
struct Picture {
    const char* name;
    Size size;
    std::function<void(RootControl&)> open;
};

std::vector<Picture> pictures() {
    return {
        {"dialog-save-file", {640.0f, 317.0f},
         [](RootControl& root) {
             FileDialogRequest request;
             request.mode = FileDialogRequest::Mode::Save;
             request.title = "Preset";
             request.types = parseFileTypes("Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*");
             request.defaultExtension = "qvp";
             request.folder = presetFolder();
             request.fileName = "Acid Sweep 2";
             FileBrowser& browser = FileBrowser::open(root, request, {});
             // Row 1 is highlighted and row 4 is hovered, so one picture shows both states.
             browser.highlight(1);
             browser.onMouseMove({browser.rowRect(4).center(), 0, MouseButton::Left});
         }},
        {"dialog-open-file-wide", {926.0f, 510.0f},
         [](RootControl& root) {
             FileDialogRequest request;
             request.title = "Preset";
             request.types = parseFileTypes("Quorvane Presets (*.qvp)|*.qvp|All Files (*.*)|*.*");
             request.folder = presetFolder();
             FileBrowser::open(root, request, {}).highlight(3);
         }},
        {"dialog-message-yes-no", {640.0f, 317.0f},
         [](RootControl& root) {
             MessageBox::show(root, "Save", "Are you sure you want to overwrite  'Acid Sweep'?",
                              MessageBox::Buttons::YesNo, MessageBox::Done{});
         }},
    };
}

class DialogPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(DialogPicture, LooksAsChecked) {
    const Picture& picture = GetParam();
    RootControl root(picture.size);
    picture.open(root);
    // The whole window is rendered at scale 1 and compared with the golden picture of the same
    // name.
    const PixelBuffer drawn = root.renderAll(1.0f);
    const std::string path = kGolden + picture.name + ".png";
    // Only the exact value "1" writes goldens; any other value compares.
    if (const char* update = std::getenv("LUMENOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        // Returning right after the write means an update run never compares against what it just
        // wrote.
        ASSERT_TRUE(writePng(drawn, path)) << path;
        return;
    }
    const std::optional<PixelBuffer> expected = readPng(path);
    ASSERT_TRUE(expected) << "no picture " << path << " (LUMENOR_UPDATE_GOLDEN=1 writes it)";
    PixelBuffer difference;
    const ImageComparison result = compareImages(drawn, *expected, 2, &difference);
    // A size mismatch stops the test here, before pixels are counted.
    ASSERT_TRUE(result.sameSize) << drawn.width() << " x " << drawn.height();
    // Up to one pixel in 2000 may differ: for 640 by 317 that is 202880 / 2000, which rounds down
    // to 101. The difference picture is written beside the goldens so it can be looked at.
    EXPECT_LE(result.differingPixels, drawn.width() * drawn.height() / 2000)
        << result.differingPixels << " pixels differ by up to " << result.largestDifference << "; see "
        << (writePng(difference, kGolden + picture.name + "-difference.png") ? "" : "(unwritten) ") << kGolden
        << picture.name << "-difference.png";
}

// Under the editor's prefix, so the editor's switch for new pictures writes these too.
INSTANTIATE_TEST_SUITE_P(Editor, DialogPicture, ::testing::ValuesIn(pictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             // Test names may not contain '-', so "dialog-save-file" becomes
                             // "dialog_save_file".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
