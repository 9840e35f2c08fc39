#include "support/ProtectedFile.h"

#include <windows.h>

namespace {

std::wstring wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(length > 0 ? static_cast<size_t>(length) : 1u, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
    result.resize(wcslen(result.c_str()));
    return result;
}

} // namespace

// A read-only file cannot be the target of a replacing move.
ProtectedFile::ProtectedFile(std::string path) : path_(std::move(path)) {
    const std::wstring name = wide(path_);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    active_ = attributes != INVALID_FILE_ATTRIBUTES &&
              SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
    if (active_)
        undo_ = 1;
    else
        problem_ = "cannot make the file read-only (error " + std::to_string(GetLastError()) + ")";
}

ProtectedFile::~ProtectedFile() {
    if (undo_ != 1) return;
    const std::wstring name = wide(path_);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}
