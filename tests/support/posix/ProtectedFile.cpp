/*
 * Makes a file impossible to change, replace or delete for as long as the object lives, and undoes
 * this on destruction. Root ignores permission bits, so as root the file system's immutable flag
 * is set through an ioctl. Otherwise the file becomes read-only and its folder unwritable. undo_
 * records which of the two was applied, so the destructor reverses only that. When neither
 * succeeds, active_ stays false and problem_ holds the reason.
 */
#include "support/ProtectedFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

enum Undo { Nothing, Immutable, FolderMode };

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A path without a slash lies in the current folder: "a.txt" gives "." and "/x/a.txt" gives
    // "/x".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool setImmutable(const std::string& path, bool on, std::string& problem) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    int flags = 0;
    bool done = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!done) problem = "the file system refuses the immutable flag: " + std::string(std::strerror(errno));
    close(file);
    return done;
}

} // namespace

ProtectedFile::ProtectedFile(std::string path) : path_(std::move(path)) {
    if (geteuid() == 0) {
        active_ = setImmutable(path_, true, problem_);
        if (active_) undo_ = Immutable;
        return;
    }
    // If the folder's chmod fails, the && skips the file's, so errno still describes the failed
    // call.
    active_ = chmod(folderOf(path_).c_str(), 0555) == 0 && chmod(path_.c_str(), 0444) == 0;
    if (active_)
        undo_ = FolderMode;
    else
        problem_ = std::strerror(errno);
}

ProtectedFile::~ProtectedFile() {
    std::string ignored;
    if (undo_ == Immutable) setImmutable(path_, false, ignored);
    if (undo_ == FolderMode) {
        chmod(folderOf(path_).c_str(), 0755);
        chmod(path_.c_str(), 0644);
    }
}
