// Copy and Paste of a preset between two instances' editors on X11: both windows live on the process's one
// connection, so the owner of the clipboard answers the reader while the reader waits on the same thread.
#include "tests/editor/PresetClipboardRig.h"
#include "support/posix/XvfbDisplay.h"
#include "tools/claphost/posix/HostWindow.h"

namespace {

TEST(X11PresetClipboard, APresetCopiedInOneEditorPastesIntoAnotherInstancesEditor) {
    auto& display = testsupport::XvfbDisplay::shared();
    ASSERT_TRUE(display.running()) << display.error();
    claphost::HostWindow first(640, 317), second(640, 317, 700, 0);
    ASSERT_TRUE(first.valid() && second.valid());
    // The editors' events come through the hosts' descriptors.
    editortest::expectAPresetCopiedInOneEditorPastesIntoTheOther(first.id(), second.id(), CLAP_WINDOW_API_X11,
                                                                  [](double) {});
}

} // namespace
