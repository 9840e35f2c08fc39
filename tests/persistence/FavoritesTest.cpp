// The favourites file: relative entries become full paths, comments are skipped, letter case matters, and
// damaged or oversized files cost nothing.
#include "persistence/Favorites.h"

#include "../platform/PlatformTestFolder.h"
#include "PresetTree.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Slow.qvp is never written yet its entry is expected, and the lower-case entry yields a
// lower-case path, so parse joins entries to the root without consulting the disk.
TEST(Favorites, NameFilesBelowTheRootByteWise) {
    PlatformTestFolder root;
    const std::string test = writeTreeFile(root.path(), "Bass/Test.qvp");
    const std::string deep = nativePath(root.path(), "Pads/Warm/Slow.qvp");
    struct Case {
        const char* name;
        std::string text;
        std::set<std::string, std::less<>> expected;
    };
    // Lines starting with # and blank lines are dropped, a trailing \r is removed, and a leading
    // UTF-8 byte-order mark is skipped.
    const Case cases[] = {
        {"one line", "Bass/Test.qvp", {test}},
        {"other case", "bass/test.qvp", {nativePath(root.path(), "bass/test.qvp")}},
        {"comments and empty lines", "# mine\n\nBass/Test.qvp\n#Pads/Warm/Slow.qvp\n\n", {test}},
        {"Windows line ends", "Bass/Test.qvp\r\nPads/Warm/Slow.qvp\r\n", {test, deep}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "Bass/Test.qvp\n",
         {test}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const Favorites favorites = Favorites::parse(root.path(), c.text);
        EXPECT_EQ(favorites.paths(), c.expected) << c.name;
    }

    // contains compares paths byte for byte, so a difference only in letter case is not a match.
    const Favorites favorites = Favorites::parse(root.path(), "bass/test.qvp\n");
    EXPECT_FALSE(favorites.contains(test));
    EXPECT_TRUE(Favorites::parse(root.path(), "Bass/Test.qvp").contains(test));
}

TEST(Favorites, ReadsTheFileInTheRootFolder) {
    PlatformTestFolder root;
    const std::string test = writeTreeFile(root.path(), "Bass/Test.qvp");
    EXPECT_TRUE(Favorites::read(root.path()).paths().empty());
    EXPECT_TRUE(Favorites::read("").paths().empty());

    root.writeFile("Favorites.txt", "# favourites\nBass/Test.qvp\n");
    EXPECT_TRUE(Favorites::read(root.path()).contains(test));
    // root.path() ends in a separator; dropping it checks that read still finds the file when the
    // root lacks that separator.
    const std::string withoutSeparator = root.path().substr(0, root.path().size() - 1);
    EXPECT_TRUE(Favorites::read(withoutSeparator).contains(test));
}

TEST(Favorites, IgnoresAnOversizedFile) {
    PlatformTestFolder root;
    std::string text = "Bass/Test.qvp\n";
    // The valid first line is kept and newlines pad the text to one byte over the limit; the whole
    // file is then ignored rather than read in part.
    text.resize(Favorites::kMaximumFileBytes + 1, '\n');
    root.writeFile("Favorites.txt", text);
    EXPECT_TRUE(Favorites::read(root.path()).paths().empty());
}

TEST(Favorites, SurvivesRandomBytes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // Seed 7 keeps the rounds repeatable; lengths run 0, 97, up to 4753 bytes, and every path
    // parse keeps must still start with the root.
    for (int round = 0; round < 50; ++round) {
        std::string text(static_cast<std::size_t>(round * 97), '\0');
        for (char& c : text)
            c = static_cast<char>(byte(random));
        const Favorites favorites = Favorites::parse("root/", text);
        for (const std::string& path : favorites.paths())
            EXPECT_EQ(path.rfind("root/", 0), 0u);
    }
}

} // namespace
