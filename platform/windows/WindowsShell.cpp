// The shell's file associations. SEE_MASK_ASYNCOK lets the shell finish on a thread of its own, so the
// caller does not wait for the program to start. Called from the editor's thread, where the host has
// initialised COM for the shell's extensions.
#include "platform/Shell.h"

#include "platform/windows/WindowsText.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string reason(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "the file does not exist";
    case ERROR_NO_ASSOCIATION:
        return "no program is set to open this kind of file";
    case ERROR_ACCESS_DENIED:
        return "access was denied";
    case ERROR_CANCELLED:
        return "it was cancelled";
    default:
        return "Windows reported error " + std::to_string(error);
    }
}

} // namespace

ShellResult openWithSystem(const std::string& target, std::string_view what) {
    const std::wstring wideTarget = toWide(target);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // Our own message replaces the shell's dialog, so the caller decides how the user sees it.
    info.fMask = SEE_MASK_ASYNCOK | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wideTarget.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) return {};
    return {"Cannot open " + std::string(what) + ": " + reason(GetLastError()) + "."};
}
