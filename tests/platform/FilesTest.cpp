// Path texts, folder creation and file streams.
#include "platform/Files.h"
#include "platform/FileEnumerator.h"

#include "PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

// Test paths are written with '/' and turned into the platform's form.
std::string native(std::string path) {
    // Only '/' is replaced, so test paths stay readable and still run on a platform with another
    // separator.
    for (char& c : path) {
        if (c == '/') c = kPathSeparator;
    }
    return path;
}

// fileNameWithoutExtension drops only the last extension and ignores dots in folder names:
// "a/b.c/Map.v2.qvm" gives "Map.v2" and "dir.x/file" gives "file". folderPart keeps the final
// separator and is empty for a bare name. joinPath adds one separator when needed, merges two into
// one, and returns the name alone when the root is empty.
TEST(Files, SplitsAndJoinsPaths) {
    struct Case {
        const char* path;
        const char* nameWithoutExtension;
        const char* folder;
    };
    const Case cases[] = {
        {"presets/Bass.qvp", "Bass", "presets/"},
        {"a/b.c/Map.v2.qvm", "Map.v2", "a/b.c/"},
        {"dir.x/file", "file", "dir.x/"},
        {"plain", "plain", ""},
        {"/root/", "", "/root/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNameWithoutExtension(native(c.path)), c.nameWithoutExtension) << c.path;
        EXPECT_EQ(folderPart(native(c.path)), native(c.folder)) << c.path;
    }
    EXPECT_EQ(joinPath(native("a/"), "b"), native("a/b"));
    EXPECT_EQ(joinPath("a", "b"), native("a/b"));
    EXPECT_EQ(joinPath(native("a/"), native("/b")), native("a/b"));
    EXPECT_EQ(joinPath("", "b"), "b");
}

// createFolder makes every missing level and succeeds again when the folder already exists. It
// fails with a file in the way, and for a name with no separator at all; the process id makes that
// name unlikely to exist already.
TEST(Files, CreatesEveryMissingLevelOfAFolder) {
    PlatformTestFolder root;
    const std::string deepest = root.path() + native("one/two/three/");
    EXPECT_TRUE(createFolder(deepest));
    EXPECT_TRUE(folderExists(root.path() + "one"));
    EXPECT_TRUE(folderExists(root.path() + native("one/two")));
    EXPECT_TRUE(folderExists(deepest));
    EXPECT_TRUE(createFolder(deepest));

    const std::string file = root.writeFile("file");
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(folderExists(file));
    EXPECT_FALSE(fileExists(root.path() + "one"));
    EXPECT_FALSE(createFolder(file + native("/below")));
    EXPECT_FALSE(createFolder("lumenor-no-separator-" + std::to_string(currentProcessId())));
}

// Read of a missing file does not open. Write creates the file, and Append adds to its end.
// ReadWrite overwrites in place without shortening the file, so the bytes after "AB" survive, and
// adding Truncate empties the file first. Bytes such as "\r\n", 0x1A and NUL round-trip unchanged.
TEST(Files, OpensStreamsInTheRequestedMode) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "data.bin";
    // Bytes that text mode would change on some systems.
    const std::string bytes("\r\n\x1a\0\xff", 5);
    // readAll opens a fresh stream on each call, so it sees what earlier streams wrote once they
    // were closed.
    auto readAll = [&] {
        std::fstream stream = openFileStream(path, FileMode::Read);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };

    EXPECT_FALSE(openFileStream(path, FileMode::Read).is_open());
    // The temporary stream is destroyed at the end of this statement, which closes it and flushes
    // the bytes before readAll opens the file.
    openFileStream(path, FileMode::Write) << bytes;
    EXPECT_EQ(readAll(), bytes);
    openFileStream(path, FileMode::Append) << "tail";
    EXPECT_EQ(readAll(), bytes + "tail");
    {
        std::fstream stream = openFileStream(path, FileMode::ReadWrite);
        ASSERT_TRUE(stream.is_open());
        stream.seekp(0);
        stream << "AB";
    }
    EXPECT_EQ(readAll(), "AB" + bytes.substr(2) + "tail");
    openFileStream(path, FileMode::ReadWrite | FileMode::Truncate) << "new";
    EXPECT_EQ(readAll(), "new");
}

// The file name holds bytes outside ASCII; creating, finding and reading the file must all use the
// same path.
TEST(Files, ReadsAndWritesNonAsciiPaths) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "Pr\xC3\xA9r\xC3\xA9glage \xE2\x99\xAA.qvp";
    openFileStream(path, FileMode::Write) << "ok";
    EXPECT_TRUE(fileExists(path));
    std::fstream stream = openFileStream(path, FileMode::Read);
    std::string content;
    stream >> content;
    EXPECT_EQ(content, "ok");
}

} // namespace

namespace {

// Each atomic write replaces the whole content, so "shorter" leaves no tail of the older binary
// bytes. A read with a size limit below the file size fails and leaves the output empty, although
// it held "shorter" before.
TEST(Files, AtomicWriteReplacesWholeFilesAndKeepsTheOldOneOnFailure) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "Pr\xC3\xA9set.qvp";
    const std::string binary("\0\r\n\xff", 4);
    ASSERT_TRUE(writeFileAtomically(path, binary));
    std::string read;
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, binary);
    ASSERT_TRUE(writeFileAtomically(path, "shorter"));
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, "shorter");
    EXPECT_FALSE(readWholeFile(path, read, 3)) << "a size limit refuses larger files";
    EXPECT_TRUE(read.empty());

    // A folder in the way of the target: the write fails, leaves nothing behind and the other file stands.
    const std::string blocked = folder.path() + "blocked";
    ASSERT_TRUE(createFolder(blocked));
    EXPECT_FALSE(writeFileAtomically(blocked, "data"));
    EXPECT_FALSE(writeFileAtomically(folder.path() + "missing" + kPathSeparator + "x", "data"));
    int entries = 0;
    // Counts the plain files in the test folder; a leftover temporary from the failed writes would
    // make the count larger than one.
    for (auto enumerator = createFileEnumerator(folder.path() + "*", FileEnumerator::Kind::Files);
         enumerator->next();)
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, "shorter");

    EXPECT_TRUE(removeFile(path));
    EXPECT_FALSE(fileExists(path));
    // Removing a file that is already gone reports failure.
    EXPECT_FALSE(removeFile(path));
    EXPECT_FALSE(readWholeFile(path, read));
}

} // namespace
