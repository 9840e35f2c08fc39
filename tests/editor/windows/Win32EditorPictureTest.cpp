// The editor's window on Windows (the GDI path) shows exactly the checked picture of the defaults.
#include "tests/editor/EditorWindowPicture.h"
#include "tools/claphost/windows/HostWindow.h"

namespace {

TEST(Win32EditorPicture, TheWindowShowsWhatTheEditorDrew) {
    claphost::HostWindow host(640, 317);
    ASSERT_NE(host.handle(), 0u);
    editortest::expectWindowShowsTheDefaultsPicture(
        host.handle(), [&](double seconds) { host.pump(seconds); },
        [&](int& width, int& height) { return host.capture(width, height); });
}

} // namespace
