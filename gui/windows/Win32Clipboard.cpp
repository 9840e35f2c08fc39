// Clipboard text through CF_UNICODETEXT; another program may hold the clipboard open for a moment, so
// opening it is tried a few times before giving up.
#include "gui/windows/Win32Clipboard.h"

#include "platform/windows/WindowsText.h"

#include <cstring>
#include <cwchar>

namespace gui::win32 {

namespace {

class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
            if (attempt > 0) Sleep(5);
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

} // namespace

bool writeClipboardText(HWND owner, const std::string& text) {
    const std::wstring wide = toWide(text);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!memory) return false;
    if (void* bytes = GlobalLock(memory)) {
        std::memcpy(bytes, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
    }
    OpenClipboardScope clipboard(owner);
    // The clipboard owns the memory once SetClipboardData took it.
    if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::optional<std::string> readClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
    OpenClipboardScope clipboard(owner);
    if (!clipboard) return std::nullopt;
    HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    if (!memory) return std::nullopt;
    const auto* units = static_cast<const wchar_t*>(GlobalLock(memory));
    if (!units) return std::nullopt;
    // The terminator is what another program promised, not what it necessarily wrote.
    const std::size_t length = wcsnlen(units, GlobalSize(memory) / sizeof(wchar_t));
    std::string text = toUtf8(std::wstring_view(units, length));
    GlobalUnlock(memory);
    return text;
}

} // namespace gui::win32
