// The system clipboard's text (CF_UNICODETEXT) as UTF-8.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace gui::win32 {

// `owner` becomes the clipboard's owner; false when the clipboard stayed busy.
bool writeClipboardText(HWND owner, const std::string& text);
// Nothing when the clipboard holds no text or stayed busy.
std::optional<std::string> readClipboardText(HWND owner);

} // namespace gui::win32
