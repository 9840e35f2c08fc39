/*
 * Breaks text into lines for drawing and turns typed code points into UTF-8 bytes. wrapText treats
 * each '\n'-separated paragraph on its own, growing a line word by word by measured width;
 * encodeUtf8 writes one to four bytes chosen by code point range.
 */
#include "gui/TextLayout.h"

#include <algorithm>

namespace gui {

std::vector<std::string> wrapText(const std::string& text, const TextStyle& style, float width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // <= makes a trailing newline yield a final empty line and empty text yield one empty line:
    // "a\n" gives "a" and "".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t word = 0;
        while (word < paragraph.size()) {
            std::size_t next = paragraph.find(' ', word);
            if (next == std::string::npos) next = paragraph.size();
            const std::string piece = paragraph.substr(word, next - word);
            const std::string candidate = line.empty() ? piece : line + " " + piece;
            // The first word on a line is always taken, so a word wider than the width stands
            // alone.
            if (!line.empty() && Canvas::measureText(candidate, style) > width) {
                lines.push_back(line);
                line = piece;
            } else {
                line = candidate;
            }
            // Two spaces in a row give an empty piece, which adds one space to the line.
            word = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    // Ranges pick the byte count: U+00E9 falls below 0x800, giving two bytes, C3 A9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace gui
