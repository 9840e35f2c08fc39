// File primitives with the wide-character file calls.
#include "platform/Files.h"

#include "platform/windows/WindowsText.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <windows.h>

const char kPathSeparator = '\\';

bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

std::fstream openFileStream(const std::string& path, FileMode mode) {
    // The wide path reaches _wfopen; a narrow one would be read in the ANSI code page.
    return std::fstream(std::filesystem::path(toWide(path)), streamOpenMode(mode));
}

namespace {

DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(toWide(path).c_str());
}

} // namespace

bool fileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool folderExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool createSingleFolder(const std::string& path) {
    return CreateDirectoryW(toWide(path).c_str(), nullptr) != 0;
}

bool removeFile(const std::string& path) {
    return DeleteFileW(toWide(path).c_str()) != 0;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    // Unique among processes (pid) and threads (counter); in the target's folder so the move stays one step.
    static std::atomic<unsigned> counter{0};
    const std::wstring target = toWide(path);
    const std::wstring temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter.fetch_add(1));
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD result = 0;
        written = WriteFile(file, bytes.data() + done, chunk, &result, nullptr) && result > 0;
        done += result;
    }
    // The data must be on disk before the move makes it the file, or a crash could leave it empty.
    written = FlushFileBuffers(file) && written;
    written = CloseHandle(file) && written;
    if (written &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}
