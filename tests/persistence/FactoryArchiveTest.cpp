// The factory archive reader: finding a top-level folder by name, unpacking nested folders and files,
// keeping files without overwrite, damaged entries failing alone, hostile names, and damaged or random
// bytes that must never be read past or written outside the destination.
#include "persistence/FactoryArchive.h"

#include "../platform/PlatformTestFolder.h"
#include "FactoryArchiveBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using namespace factory_archive_test;
using Names = std::vector<std::string>;

std::string contentOf(const std::string& path) {
    // The success of readWholeFile is ignored; the string holds whatever the read left in it.
    std::string bytes;
    readWholeFile(path, bytes);
    return bytes;
}

std::filesystem::path fsPath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Every file and folder below `root`, relative, with "/" between names and after folder names.
Names treeOf(const std::string& root) {
    // Folders get a trailing "/" so that an empty folder still shows up and is told apart from a
    // file. The list is sorted, and a missing root gives an empty list.
    Names names;
    const std::filesystem::path base = fsPath(root);
    if (!std::filesystem::exists(base)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
        const std::u8string relative = entry.path().lexically_relative(base).generic_u8string();
        std::string name(relative.begin(), relative.end());
        if (entry.is_directory()) name += '/';
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Overwrite defaults to true, the mode that would replace existing files.
bool extract(const Bytes& bytes, std::string_view name, const std::string& destination,
             bool overwrite = true) {
    return FactoryArchive(bytes).extractFolder(name, destination, overwrite);
}

// The sample nests folders three levels deep, holds an empty folder, a 5000-byte file and an empty
// file that is stored as a deflated empty stream with U = 0.
Bytes sampleArchive() {
    return archive({
        folder("ApplicationData",
               {folder("Component Presets", {folder("XLFO", {file("Default.xlfo", "x")})})}),
        folder("FactoryPresets",
               {folder("Bass", {file("Deep.qvp", "deep bass")}), folder("Empty Folder", {}),
                file("Lead.qvp", std::string(5000, 'L')), rawFile("Silent.qvp", deflated(""), 0)}),
    });
}

TEST(FactoryArchive, UnpacksTheRequestedFolderWithItsSubfoldersAndFiles) {
    PlatformTestFolder temp;
    const std::string destination = temp.path() + "Presets";
    ASSERT_TRUE(extract(sampleArchive(), "FactoryPresets", destination));

    // The empty folder is created, and the files of ApplicationData are not unpacked.
    EXPECT_EQ(treeOf(destination),
              (Names{"Bass/", "Bass/Deep.qvp", "Empty Folder/", "Lead.qvp", "Silent.qvp"}));
    EXPECT_EQ(contentOf(joinPath(destination, "Bass") + kPathSeparator + "Deep.qvp"), "deep bass");
    EXPECT_EQ(contentOf(joinPath(destination, "Lead.qvp")), std::string(5000, 'L'));
    // An empty stored file still produces a file, not nothing.
    EXPECT_TRUE(fileExists(joinPath(destination, "Silent.qvp")));
    EXPECT_EQ(contentOf(joinPath(destination, "Silent.qvp")), "");
}

TEST(FactoryArchive, FindsTheFolderPastOthersWhateverTheLetterCase) {
    // A file named like the folder comes first: only a folder matches.
    const Bytes bytes = archive({
        folder("ApplicationData", {file("Other.qvp", "other")}),
        file("FactoryPresets", "not a folder"),
        folder("FactoryPresets", {file("Wanted.qvp", "wanted")}),
    });
    // Each spelling gets a fresh folder. Only Out/Wanted.qvp may appear, so the same-named file
    // and the other folder are both passed over.
    for (const char* name : {"FactoryPresets", "factorypresets", "FACTORYPRESETS"}) {
        SCOPED_TRACE(name);
        PlatformTestFolder temp;
        ASSERT_TRUE(extract(bytes, name, temp.path() + "Out" + kPathSeparator));
        EXPECT_EQ(treeOf(temp.path()), (Names{"Out/", "Out/Wanted.qvp"}));
    }
}

TEST(FactoryArchive, FailsWithoutWritingAnythingWhenTheFolderOrTheMagicIsMissing) {
    const Bytes sample = sampleArchive();
    Bytes wrongMagic = sample;
    // Changing one byte inside the magic must be enough to reject the whole archive.
    wrongMagic[7] = '4';
    const struct {
        const char* what;
        Bytes bytes;
        const char* folderName;
    } cases[] = {
        {"no such folder", sample, "Presets"},
        {"wrong magic", wrongMagic, "FactoryPresets"},
        {"header only", Bytes(sample.begin(), sample.begin() + 53), "FactoryPresets"},
        {"shorter than the header", Bytes(FactoryArchive::kMagic.begin(), FactoryArchive::kMagic.end()),
         "FactoryPresets"},
        {"no bytes", Bytes(), "FactoryPresets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformTestFolder temp;
        EXPECT_FALSE(extract(c.bytes, c.folderName, temp.path() + "Out"));
        // Not even the destination folder may be created when extraction fails up front.
        EXPECT_EQ(treeOf(temp.path()), Names{});
    }
}

TEST(FactoryArchive, RestoringWithoutOverwriteKeepsWhatTheUserChanged) {
    PlatformTestFolder temp;
    const std::string data = temp.path() + "Data" + kPathSeparator;
    const std::string presets = temp.path() + "Presets" + kPathSeparator;
    const Bytes bytes = sampleArchive();
    const FactoryArchive archive(bytes);
    // The first restore creates both trees. The nested XLFO file shows that the application data
    // is unpacked along with the presets.
    ASSERT_TRUE(restoreFactoryPresets(archive, data, presets, false));
    const std::string xlfo =
        data + "Component Presets" + kPathSeparator + "XLFO" + kPathSeparator + "Default.xlfo";
    EXPECT_EQ(contentOf(xlfo), "x");

    const std::string lead = presets + "Lead.qvp";
    temp.writeFile("Presets/Lead.qvp", "edited by the user");
    removeFile(presets + "Silent.qvp");
    // Without overwrite, the edited Lead.qvp is kept, while the deleted Silent.qvp is written
    // again.
    ASSERT_TRUE(restoreFactoryPresets(archive, data, presets, false));
    EXPECT_EQ(contentOf(lead), "edited by the user");
    EXPECT_TRUE(fileExists(presets + "Silent.qvp"));

    // With overwrite, the factory content replaces the user's edit.
    ASSERT_TRUE(restoreFactoryPresets(archive, data, presets, true));
    EXPECT_EQ(contentOf(lead), std::string(5000, 'L'));
}

TEST(FactoryArchive, TheRestoreAnswersForThePresetFolder) {
    PlatformTestFolder temp;
    const std::string data = temp.path() + "Data" + kPathSeparator;
    const std::string presets = temp.path() + "Presets" + kPathSeparator;
    const Bytes onlyPresets = archive({folder("FactoryPresets", {file("A.qvp", "a")})});
    // The result depends on the FactoryPresets folder alone.
    EXPECT_TRUE(restoreFactoryPresets(FactoryArchive(onlyPresets), data, presets, false));
    EXPECT_EQ(contentOf(presets + "A.qvp"), "a");

    const Bytes onlyData = archive({folder("ApplicationData", {file("B.eg", "b")})});
    // Without FactoryPresets the restore fails, yet ApplicationData is still unpacked.
    EXPECT_FALSE(restoreFactoryPresets(FactoryArchive(onlyData), data, presets, false));
    EXPECT_EQ(contentOf(data + "B.eg"), "b");
}

TEST(FactoryArchive, ADamagedEntryFailsAloneAndNeverReplacesAnExistingFile) {
    Bytes badChecksum = deflated("good content");
    // Flipping the last byte damages the Adler-32 trailer at the end of the zlib stream.
    badChecksum.back() ^= 0xFF;
    const Bytes packed = deflated("good content");
    const struct {
        const char* what;
        Bytes entry;
    } cases[] = {
        {"not zlib data", rawFile("Bad.qvp", Bytes{1, 2, 3, 4, 5, 6, 7, 8}, 12)},
        {"wrong Adler-32 trailer", rawFile("Bad.qvp", badChecksum, 12)},
        {"stream cut short", rawFile("Bad.qvp", Bytes(packed.begin(), packed.end() - 3), 12)},
        {"U larger than the stream", rawFile("Bad.qvp", packed, 13)},
        {"U smaller than the stream", rawFile("Bad.qvp", packed, 11)},
        {"U negative", rawFile("Bad.qvp", packed, -2)},
        {"U beyond the largest file", rawFile("Bad.qvp", packed, FactoryArchive::kLargestFileSize + 1)},
        {"U beyond what S can inflate to", rawFile("Bad.qvp", packed, 1 << 24)},
        {"folder without its end record", record("Sub", 0, -1)},
        {"folder holding a record larger than the folder",
         [] {
             // The inner record claims 1000 bytes, but the folder is sized to the record alone.
             Bytes content = record("Inner", 1000, 4);
             Bytes bytes = record("Sub", static_cast<std::int32_t>(content.size()), -1);
             append(bytes, content);
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformTestFolder temp;
        // The user's Bad.qvp exists before extraction and must survive it, even with overwrite on.
        temp.writeFile("Bad.qvp", "the user's file");
        // The damaged entry sits between two good files. The good files on both sides must still
        // be written, while the call as a whole reports failure.
        const Bytes bytes = archive({folder("F", {file("A.qvp", "a"), c.entry, file("C.qvp", "c")})});
        EXPECT_FALSE(extract(bytes, "F", temp.path(), true));
        EXPECT_EQ(contentOf(temp.path() + "A.qvp"), "a");
        EXPECT_EQ(contentOf(temp.path() + "C.qvp"), "c");
        EXPECT_EQ(contentOf(temp.path() + "Bad.qvp"), "the user's file");
    }
}

TEST(FactoryArchive, RefusesNamesThatWouldLeaveTheDestination) {
    // Each name contains a path part, a separator, a drive prefix, a trailing dot or space, a
    // forbidden or control character, a reserved device name, or invalid or cut-off UTF-8.
    const char* const names[] = {
        "..",
        ".",
        "../Escaped.qvp",
        "Sub/Escaped.qvp",
        "Sub\\Escaped.qvp",
        "/Escaped.qvp",
        "C:Escaped.qvp",
        "Trailing.",
        "Trailing ",
        "Bad?.qvp",
        "Tab\t.qvp",
        "NUL",
        "con.qvp",
        "COM1.txt",
        "Bad\xFF.qvp",
        "Cut\xC3",
    };
    for (const char* name : names) {
        // Each name is tried both as a file and as a folder holding a file.
        for (const bool asFolder : {false, true}) {
            SCOPED_TRACE(std::string(name) + (asFolder ? " (folder)" : " (file)"));
            PlatformTestFolder temp;
            const Bytes entry = asFolder ? folder(name, {file("Escaped.qvp", "x")}) : file(name, "x");
            const Bytes bytes = archive({folder("Out", {entry, file("Good.qvp", "good")})});

            const std::string destination = temp.path() + "Deep" + kPathSeparator + "Out" + kPathSeparator;
            EXPECT_FALSE(extract(bytes, "Out", destination));
            // Only Good.qvp may appear. The refused entry leaves nothing behind, inside the
            // destination or beside it.
            EXPECT_EQ(treeOf(temp.path()), (Names{"Deep/", "Deep/Out/", "Deep/Out/Good.qvp"}));
        }
    }
}

TEST(FactoryArchive, AcceptsTheNamesOfTheFactoryContent) {
    // Reserved-looking names that are not exact device names, such as CONSOLE, COM and LPT0, and
    // valid UTF-8 must all pass.
    for (const char* name :
         {"Arp & Sequence", "_Best of", "Phaser & Flanger", "Default.xlfo", "Component Presets", "MIDI",
          "Lead (Wide).qvp", "CONSOLE.qvp", "COM.qvp", "LPT0.qvp", "Caf\xC3\xA9.qvp"})
        EXPECT_TRUE(FactoryArchive::isSafeName(name)) << name;
}

TEST(FactoryArchive, StopsAtNestingDeeperThanAnyFactoryContent) {
    Bytes nested = folder("Leaf", {file("A.qvp", "a")});
    // Each pass wraps the chain in one more "D" folder sized to its content plus an end record.
    // This builds kDeepestFolder + 2 levels above "Leaf".
    for (int depth = 0; depth < FactoryArchive::kDeepestFolder + 2; ++depth) {
        Bytes content = nested;
        append(content, endRecord());
        nested = record("D", static_cast<std::int32_t>(content.size()), -1);
        append(nested, content);
    }
    Bytes bytes = archive({});
    // Top holds the chain and its own end record, which is why it is sized at nested.size() +
    // kRecordSize.
    Bytes top = record("Top", static_cast<std::int32_t>(nested.size() + FactoryArchive::kRecordSize), -1);
    append(top, nested);
    append(top, endRecord());
    // Top is inserted just before the final end record of the otherwise empty archive, so it
    // becomes the only top-level entry.
    bytes.insert(bytes.end() - static_cast<std::ptrdiff_t>(FactoryArchive::kRecordSize), top.begin(),
                 top.end());

    PlatformTestFolder temp;
    EXPECT_FALSE(extract(bytes, "Top", temp.path() + "Out"));
    // Whatever else happens, the file at the bottom of the chain must never be written.
    for (const std::string& name : treeOf(temp.path()))
        EXPECT_EQ(name.find("A.qvp"), std::string::npos) << name;
}

TEST(FactoryArchive, EveryTruncationFailsWithoutWritingUnlessTheWholeFolderIsThere) {
    const Bytes whole = sampleArchive();
    // The requested folder ends where the final end record of the top level starts.
    const std::size_t folderEnd = whole.size() - FactoryArchive::kRecordSize;
    PlatformTestFolder temp;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        // A copy of exactly `length` bytes, so that reading past it is caught by the sanitizers.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        // One folder serves every length. Lengths grow and the failures come first, so the tree is
        // empty at every failing length. From folderEnd on, overwrite off keeps the later runs
        // from touching the files already written.
        const bool extracted = extract(cut, "FactoryPresets", temp.path() + "Out", false);
        ASSERT_EQ(extracted, length >= folderEnd) << length;
        if (!extracted) {
            ASSERT_EQ(treeOf(temp.path()), Names{}) << length;
        }
    }
}

TEST(FactoryArchive, RandomAndMutatedBytesStayInsideTheDestination) {
    // The fixed seed makes every round, and any failure it finds, reproducible.
    std::mt19937 random(20240611);
    const Bytes valid = sampleArchive();
    PlatformTestFolder temp;
    for (int round = 0; round < 200; ++round) {
        Bytes bytes;
        if (round % 2 == 0) {
            bytes = valid;
            // The even rounds change one to eight bytes after the header, so the magic stays valid
            // and parsing reaches the damaged records.
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i)
                bytes[FactoryArchive::kHeaderSize + random() % (bytes.size() - FactoryArchive::kHeaderSize)] =
                    static_cast<std::uint8_t>(random());
        } else {
            bytes.resize(random() % 600);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            // Random rounds of at least 8 bytes get the magic at their start, so that they are not
            // all rejected at the magic check.
            if (bytes.size() >= 8)
                std::copy(FactoryArchive::kMagic.begin(), FactoryArchive::kMagic.end(), bytes.begin());
        }
        extract(bytes, "FactoryPresets", temp.path() + "Out", true);
        for (const std::string& name : treeOf(temp.path()))
            ASSERT_EQ(name.rfind("Out/", 0), 0u) << "round " << round << ": " << name;
        std::filesystem::remove_all(fsPath(temp.path() + "Out"));
    }
}

TEST(FactoryArchive, WithoutAnArchiveEveryExtractionFails) {
    PlatformTestFolder temp;
    // An empty span stands for an archive that is not there.
    const FactoryArchive none{std::span<const std::uint8_t>()};
    EXPECT_FALSE(none.hasMagic());
    // Even with overwrite on, nothing may be created, not even the destination folders.
    EXPECT_FALSE(restoreFactoryPresets(none, temp.path() + "Data", temp.path() + "Presets", true));
    EXPECT_EQ(treeOf(temp.path()), Names{});
}

} // namespace
