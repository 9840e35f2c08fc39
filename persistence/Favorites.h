// The favourites file "Favorites.txt" of a root preset folder: one preset per line, as a path relative to
// that folder with "/" separators; empty lines and lines starting with "#" are comments.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

inline constexpr char kFavoritesFileName[] = "Favorites.txt";

class Favorites {
public:
    // A hand-written list stays far below this; anything larger is not a favourites file.
    static constexpr std::size_t kMaximumFileBytes = std::size_t(1) << 20;

    Favorites() = default;

    // Reads `rootFolder` + "Favorites.txt". A missing, unreadable or oversized file gives no favourites.
    static Favorites read(const std::string& rootFolder);
    // The favourites that `text` names below `rootFolder`.
    static Favorites parse(const std::string& rootFolder, std::string_view text);

    // Byte-wise: letter case matters.
    bool contains(std::string_view path) const { return paths_.find(path) != paths_.end(); }
    // Full paths with the platform's separators.
    const std::set<std::string, std::less<>>& paths() const { return paths_; }

private:
    std::set<std::string, std::less<>> paths_;
};
