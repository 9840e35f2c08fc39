// The archive is written depth first; a folder's size is patched into its record once its content is out.
#include "tools/factorypack/FactoryArchiveWriter.h"

#include "persistence/FactoryArchive.h"

#include <climits>
#include <cstring>

#include <zlib.h>

namespace {

// Appends fixed-size records of FactoryArchive::kRecordSize bytes to the caller's vector: byte 0
// holds the name length, the name starts at byte 1, and two little-endian int32 fields sit at
// offsets 68 and 72. A folder record has -1 at 72, a file record its packed and unpacked sizes,
// and an end record a zero-length name with -1 at 72.
class ArchiveBuilder {
public:
    explicit ArchiveBuilder(std::vector<std::uint8_t>& out) : out_(out) {}

    // Writes depth first. Each child folder's record goes out with size 0, its content follows,
    // and the size is patched afterwards. For example, a folder holding one file packed to 100
    // bytes gets size 2 * kRecordSize + 100: the file record, the data and the folder's end
    // record.
    bool folderContent(const ArchiveFolder& folder, const std::string& path) {
        for (const ArchiveFolder& child : folder.folders) {
            const std::size_t record = out_.size();
            if (!appendRecord(child.name, path, 0, -1)) return false;
            if (!folderContent(child, path + child.name + "/")) return false;
            const std::size_t size = out_.size() - record - FactoryArchive::kRecordSize;
            if (size > INT32_MAX) return fail(path + child.name + ": folder too large");
            putInt32(record + 68, static_cast<std::int32_t>(size));
        }
        for (const ArchiveFile& file : folder.files)
            if (!appendFile(file, path)) return false;
        // Every level ends with an end record, the top level included.
        appendEndRecord();
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool appendFile(const ArchiveFile& file, const std::string& path) {
        // Checked before the size is narrowed to uLong and int32.
        if (file.bytes.size() > static_cast<std::size_t>(FactoryArchive::kLargestFileSize))
            return fail(path + file.name + ": file too large");
        // compressBound gives the worst case; compress2 then lowers packedSize to the real length,
        // which is what gets stored and copied.
        uLongf packedSize = compressBound(static_cast<uLong>(file.bytes.size()));
        std::vector<std::uint8_t> packed(packedSize);
        if (compress2(packed.data(), &packedSize, file.bytes.data(), static_cast<uLong>(file.bytes.size()),
                      Z_BEST_COMPRESSION) != Z_OK)
            return fail(path + file.name + ": compression failed");
        if (!appendRecord(file.name, path, static_cast<std::int32_t>(packedSize),
                          static_cast<std::int32_t>(file.bytes.size())))
            return false;
        out_.insert(out_.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
        return true;
    }

    bool appendRecord(const std::string& name, const std::string& path, std::int32_t size,
                      std::int32_t unpackedSize) {
        // The length is stored in one byte and the name in a field of kNameFieldSize bytes, so
        // longer names are refused here rather than cut.
        if (name.size() > FactoryArchive::kNameFieldSize || !FactoryArchive::isSafeName(name))
            return fail(path + name + ": name cannot be stored in the archive");
        const std::size_t record = out_.size();
        // Zero filling leaves the unused name bytes and the other fields at 0.
        out_.resize(record + FactoryArchive::kRecordSize, 0);
        out_[record] = static_cast<std::uint8_t>(name.size());
        std::memcpy(out_.data() + record + 1, name.data(), name.size());
        putInt32(record + 68, size);
        putInt32(record + 72, unpackedSize);
        return true;
    }

    void appendEndRecord() {
        const std::size_t record = out_.size();
        out_.resize(record + FactoryArchive::kRecordSize, 0);
        putInt32(record + 72, -1);
    }

    // Little-endian whatever the host's byte order.
    void putInt32(std::size_t offset, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            out_[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    std::vector<std::uint8_t>& out_;
    std::string error_;
};

// Word n lands at bytes 8 + 4n, so word 4 takes bytes 24 to 27, where the 28 used in
// writeFactoryArchive comes from.
void putHeaderWord(std::vector<std::uint8_t>& archive, std::size_t word, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        archive[8 + 4 * word + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

// Counts files only, at every depth; folders are not counted.
int countArchiveFiles(const ArchiveFolder& folder) {
    int count = static_cast<int>(folder.files.size());
    for (const ArchiveFolder& child : folder.folders)
        count += countArchiveFiles(child);
    return count;
}

bool writeFactoryArchive(const ArchiveFolder& topLevel, std::vector<std::uint8_t>& archive,
                         std::string& error) {
    // The header is zero-filled first, and its words are filled in only once the tree is written,
    // since they depend on its final size.
    archive.assign(FactoryArchive::kHeaderSize, 0);
    std::memcpy(archive.data(), FactoryArchive::kMagic.data(), FactoryArchive::kMagic.size());
    ArchiveBuilder builder(archive);
    if (!builder.folderContent(topLevel, "")) {
        error = builder.error();
        return false;
    }
    // The length stored in word 0 counts everything after byte 28 and must fit 32 bits.
    if (archive.size() - 28 > UINT32_MAX) {
        error = "archive too large";
        return false;
    }
    putHeaderWord(archive, 0, static_cast<std::uint32_t>(archive.size() - 28));
    putHeaderWord(archive, 4, static_cast<std::uint32_t>(countArchiveFiles(topLevel)));
    return true;
}
