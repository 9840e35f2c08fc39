// The built plug-in exports exactly one symbol, clap_entry. A Linux .so is listed with nm; a Windows DLL
// is read by the small PE reader, which is itself checked on hand-made images.
#include "ClapTestSupport.h"
#include "PeExportTable.h"
#include "tests/platform/PlatformTestFolder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Reads the whole file as bytes; a path that cannot be opened yields an empty vector, which the
// test reports as unreadable.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Checks the four-byte ELF magic, 0x7f followed by the letters E, L, F; anything shorter than four
// bytes is not ELF.
bool isElfImage(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

// The dynamic symbols the library defines, as nm lists them ("address type name" per line).
testing::AssertionResult definedDynamicSymbols(const std::string& path, std::vector<std::string>& names) {
    PlatformTestFolder folder;
    const std::string listing = folder.path() + "exports.txt";
    // --defined-only leaves out the symbols the library imports, and stderr goes into the same
    // listing so a failure message can show what nm printed.
    std::string command = "nm -D --defined-only '" + path + "' > '" + listing + "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream file(listing);
    std::string line, output;
    while (std::getline(file, line)) {
        output += line + "\n";
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        // Only three-field lines name a defined symbol; shorter lines, such as nm's error text,
        // stay in output but add no name.
        if (words.size() == 3) names.push_back(words[2]);
    }
    file.close();
    // The exit status is checked only after the listing is read, so the failure message carries
    // nm's output.
    if (status != 0) return testing::AssertionFailure() << "'" << command << "' failed:\n" << output;
    return testing::AssertionSuccess();
}

TEST(PluginExports, ExportsOnlyClapEntry) {
    std::vector<uint8_t> bytes = readFile(claptest::kPluginPath);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << claptest::kPluginPath;
    std::vector<std::string> names;
    if (claptest::isPeImage(bytes)) {
        claptest::PeExports exports;
        std::string error;
        ASSERT_TRUE(claptest::readPeExports(bytes, exports, error)) << error;
        // A function exported by ordinal alone has no entry in names, so the function count
        // catches what the name comparison would miss.
        EXPECT_EQ(exports.functionCount, 1u) << "exports by ordinal only count too";
        names = exports.names;
    } else {
        ASSERT_TRUE(isElfImage(bytes)) << claptest::kPluginPath << " is neither a PE nor an ELF file";
        ASSERT_TRUE(definedDynamicSymbols(claptest::kPluginPath, names));
    }
    // One name check covers both the PE and the ELF path.
    EXPECT_EQ(names, std::vector<std::string>{"clap_entry"});
}

// A minimal PE32+ image with one section holding an export directory for the given names.
std::vector<uint8_t> makePeImage(const std::vector<std::string>& exportNames) {
    // kOptionalSize is the PE32+ optional header: 112 bytes of fixed fields plus 16 data
    // directories of 8 bytes each, 240 in all.
    constexpr uint32_t kPeOffset = 0x40, kOptionalSize = 112 + 16 * 8, kSectionRva = 0x1000,
                       kRawOffset = 0x200;
    // Headers take the first 0x200 bytes and the single section the next 0x200, so the image is
    // 0x400 bytes with every unset field zero.
    std::vector<uint8_t> image(kRawOffset + 0x200, 0);
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&image[at], &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&image[at], &v, 4); };
    image[0] = 'M';
    image[1] = 'Z';
    // Offset 0x3c of the DOS header holds the file offset of the PE signature, here 0x40.
    put32(0x3c, kPeOffset);
    put32(kPeOffset, 0x00004550);
    const size_t coff = kPeOffset + 4, optional = coff + 20, sections = optional + kOptionalSize;
    put16(coff, 0x8664);
    // One section; the optional header size at coff + 16 tells a reader where the section table
    // starts.
    put16(coff + 2, 1);
    put16(coff + 16, kOptionalSize);
    put16(optional, 0x20b);
    // optional + 108 holds the number of data directories; the first directory, at optional + 112
    // and + 116, is the export table's RVA and size.
    put32(optional + 108, 16);
    put32(optional + 112, kSectionRva);
    put32(optional + 116, 0x100);
    // The section header gives virtual size, RVA, raw size and raw file offset, mapping RVA 0x1000
    // to file offset 0x200 for 0x200 bytes.
    put32(sections + 8, 0x200);
    put32(sections + 12, kSectionRva);
    put32(sections + 16, 0x200);
    put32(sections + 20, kRawOffset);

    // Export directory (40 bytes), then the function, name and ordinal arrays, then the name texts.
    const uint32_t count = uint32_t(exportNames.size());
    // Worked layout for one name: functions at RVA 0x1028, names at 0x102c, ordinals at 0x1030,
    // and the text from 0x1032; the function and ordinal entries stay zero.
    const uint32_t functions = kSectionRva + 40, names = functions + 4 * count, ordinals = names + 4 * count;
    uint32_t text = ordinals + 2 * count;
    const size_t directory = kRawOffset;
    put32(directory + 20, count);
    put32(directory + 24, count);
    put32(directory + 28, functions);
    put32(directory + 32, names);
    put32(directory + 36, ordinals);
    for (uint32_t i = 0; i < count; ++i) {
        // An RVA becomes a file offset by subtracting the section RVA and adding the raw offset,
        // so for one export the name pointer sits at file offset 0x22c.
        put32(kRawOffset + (names - kSectionRva) + 4 * i, text);
        std::memcpy(&image[kRawOffset + (text - kSectionRva)], exportNames[i].c_str(),
                    exportNames[i].size() + 1);
        // Each name is copied with its terminating zero, and the next name starts right after it.
        text += uint32_t(exportNames[i].size() + 1);
    }
    return image;
}

TEST(PeExportTable, ReadsTheNamesOfAHandMadeImage) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"clap_entry"}, {"clap_entry", "GetPluginFactory"}};
    for (const auto& expected : cases) {
        claptest::PeExports exports;
        std::string error;
        ASSERT_TRUE(claptest::readPeExports(makePeImage(expected), exports, error)) << error;
        EXPECT_EQ(exports.names, expected);
        EXPECT_EQ(exports.functionCount, expected.size());
    }
}

TEST(PeExportTable, RejectsTruncatedAndCorruptImagesWithoutReadingPastThem) {
    const std::vector<uint8_t> image = makePeImage({"clap_entry"});
    claptest::PeExports exports;
    std::string error;
    // Every prefix shorter than the export name's end lacks a piece the reader needs.
    const size_t nameEnd = 0x200 + 40 + 4 + 4 + 2 + sizeof("clap_entry");
    for (size_t length = 0; length < nameEnd; ++length) {
        std::vector<uint8_t> prefix(image.begin(), image.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(claptest::readPeExports(prefix, exports, error)) << "prefix of " << length << " bytes";
    }

    struct Corruption {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Corruption corruptions[] = {
        {"PE header offset past the end", 0x3c, 0xfffffff0},
        {"wrong PE signature", 0x40, 0x00004551},
        {"unknown optional header magic", 0x58, 0x0000020c},
        {"export directory outside every section", 0x58 + 112, 0x9000},
        {"name table outside every section", 0x200 + 32, 0x7fffffff},
        {"huge name count", 0x200 + 24, 0xffffffff},
        {"name pointing past its section", 0x200 + 40 + 4, 0x1000 + 0x200},
    };
    // Each corruption overwrites one 32-bit field of an otherwise valid image, so the reader must
    // fail on that field alone; for example 0x1200 as the name pointer is the first byte past the
    // section, which spans RVA 0x1000 to 0x11ff.
    for (const Corruption& corruption : corruptions) {
        std::vector<uint8_t> bad = image;
        std::memcpy(&bad[corruption.offset], &corruption.value, 4);
        EXPECT_FALSE(claptest::readPeExports(bad, exports, error)) << corruption.what;
    }
}

} // namespace
