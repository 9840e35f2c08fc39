// The desktop portal's file chooser (org.freedesktop.portal.FileChooser) over the session bus.
#pragma once

#include "gui/FileDialog.h"

#include <cstdint>
#include <memory>

namespace gui::x11 {

// Null when no portal answers (no session bus, no portal service, no D-Bus library).
std::unique_ptr<NativeFileDialog> startPortalFileDialog(const FileDialogRequest& request, std::uintptr_t owner);

} // namespace gui::x11
