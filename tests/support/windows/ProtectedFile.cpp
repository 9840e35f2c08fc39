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

// A file another program holds open without sharing deletion cannot be replaced; unlike a read-only
// attribute this also holds for an administrator (and under Wine for root).
ProtectedFile::ProtectedFile(std::string path) : path_(std::move(path)) {
    handle_ = CreateFileW(wide(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    active_ = handle_ != INVALID_HANDLE_VALUE;
    if (!active_) problem_ = "cannot hold the file open (error " + std::to_string(GetLastError()) + ")";
}

ProtectedFile::~ProtectedFile() {
    if (active_) CloseHandle(handle_);
}
