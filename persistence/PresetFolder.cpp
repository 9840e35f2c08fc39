// Scanning one level of the preset folder tree and the menu's sort order.
#include "persistence/PresetFolder.h"

#include "platform/FileEnumerator.h"
#include "platform/Files.h"
#include "platform/IntervalTimer.h"

#include <algorithm>
#include <climits>

namespace {

// Byte-wise lower case: UTF-8 sequences keep their bytes, so names sort the same on every machine.
unsigned char lowerAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = lowerAscii(a[i]);
        const unsigned char y = lowerAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Names equal but for letter case still get a fixed order, whatever order the file system returns them in.
bool nameLess(std::string_view a, std::string_view b) {
    const int order = compareIgnoringCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           compareIgnoringCase(text.substr(text.size() - suffix.size()), suffix) == 0;
}

struct SortPrefix {
    int key;
    std::string name;
};

// "_12 Pads" -> 12, "Pads"; "_Best of" -> 0, "Best of"; "Bass" -> kUnprefixedSortKey, "Bass".
SortPrefix splitSortPrefix(std::string_view folderName) {
    if (folderName.empty() || folderName.front() != '_')
        return {PresetFolder::kUnprefixedSortKey, std::string(folderName)};
    std::size_t i = 1;
    long long key = 0;
    for (; i < folderName.size() && folderName[i] >= '0' && folderName[i] <= '9'; ++i)
        key = std::min<long long>(key * 10 + (folderName[i] - '0'), INT_MAX);
    while (i < folderName.size() && (folderName[i] == ' ' || folderName[i] == '\t'))
        ++i;
    // A folder named only by its prefix keeps its full name rather than an empty menu item.
    const std::string_view rest = i < folderName.size() ? folderName.substr(i) : folderName;
    return {static_cast<int>(key), std::string(rest)};
}

} // namespace

PresetFolder::PresetFolder(std::string extension) : extension_(std::move(extension)) {
    if (!extension_.empty() && extension_.front() != '.') extension_.insert(extension_.begin(), '.');
}

PresetFolder::~PresetFolder() = default;

void PresetFolder::scanFolder(const std::string& path, const IntervalTimer& clock, std::uint32_t deadline) {
    scanFolder(path, clock, deadline, 0);
}

void PresetFolder::scanFolder(const std::string& path, const IntervalTimer& clock, std::uint32_t deadline,
                              int depth) {
    const bool inTime = clock.elapsedMilliseconds() < deadline;
    subfolders_.clear();
    presets_.clear();

    path_ = path;
    if (!path_.empty() && !isPathSeparator(path_.back())) path_ += kPathSeparator;
    const std::string_view withoutSeparator =
        std::string_view(path_).substr(0, path_.empty() ? 0 : path_.size() - 1);
    std::size_t nameStart = withoutSeparator.size();
    while (nameStart > 0 && !isPathSeparator(withoutSeparator[nameStart - 1]))
        --nameStart;
    SortPrefix prefix = splitSortPrefix(withoutSeparator.substr(nameStart));
    sortKey_ = prefix.key;
    displayName_ = std::move(prefix.name);

    // An empty path would otherwise list the working folder.
    if (path_.empty() || !inTime) return;
    if (depth < kMaximumDepth) listSubfolders(clock, deadline, depth);
    listPresets();
}

void PresetFolder::listSubfolders(const IntervalTimer& clock, std::uint32_t deadline, int depth) {
    const auto folders = createFileEnumerator(path_ + "*", FileEnumerator::Kind::Folders);
    while (folders->next()) {
        const std::string& name = folders->name();
        if (name == "." || name == "..") continue;
        auto child = std::make_unique<PresetFolder>(extension_);
        child->scanFolder(path_ + name, clock, deadline, depth + 1);
        subfolders_.push_back(std::move(child));
    }
    std::sort(subfolders_.begin(), subfolders_.end(), [](const auto& a, const auto& b) {
        if (a->sortKey_ != b->sortKey_) return a->sortKey_ < b->sortKey_;
        return nameLess(a->displayName_, b->displayName_);
    });
}

void PresetFolder::listPresets() {
    const auto files = createFileEnumerator(path_ + "*" + extension_, FileEnumerator::Kind::Files);
    while (files->next()) {
        const std::string& fileName = files->name();
        // Windows also matches longer extensions through their short 8.3 names ("a.qvpx" as "A~1.QVP").
        if (!endsWithIgnoringCase(fileName, extension_)) continue;
        presets_.emplace_back(path_ + fileName, fileName.substr(0, fileName.size() - extension_.size()),
                              files->modificationTime());
    }
    std::sort(presets_.begin(), presets_.end(),
              [](const PresetEntry& a, const PresetEntry& b) { return nameLess(a.name(), b.name()); });
}

void PresetFolder::collectPresets(std::vector<PresetEntry*>& list) {
    for (const auto& folder : subfolders_)
        folder->collectPresets(list);
    for (PresetEntry& preset : presets_)
        list.push_back(&preset);
}
