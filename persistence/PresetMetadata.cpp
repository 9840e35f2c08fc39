// Reading a preset's metadata from its settings block or its text header.
#include "persistence/PresetMetadata.h"

#include "persistence/BinaryDataReader.h"
#include "persistence/BinaryFileReader.h"
#include "persistence/CustomSettingsBlock.h"
#include "persistence/PresetLoading.h"
#include "persistence/PresetText.h"

#include <array>

namespace {

// Only a text whose first section or key line is exactly "[Preset]" gives metadata; the name match
// is case-sensitive.
constexpr char kPresetSection[] = "Preset";

// The values of a binary preset are passed over; the settings block after them, if any, is read pair by
// pair, so a count from the file never asks for more than the stream holds.
void readBinaryMetadata(BinaryDataReader& reader, PresetMetadata& metadata) {
    // Each stored value takes 4 bytes, so a count of 3 skips 12 bytes. The product is formed in 64
    // bits so a large count cannot overflow, and a count of zero or less skips nothing.
    const std::int32_t count = reader.readInt32();
    if (count > 0) reader.skipBytes(std::int64_t(count) * 4);
    // Without a custom settings chunk after the values, the caller's metadata is left as it was.
    if (!reader.readChunkHeader(kCustomSettingsTag)) return;
    const std::int32_t pairs = reader.readInt32();
    // Filled apart from the caller's metadata, so a block that fails halfway changes nothing.
    PresetMetadata read;
    std::string tags;
    // The good() check ends the loop once the stream runs dry, however large the stored pair count
    // is.
    for (std::int32_t i = 0; i < pairs && reader.good(); ++i) {
        std::string key = reader.readString();
        std::string value = reader.readString();
        // Other keys are read and dropped; when a key repeats, the last value wins.
        if (key == "AUTHOR")
            read.author = std::move(value);
        else if (key == "DESCRIPTION")
            read.description = std::move(value);
        else if (key == "TAGS")
            tags = std::move(value);
    }
    // A block that ends early is as unreadable as a damaged file.
    if (!reader.good()) return;
    read.tags = splitPresetTags(tags);
    metadata = std::move(read);
}

void readTextMetadata(std::istream& stream, PresetMetadata& metadata) {
    PresetTextReader text(stream);
    PresetTextReader::Line line;
    if (!text.next(line) || line.kind != PresetTextReader::Line::Kind::Section || line.name != kPresetSection)
        return;
    PresetMetadata read;
    std::string tags;
    // Reading stops at the next section line, at the end of the text or at an error. The reader's
    // destructor then moves the stream back to that section line.
    while (text.next(line) && line.kind == PresetTextReader::Line::Kind::Key) {
        if (line.name == "Author")
            read.author = line.value;
        else if (line.name == "Description")
            read.description = line.value;
        else if (line.name == "Tags")
            tags = line.value;
    }
    // Any parse error in the header discards the whole header.
    if (text.error() != PresetTextReader::None) return;
    read.tags = splitPresetTags(tags);
    metadata = std::move(read);
}

} // namespace

std::vector<std::string> splitPresetTags(const std::string& tags) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The loop uses `<=` so the piece after the last comma is still taken. With "a,,b", it takes
    // "a", skips the empty piece and takes "b". An empty text gives no pieces. Blanks are kept, so
    // "a, b" gives " b".
    while (start <= tags.size()) {
        std::size_t end = tags.find(',', start);
        if (end == std::string::npos) end = tags.size();
        if (end > start) pieces.push_back(tags.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

PresetMetadata readPresetMetadata(BinaryDataReader& reader) {
    PresetMetadata metadata;
    // Remembered so that a text preset can be parsed again from its first byte; the signature and
    // version reads consume 8 bytes.
    const std::int64_t start = reader.position();
    std::array<char, 4> signature{};
    reader.readBytes(signature.data(), signature.size());
    const std::int32_t version = reader.readInt32();
    if (!reader.good()) return metadata;
    // A negative version converts to a large unsigned value and so takes the text path.
    if (static_cast<std::uint32_t>(version) >= kTextPresetVersionThreshold) {
        // If the position cannot be restored, the metadata stays empty.
        if (start >= 0 && reader.setPosition(start)) readTextMetadata(*reader.stream(), metadata);
        return metadata;
    }
    readBinaryMetadata(reader, metadata);
    return metadata;
}

PresetMetadata readPresetMetadata(const std::string& path) {
    BinaryFileReader reader(path);
    // A file that cannot be opened gives empty metadata.
    if (!reader.isOpen()) return {};
    return readPresetMetadata(reader);
}
