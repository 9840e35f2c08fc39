// The Linux setting store: where each key's file lies, its exact text, hand-edited and damaged files, and
// the read-only machine root.
#include "platform/posix/PosixSettingStore.h"
#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"
#include "platform/posix/SettingsFile.h"

#include "../PlatformTestFolder.h"
#include "../TestSettingsKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using Root = SettingSerializer::Root;
using Bytes = std::vector<std::uint8_t>;

// Returns the variable with a trailing slash, so a file name can be appended directly. An unset
// variable gives an empty string.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) + "/" : std::string();
}

// Reads the whole file as raw bytes without checking the result of readWholeFile, so the callers'
// text comparisons serve as the check.
std::string fileText(const std::string& path) {
    std::string text;
    readWholeFile(path, text);
    return text;
}

// Creates the key's folder first, since no writer may have made it yet. Truncate matters because a
// later text can be shorter than the earlier one, such as the empty prefix written over the whole
// file, or a short round of noise.
void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(createFolder(folderPart(path)));
    std::fstream file = openFileStream(path, FileMode::Write | FileMode::Truncate);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(file.good());
}

TEST(PosixSettingStore, KeysMapToFilesBelowTheConfigurationFolders) {
    // Constructed before the variables are read below, so XDG_CONFIG_HOME and XDG_CONFIG_DIRS
    // already point at the temporary folders.
    TestSettingsKeys keys;
    const std::string user = environment("XDG_CONFIG_HOME");
    const std::string machine = environment("XDG_CONFIG_DIRS");
    struct Case {
        Root root;
        std::string subKey;
        std::string expected;
    };
    // A leading "Software" component is dropped without regard to case, each further backslash
    // becomes a folder, and ".conf" ends the last part; a bare "Software" or another first
    // component is kept as it is. An empty key, a "." or ".." component, a slash, an empty
    // component from a trailing or doubled backslash, and a zero byte all give an empty path,
    // meaning no file.
    const Case cases[] = {
        {Root::CurrentUser, "Software\\Quorvane\\Lumenor\\2.0", user + "Quorvane/Lumenor/2.0.conf"},
        {Root::CurrentUser, "SOFTWARE\\Quorvane", user + "Quorvane.conf"},
        {Root::CurrentUser, "Software", user + "Software.conf"},
        {Root::CurrentUser, "Other\\Key", user + "Other/Key.conf"},
        {Root::LocalMachine, "Software\\Quorvane\\Lumenor\\2.0", machine + "Quorvane/Lumenor/2.0.conf"},
        {Root::CurrentUser, "", ""},
        {Root::CurrentUser, "Software\\..\\Escape", ""},
        {Root::CurrentUser, "Software\\.", ""},
        {Root::CurrentUser, "Software\\a/b", ""},
        {Root::CurrentUser, "Software\\Trailing\\", ""},
        {Root::CurrentUser, "Software\\\\Double", ""},
        {Root::CurrentUser, std::string("Software\\Zero\0Byte", 19), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsFilePath(c.root, c.subKey), c.expected) << c.subKey;
}

TEST(PosixSettingStore, ConfigurationFoldersFollowTheXdgDefaults) {
    // Its destructor restores both XDG variables, which undoes the values the cases set below.
    TestSettingsKeys keys;
    PlatformTestFolder home;
    // HOME is saved and pointed at a fresh folder, because the user path falls back to HOME plus
    // ".config"; it is restored at the end, including when it was unset.
    const char* savedHome = std::getenv("HOME");
    const std::string oldHome = savedHome ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    const std::string subKey = "Software\\Quorvane";
    struct Case {
        const char* configHome;
        const char* configDirs;
        std::string user;
        std::string machine;
    };
    // Unset variables fall back to HOME/.config and /etc/xdg. A relative XDG_CONFIG_HOME counts as
    // unset, relative entries in XDG_CONFIG_DIRS are skipped so the first absolute one is used,
    // and a trailing slash is not doubled.
    const Case cases[] = {
        {nullptr, nullptr, home.path() + ".config/Quorvane.conf", "/etc/xdg/Quorvane.conf"},
        {"relative", "relative:/srv/second:/third", home.path() + ".config/Quorvane.conf",
         "/srv/second/Quorvane.conf"},
        {"/srv/config/", "/srv/first/", "/srv/config/Quorvane.conf", "/srv/first/Quorvane.conf"},
    };
    for (const Case& c : cases) {
        // Each case sets or unsets both variables, so nothing from an earlier case carries over.
        // setenv and unsetenv both return int, which lets one conditional choose between them.
        c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
        c.configDirs ? setenv("XDG_CONFIG_DIRS", c.configDirs, 1) : unsetenv("XDG_CONFIG_DIRS");
        EXPECT_EQ(settingsFilePath(Root::CurrentUser, subKey), c.user);
        EXPECT_EQ(settingsFilePath(Root::LocalMachine, subKey), c.machine);
    }
    savedHome ? setenv("HOME", oldHome.c_str(), 1) : unsetenv("HOME");
}

TEST(PosixSettingStore, WritesOneTypedEscapedLinePerValue) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Text");
    {
        // The block ends the writer before the file is read back.
        RegistryWriter writer(Root::CurrentUser, key);
        writer.serializeBool("Flag", true);
        writer.serializeInt("Negative", -2);
        writer.serializeReal("Real", 0.25);
        writer.serializeString("Path", " C:\\Presets\\ ");
        writer.serializeString("Lines", std::string("a\nb\x7F\0\xC3\xBC", 7));
        writer.serializeBytes("Block", {0x00, 0xAB, 0x10});
        writer.serializeInt("Odd = Name", 1);
    }
    // Bools and ints become dword lines, and a negative int is stored as its unsigned 32-bit
    // value: -2 becomes 4294967294. A real is stored as a string. Spaces at either end,
    // backslashes, control bytes, 0x7F and zero are escaped as \x hex or \n, while bytes from 0x80
    // up pass unchanged. Binary is lowercase hex with no separators. An "=" inside a name becomes
    // \x3d, so the first bare "=" still splits name from value.
    EXPECT_EQ(fileText(settingsFilePath(Root::CurrentUser, key)),
              "# Settings of the key \"Software\\LumenorTest\\Text\". One value per line: "
              "<type> <name> = <value>\n"
              "dword Flag = 1\n"
              "dword Negative = 4294967294\n"
              "string Real = 0.25\n"
              "string Path = \\x20C:\\\\Presets\\\\\\x20\n"
              "string Lines = a\\nb\\x7f\\x00\xC3\xBC\n"
              "binary Block = 00ab10\n"
              "dword Odd \\x3d Name = 1\n");
}

TEST(PosixSettingStore, ReadsHandEditedFilesAndSkipsOnlyTheBadLines) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Edited");
    // Lines starting with ";" or "#", blank lines, CRLF ends and surrounding tabs and spaces are
    // all allowed. Only "dword = 3", which has no name, is unreadable without being listed below.
    writeText(settingsFilePath(Root::CurrentUser, key), "; a comment\r\n"
                                                        "   # another\n"
                                                        "\n"
                                                        "\tdword   Spaced\t=\t  -5  \r\n"
                                                        "binary Block = 0A ff 00\n"
                                                        "string Escaped = \\x41\\\\\\t\\x20\n"
                                                        "string Empty =\n"
                                                        "dword Twice = 1\n"
                                                        "dword twice = 2\n"
                                                        "dword TooBig = 4294967296\n"
                                                        "dword NotNumber = 12a\n"
                                                        "string BadEscape = \\q\n"
                                                        "string ShortHex = \\x4\n"
                                                        "string Cut = ends with \\\n"
                                                        "binary OddHex = abc\n"
                                                        "binary SplitByte = a b\n"
                                                        "float Unknown = 1\n"
                                                        "dword NoEquals 3\n"
                                                        "dword = 3\n"
                                                        "dword Last = 9");
    RegistryReader reader(Root::CurrentUser, key);
    // A dword may be written in the file as a negative decimal.
    EXPECT_EQ(reader.serializeInt("Spaced", 0), -5);
    // Hex pairs may be separated by spaces and may mix upper and lower case.
    EXPECT_EQ(reader.serializeBytes("Block", {}), Bytes({0x0A, 0xFF, 0x00}));
    EXPECT_EQ(reader.serializeString("Escaped", ""), "A\\\t ");
    // Nothing after "=" is a present, empty string, not a missing value.
    EXPECT_EQ(reader.serializeString("Empty", "default"), "");
    // Names match without regard to case, and of two matching lines the later one wins.
    EXPECT_EQ(reader.serializeInt("TWICE", 0), 2);
    // Each of these lines is skipped whole, so every typed read returns its default. The reasons
    // are: a dword above 32 bits or with trailing letters, an unknown or incomplete escape, a
    // backslash at the line end, an odd hex digit count, a byte split by a space, an unknown type,
    // and a missing "=".
    for (const char* bad : {"TooBig", "NotNumber", "BadEscape", "ShortHex", "Cut", "OddHex", "SplitByte",
                            "Unknown", "NoEquals"}) {
        EXPECT_EQ(reader.serializeInt(bad, -1), -1) << bad;
        EXPECT_EQ(reader.serializeString(bad, "-"), "-") << bad;
        EXPECT_EQ(reader.serializeBytes(bad, {}), Bytes()) << bad;
    }
    // A last line without its line end may have been cut short.
    EXPECT_EQ(reader.serializeInt("Last", -1), -1);
}

TEST(PosixSettingStore, ATruncatedFileReadsEachValueWholeOrAsItsDefault) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Truncated");
    const std::string path = settingsFilePath(Root::CurrentUser, key);
    {
        RegistryWriter writer(Root::CurrentUser, key);
        writer.serializeInt("Number", 123456);
        writer.serializeString("Text", "long text value");
        writer.serializeBytes("Block", {1, 2, 3, 4});
    }
    const std::string whole = fileText(path);
    // Every prefix from empty up to one byte short is tried. A final line without its line end is
    // dropped, so no value can read as a shortened number, text or block.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        writeText(path, whole.substr(0, length));
        RegistryReader reader(Root::CurrentUser, key);
        const int number = reader.serializeInt("Number", -1);
        const std::string text = reader.serializeString("Text", "-");
        const Bytes block = reader.serializeBytes("Block", {});
        EXPECT_TRUE(number == 123456 || number == -1) << length;
        EXPECT_TRUE(text == "long text value" || text == "-") << length;
        EXPECT_TRUE(block == Bytes({1, 2, 3, 4}) || block.empty()) << length;
    }
}

TEST(PosixSettingStore, RandomAndOversizedFilesReadAsDefaults) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Random");
    const std::string path = settingsFilePath(Root::CurrentUser, key);
    // A fixed seed makes the 200 rounds identical on every run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // Each round writes 0 to 4095 arbitrary bytes; both reads must still return their
        // defaults.
        std::string noise(random() % 4096, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        writeText(path, noise);
        RegistryReader reader(Root::CurrentUser, key);
        EXPECT_EQ(reader.serializeInt("RetinaEnabled", -1), -1) << round;
        EXPECT_EQ(reader.serializeString("PresetFolder", "-"), "-") << round;
    }
    // A valid first line is followed by '#' filler that takes the file one byte past
    // kMaximumSettingsFileBytes. The whole file is refused, so even that line reads as its
    // default.
    std::string oversized = "dword Value = 5\n";
    oversized.resize(kMaximumSettingsFileBytes + 1, '#');
    writeText(path, oversized);
    EXPECT_EQ(RegistryReader(Root::CurrentUser, key).serializeInt("Value", -1), -1);
}

TEST(PosixSettingStore, AWriterKeepsTheReadableValuesOfADamagedFile) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Damaged");
    writeText(settingsFilePath(Root::CurrentUser, key),
              "\x01\xFFgarbage\ndword Kept = 7\nbinary Bad = xyz\n");
    // The writer loads the existing file before adding its value, so the valid dword line survives
    // the rewrite next to the new one. The temporary writer ends with this statement, before the
    // reader opens the file.
    RegistryWriter(Root::CurrentUser, key).serializeInt("Added", 8);
    RegistryReader reader(Root::CurrentUser, key);
    EXPECT_EQ(reader.serializeInt("Kept", -1), 7);
    EXPECT_EQ(reader.serializeInt("Added", -1), 8);
}

TEST(PosixSettingStore, TheMachineRootIsReadOnly) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Machine");
    const std::string path = settingsFilePath(Root::LocalMachine, key);
    writeText(path, "string HelpFileName = /opt/help.pdf\n");
    // Writes to LocalMachine change nothing: the existing value keeps its text, and a new machine
    // sub-key gets no file.
    RegistryWriter(Root::LocalMachine, key).serializeString("HelpFileName", "/tmp/other.pdf");
    RegistryWriter(Root::LocalMachine, key + "\\New").serializeInt("Value", 1);
    EXPECT_EQ(RegistryReader(Root::LocalMachine, key).serializeString("HelpFileName", ""), "/opt/help.pdf");
    EXPECT_FALSE(fileExists(settingsFilePath(Root::LocalMachine, key + "\\New")));
}

TEST(PosixSettingStore, AKeyWithoutAFileNameIgnoresWrites) {
    TestSettingsKeys keys;
    // The ".." component maps this key to no path, so the write is dropped and the read gives the
    // default.
    RegistryWriter(Root::CurrentUser, "Software\\..\\Outside").serializeInt("Value", 1);
    EXPECT_EQ(RegistryReader(Root::CurrentUser, "Software\\..\\Outside").serializeInt("Value", -1), -1);
    EXPECT_FALSE(fileExists(environment("XDG_CONFIG_HOME") + "../Outside.conf"));
}

TEST(SettingsFile, FormatAndParseAreInverse) {
    SettingsFile file;
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    // The name holds every byte except zero, and the value holds every byte, so the escaping of
    // all 256 values is tested.
    file.set(allBytes.substr(1), {StoredSetting::Type::String, 0, allBytes});
    // Spaces and "=" at both ends of the name test that escaping keeps the split point.
    file.set(" = name = ", {StoredSetting::Type::Binary, 0, allBytes});
    file.set("n", {StoredSetting::Type::Dword, 0xFFFFFFFFu, {}});
    // The key name given to format contains every byte, including line ends. Parse must still find
    // exactly three values, so the header cannot turn into values.
    const SettingsFile parsed = SettingsFile::parse(file.format(allBytes));
    ASSERT_EQ(parsed.size(), 3u);
    for (const std::string& name : {allBytes.substr(1), std::string(" = name = ")}) {
        const StoredSetting* value = parsed.find(name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->bytes, allBytes);
    }
    // Looking up "N" finds "n", because lookups ignore case.
    ASSERT_NE(parsed.find("N"), nullptr);
    EXPECT_EQ(parsed.find("N")->dword, 0xFFFFFFFFu);
}

} // namespace
