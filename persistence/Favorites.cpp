// Reading the favourites file into a set of full preset paths.
#include "persistence/Favorites.h"

#include "platform/Files.h"

#include <algorithm>

Favorites Favorites::read(const std::string& rootFolder) {
    std::string text;
    if (rootFolder.empty() ||
        !readWholeFile(joinPath(rootFolder, kFavoritesFileName), text, kMaximumFileBytes))
        return {};
    return parse(rootFolder, text);
}

Favorites Favorites::parse(const std::string& rootFolder, std::string_view text) {
    Favorites favorites;
    std::string root = rootFolder;
    if (!root.empty() && !isPathSeparator(root.back())) root += kPathSeparator;
    // Editors on Windows like to start the file with a byte-order mark.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) text.remove_prefix(byteOrderMark.size());

    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // The file is read in binary, so Windows line ends keep their carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string path = root;
        path += line;
        std::replace(path.begin() + static_cast<std::ptrdiff_t>(root.size()), path.end(), '/',
                     kPathSeparator);
        favorites.paths_.insert(std::move(path));
    }
    return favorites;
}
