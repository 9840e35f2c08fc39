// Text over several lines: paragraphs split at '\n', words wrapped where a line would grow wider than the
// width. A single word wider than the width stands on a line of its own.
#pragma once

#include "gui/Canvas.h"

#include <string>
#include <vector>

namespace gui {

std::vector<std::string> wrapText(const std::string& text, const TextStyle& style, float width);

} // namespace gui
