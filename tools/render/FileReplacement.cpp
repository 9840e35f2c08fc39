// Replacing a file through a temporary one beside it.
#include "tools/render/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

// Tries a few random names: the exclusive open ("x") never takes over a file that is already there.
std::FILE* createTemporaryBeside(const std::string& path, std::string& temporary, std::error_code& failure) {
    std::random_device entropy;
    // Two draws from random_device are combined into one 64-bit seed.
    std::mt19937_64 random((uint64_t(entropy()) << 32) ^ entropy());
    for (int attempt = 0; attempt < 8; ++attempt) {
        char suffix[24];
        // ".tmp-" plus 16 hex digits is 21 characters, which fits the 24-byte buffer with its
        // terminator.
        std::snprintf(suffix, sizeof suffix, ".tmp-%016llx", (unsigned long long)random());
        temporary = path + suffix;
        // errno is cleared first, so an fopen that fails without setting it yields an empty code,
        // and the message then names only the path.
        errno = 0;
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
        failure = std::error_code(errno, std::generic_category());
        // Only a name clash tries another name; any other error stops at once. After eight clashes
        // the result is null with EEXIST.
        if (errno != EEXIST) break;
    }
    return nullptr;
}

} // namespace

bool replaceFileContents(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const auto fail = [&](const std::error_code& failure) {
        error = "cannot write \"" + path + "\"" + (failure ? ": " + failure.message() : std::string());
        return false;
    };
    std::string temporary;
    std::error_code failure;
    std::FILE* file = createTemporaryBeside(path, temporary, failure);
    if (!file) return fail(failure);

    errno = 0;
    // An empty span skips fwrite, and fflush pushes the buffered bytes out so a write error shows
    // before the file is renamed.
    bool written = (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) &&
                   std::fflush(file) == 0;
    if (!written) failure = std::error_code(errno, std::generic_category());
    // fclose always runs so the handle is released, but its error is recorded only when writing
    // had succeeded, so the first error is the one reported.
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure = std::error_code(errno, std::generic_category());
    }
    if (written) {
        // The rename replaces any file already at path.
        std::filesystem::rename(temporary, path, failure);
        if (!failure) return true;
    }
    std::error_code ignored;
    // Failures to remove the temporary file are ignored so that the reported error stays the
    // write's.
    std::filesystem::remove(temporary, ignored);
    return fail(failure);
}
