// The accelerated path is taken only when the driver names the swap-control extension itself, not one whose
// name merely begins the same way.
#include "gui/windows/Win32GlSurface.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32GlSurface, FindsAnExtensionOnlyByItsWholeName) {
    struct Case {
        const char* list;
        bool listed;
    };
    for (const Case& c :
         {Case{"WGL_EXT_swap_control", true}, Case{"WGL_ARB_pbuffer WGL_EXT_swap_control", true},
          Case{"WGL_EXT_swap_control WGL_ARB_pbuffer ", true}, Case{"WGL_EXT_swap_control_tear", false},
          Case{"XWGL_EXT_swap_control", false}, Case{"", false}}) {
        EXPECT_EQ(gui::win32::listsExtension(c.list, "WGL_EXT_swap_control"), c.listed) << c.list;
    }
}

} // namespace
