// Copy and Paste of a preset between two instances' editors through the Windows clipboard.
#include "tests/editor/PresetClipboardRig.h"
#include "tools/claphost/windows/HostWindow.h"

namespace {

TEST(Win32PresetClipboard, APresetCopiedInOneEditorPastesIntoAnotherInstancesEditor) {
    claphost::HostWindow first(640, 317), second(640, 317);
    ASSERT_NE(first.handle(), 0u);
    ASSERT_NE(second.handle(), 0u);
    editortest::expectAPresetCopiedInOneEditorPastesIntoTheOther(
        first.handle(), second.handle(), CLAP_WINDOW_API_WIN32, [&](double seconds) {
            first.pump(seconds / 2);
            second.pump(seconds / 2);
        });
}

} // namespace
