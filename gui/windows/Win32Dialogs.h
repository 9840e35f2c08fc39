// What the Windows dialogs share with their tests.
#pragma once

#include <windows.h>

namespace gui::win32 {

// Asks every visible top-level window of a thread (its open dialogs) to cancel.
void cancelThreadDialogs(DWORD threadId);

} // namespace gui::win32
