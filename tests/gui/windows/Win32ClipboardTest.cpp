// The clipboard through the view's host: text with characters beyond ASCII written as CF_UNICODETEXT and
// read back, text copied in one editor window pasted in another (a few hundred kilobytes too), and text
// another program put there.
#include "EditorWindowRig.h"

#include <cstring>

namespace {

using guitest::EditorWindowRig;

class Win32Clipboard : public EditorWindowRig {};

// Reads the clipboard through Win32 directly, not through the view's host. Answers an empty string
// when the clipboard cannot be opened or holds no Unicode text. The text is copied before
// GlobalUnlock, while the pointer is still valid.
std::wstring systemClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(memory));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}

// Puts text there as another program would. EmptyClipboard clears what was there first. The
// allocation counts the terminating null, and once SetClipboardData succeeds the system owns the
// memory, so it is not freed here.
bool putOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return put;
}

TEST_F(Win32Clipboard, TextRoundTripsAsUnicode) {
    auto window = open();
    ASSERT_TRUE(window);
    gui::ViewHost& viewHost = window->host();
    // UTF-8 with two-, three- and four-byte sequences. The four-byte one becomes a surrogate pair
    // in the UTF-16 expected below.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x9C\x93 \xF0\x9D\x84\x9E 12\xC2\xA0"
                             "dB";
    viewHost.writeClipboard(text);
    EXPECT_EQ(systemClipboardText(), L"Gr\u00FC\u00DFe \u2713 \U0001D11E 12\u00A0dB");
    EXPECT_EQ(viewHost.readClipboard(), text);

    ASSERT_TRUE(putOnClipboard(L"\u00C9t\u00E9"));
    EXPECT_EQ(viewHost.readClipboard(), "\xC3\x89t\xC3\xA9");

    // A clipboard emptied by another program reads as nullopt, not as an empty string.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(viewHost.readClipboard(), std::nullopt);
}

TEST_F(Win32Clipboard, TextCopiedInOneEditorIsPastedInAnother) {
    auto first = open();
    claphost::HostWindow otherHost{320, 240};
    guitest::RecordingView otherView{{120.0f, 80.0f}};
    gui::EditorWindowOptions options;
    options.parent = otherHost.handle();
    options.size = otherView.size();
    auto second = gui::EditorWindow::create(otherView, options);
    ASSERT_TRUE(first && second);
    std::string large(300000, ' ');
    // Letters that vary along the whole string, so a dropped or shifted block cannot compare
    // equal.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = char('a' + (i * 7 + i / 1000) % 26);
    large += "\xE2\x9C\x93"; // and one character beyond Latin-1 at the end
    for (const std::string& text : {std::string("Init \xE2\x9C\x93"), large}) {
        first->host().writeClipboard(text);
        const std::optional<std::string> pasted = second->host().readClipboard();
        ASSERT_TRUE(pasted);
        // The sizes are compared first and the contents through EXPECT_TRUE, because EXPECT_EQ
        // would print both 300 kB strings on failure.
        EXPECT_EQ(pasted->size(), text.size());
        EXPECT_TRUE(*pasted == text);
    }
}

} // namespace
