// Path texts and folder creation on top of the platform's file primitives.
#include "platform/Files.h"

std::ios::openmode streamOpenMode(FileMode mode) {
    std::ios::openmode result{};
    if (hasFlag(mode, FileMode::Read)) result |= std::ios::in;
    if (hasFlag(mode, FileMode::Write)) result |= std::ios::out;
    if (hasFlag(mode, FileMode::Append)) result |= std::ios::app;
    // Truncate adds `out` as well, since the standard streams fail to open with `trunc` unless
    // `out` is set.
    if (hasFlag(mode, FileMode::Truncate)) result |= std::ios::out | std::ios::trunc;
    // Binary is the default, so no line-ending translation happens unless Text is asked for.
    if (!hasFlag(mode, FileMode::Text)) result |= std::ios::binary;
    return result;
}

bool createFolder(const std::string& path) {
    std::string folder = path;
    // Size stays above 1, so a root such as "/" keeps its only character.
    while (folder.size() > 1 && isPathSeparator(folder.back()))
        folder.pop_back();
    // Both spellings are tried, so a folder is found whether the platform's check wants the
    // trailing separator or not.
    if (folderExists(folder) || folderExists(folder + kPathSeparator)) return true;
    std::string parent = folderPart(folder);
    // An empty parent means there is no separator to climb. A parent that is no shorter means
    // climbing makes no progress. Both end the recursion. For example, "a/b/c/" trims to "a/b/c",
    // then climbs to "a/b/" and on to "a/".
    if (parent.empty() || parent.size() >= folder.size()) return false;
    if (!createFolder(parent)) return false;
    // Another process may have created it meanwhile.
    return createSingleFolder(folder) || folderExists(folder);
}

std::string fileNameWithoutExtension(std::string_view path) {
    std::size_t start = path.size();
    // Only the last path component is searched for a dot, so "x.d/name" gives "name".
    while (start > 0 && !isPathSeparator(path[start - 1]))
        --start;
    std::string_view name = path.substr(start);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string folderPart(std::string_view path) {
    std::size_t end = path.size();
    // "a/b/c.txt" gives "a/b/", and "c.txt" gives "".
    while (end > 0 && !isPathSeparator(path[end - 1]))
        --end;
    return std::string(path.substr(0, end));
}

std::string joinPath(std::string_view folder, std::string_view name) {
    // Leading separators of the name are dropped, so joining "dir/" and "/x" gives "dir/x" and not
    // "dir//x".
    while (!name.empty() && isPathSeparator(name.front()))
        name.remove_prefix(1);
    std::string result(folder);
    if (!result.empty() && !isPathSeparator(result.back())) result += kPathSeparator;
    result += name;
    return result;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::size_t maximumBytes) {
    bytes.clear();
    std::fstream file = openFileStream(path, FileMode::Read);
    if (!file.is_open()) return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg returns -1 on failure. The size is checked against the maximum before any memory is
    // allocated.
    if (size < 0 || static_cast<unsigned long long>(size) > maximumBytes) return false;
    file.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    file.read(bytes.data(), size);
    // On a short read, `bytes` is cleared so that false always comes with an empty result.
    if (file.gcount() != size) {
        bytes.clear();
        return false;
    }
    return true;
}
