// One picture per factory folder: for every preset a small spectrogram of its render over the
// performance beside its name, its peak level and the sources that move it, so a person can review the
// whole library by eye.
#pragma once

#include "gui/PixelBuffer.h"
#include "tools/render/AudioData.h"

#include <string>
#include <vector>

namespace library {

struct SheetEntry {
    std::string name;
    std::string details; // one short line under the name
    AudioData audio;     // the render
    bool flagged = false; // drawn with a red name: something measured out of bounds
};

gui::PixelBuffer drawContactSheet(const std::string& title, const std::vector<SheetEntry>& entries);

} // namespace library
