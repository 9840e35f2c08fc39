// Functions of system libraries that older Windows versions lack (Shcore.dll, Dwmapi.dll) or that only a
// driver provides (WGL extensions): looked up at run time, so the plug-in still loads where they are absent.
#pragma once

#include <windows.h>

namespace gui::win32 {

// A function pointer from a procedure address; void(*)() first, which GCC lets convert to any function type.
template <typename Function> Function functionCast(FARPROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// `name` in the system library `library`, loaded on first use and kept for the life of the process; null
// when either is missing.
template <typename Function> Function systemFunction(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) module = LoadLibraryW(library); // systems without the search flags
    return module ? functionCast<Function>(GetProcAddress(module, name)) : nullptr;
}

} // namespace gui::win32
