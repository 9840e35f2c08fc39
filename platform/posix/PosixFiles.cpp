// File primitives over stat and mkdir.
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

const char kPathSeparator = '/';

bool isPathSeparator(char c) {
    return c == '/';
}

std::fstream openFileStream(const std::string& path, FileMode mode) {
    return std::fstream(path, streamOpenMode(mode));
}

bool fileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool createSingleFolder(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0;
}

bool removeFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    // Unique among processes (pid) and threads (counter); in the target's folder so rename stays one step.
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t result = write(file, bytes.data() + done, bytes.size() - done);
        if (result > 0)
            done += static_cast<std::size_t>(result);
        else if (result < 0 && errno == EINTR)
            continue;
        else
            written = false;
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave it empty.
    written = written && fsync(file) == 0;
    written = close(file) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}
