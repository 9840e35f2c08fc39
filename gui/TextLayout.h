// Text over several lines: paragraphs split at '\n', words wrapped where a line would grow wider than the
// width. A single word wider than the width stands on a line of its own.
#pragma once

#include "gui/Canvas.h"

#include <string>
#include <vector>

namespace gui {

std::vector<std::string> wrapText(const std::string& text, const TextStyle& style, float width);

// Typed characters into the editor's UTF-8 text, and the bytes a cursor steps over.
std::string encodeUtf8(char32_t c);
inline bool utf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace gui
