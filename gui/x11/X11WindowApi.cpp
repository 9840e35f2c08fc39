// The window system this build draws its editor in.
#include "gui/EditorWindow.h"

namespace gui {

const char* EditorWindow::windowApi() {
    return "x11";
}

} // namespace gui
