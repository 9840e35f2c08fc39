// Unpacking the factory archive. The archive is read in place, every record checked against the bytes that
// are left, so damaged or hostile bytes can neither be read past nor steer a write outside the destination.
#include "persistence/FactoryArchive.h"

#include "parameters/ValueText.h"
#include "platform/Files.h"
#include "platform/Resources.h"

#include <array>
#include <climits>

#define ZLIB_CONST
#include <zlib.h>

namespace {

std::int32_t int32At(const std::uint8_t* bytes) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

// Names become UTF-16 at the operating system on Windows, where malformed UTF-8 has no faithful form.
bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || (length == 2 && lead < 0xC2) || text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

struct Record {
    std::string_view name;
    // The S bytes that follow the record.
    std::span<const std::uint8_t> content;
    std::int32_t unpackedSize = -1;

    bool isFolder() const { return unpackedSize == -1; }
};

// Walks the records of one folder's bytes.
class RecordCursor {
public:
    enum class Step { Record, End, Damaged };

    explicit RecordCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // On Record the cursor has moved past the record's content, so a nested walk never decides where this
    // one goes on. Damaged: the record does not fit the bytes left, so nothing after it can be trusted.
    Step next(Record& record) {
        if (bytes_.size() - position_ < FactoryArchive::kRecordSize) return Step::Damaged;
        const std::uint8_t* header = bytes_.data() + position_;
        const std::size_t nameLength = header[0];
        if (nameLength == 0) return Step::End;
        if (nameLength > FactoryArchive::kNameFieldSize) return Step::Damaged;
        const std::int32_t size = int32At(header + 68);
        position_ += FactoryArchive::kRecordSize;
        if (size < 0 || static_cast<std::size_t>(size) > bytes_.size() - position_) return Step::Damaged;
        record.name = std::string_view(reinterpret_cast<const char*>(header + 1), nameLength);
        record.unpackedSize = int32At(header + 72);
        record.content = bytes_.subspan(position_, static_cast<std::size_t>(size));
        position_ += static_cast<std::size_t>(size);
        return Step::Record;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// One zlib stream that must end exactly when `target` is full.
bool inflateExactly(std::span<const std::uint8_t> source, std::string& target) {
    if (source.size() > UINT_MAX || target.size() > UINT_MAX) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = source.data();
    stream.avail_in = static_cast<uInt>(source.size());
    stream.next_out = reinterpret_cast<Bytef*>(target.data());
    stream.avail_out = static_cast<uInt>(target.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return complete;
}

// Deflate cannot expand beyond about 1032 to 1, so a larger U is damage and is refused before allocating.
bool plausibleSizes(std::size_t packed, std::int32_t unpacked) {
    return static_cast<std::uint64_t>(unpacked) <= static_cast<std::uint64_t>(packed) * 1032u;
}

class Extraction {
public:
    explicit Extraction(bool overwrite) : overwrite_(overwrite) {}

    bool folder(std::span<const std::uint8_t> content, const std::string& destination, int depth) const {
        if (depth > FactoryArchive::kDeepestFolder || !createFolder(destination)) return false;
        const std::string folderPath = joinPath(destination, "");
        RecordCursor cursor(content);
        bool complete = true;
        for (;;) {
            Record record;
            switch (cursor.next(record)) {
            case RecordCursor::Step::End:
                return complete;
            case RecordCursor::Step::Damaged:
                return false;
            case RecordCursor::Step::Record:
                break;
            }
            if (!FactoryArchive::isSafeName(record.name)) {
                complete = false;
                continue;
            }
            const std::string path = folderPath + std::string(record.name);
            const bool done = record.isFolder() ? folder(record.content, path, depth + 1)
                                                : file(path, record.content, record.unpackedSize);
            complete = done && complete;
        }
    }

private:
    bool file(const std::string& path, std::span<const std::uint8_t> packed,
              std::int32_t unpackedSize) const {
        if (!overwrite_ && fileExists(path)) return true;
        if (unpackedSize < 0 || unpackedSize > FactoryArchive::kLargestFileSize ||
            !plausibleSizes(packed.size(), unpackedSize))
            return false;
        std::string bytes(static_cast<std::size_t>(unpackedSize), '\0');
        if (!bytes.empty() && !inflateExactly(packed, bytes)) return false;
        // Through a temporary file, like every save: a write that fails never leaves a user's preset
        // truncated.
        return writeFileAtomically(path, bytes);
    }

    bool overwrite_;
};

} // namespace

FactoryArchive FactoryArchive::embedded() {
    const auto bytes = findResource(kFactoryArchiveResource);
    return FactoryArchive(bytes ? *bytes : std::span<const std::uint8_t>());
}

bool FactoryArchive::hasMagic() const {
    return bytes_.size() >= kHeaderSize &&
           std::string_view(reinterpret_cast<const char*>(bytes_.data()), kMagic.size()) == kMagic;
}

bool FactoryArchive::extractFolder(std::string_view name, const std::string& destination,
                                   bool overwrite) const {
    if (!hasMagic()) return false;
    RecordCursor cursor(bytes_.subspan(kHeaderSize));
    for (;;) {
        Record record;
        if (cursor.next(record) != RecordCursor::Step::Record) return false;
        if (record.isFolder() && ValueText::equalsIgnoreCase(record.name, name))
            return Extraction(overwrite).folder(record.content, destination, 0);
    }
}

bool FactoryArchive::isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
    }
    if (!isWellFormedUtf8(name)) return false;
    // Windows drops a trailing blank or dot, so such a name would land on another file.
    if (name.back() == ' ' || name.back() == '.') return false;
    // Windows opens a device instead of a file for these names, whatever extension follows.
    const std::string_view stem = name.substr(0, name.find('.'));
    static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : kDevices)
        if (ValueText::equalsIgnoreCase(stem, device)) return false;
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
        (ValueText::equalsIgnoreCase(stem.substr(0, 3), "COM") ||
         ValueText::equalsIgnoreCase(stem.substr(0, 3), "LPT")))
        return false;
    return true;
}

bool restoreFactoryPresets(const FactoryArchive& archive, const std::string& productDataFolder,
                           const std::string& presetFolder, bool overwrite) {
    archive.extractFolder(kApplicationDataFolder, productDataFolder, overwrite);
    // The presets are what the user asked for; the section presets are restored alongside.
    return archive.extractFolder(kFactoryPresetsFolder, presetFolder, overwrite);
}
