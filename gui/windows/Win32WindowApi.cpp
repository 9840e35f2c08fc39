// The window system this build draws its editor in.
#include "gui/EditorWindow.h"

namespace gui {

const char* EditorWindow::windowApi() {
    return "win32";
}

} // namespace gui
