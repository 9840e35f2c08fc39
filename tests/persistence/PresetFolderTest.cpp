// One folder level of the preset tree: sort prefixes, menu order, which files are listed, the time budget and
// the depth guard.
#include "persistence/PresetFolder.h"

#include "../platform/PlatformTestFolder.h"
#include "PresetTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>

namespace {

// An underscore with digits sets the sort key and is cut from the name with the spaces after it;
// _Best of has no digits and gets 0, _7 has no name after the number and keeps its own, plain
// names get 10000, and a number too big for int gets INT_MAX.
TEST(PresetFolder, SortsSubfoldersByPrefixKeyThenByNameIgnoringCase) {
    PlatformTestFolder root;
    for (const char* name : {"_2 Pads", "Bass", "_1 Leads", "_10  Wide", "_Best of", "apple", "Bassline",
                             "_7", "_99999999999 Huge"})
        ASSERT_TRUE(createFolder(root.path() + name));

    PresetFolder folder(".qvp");
    // A step of 0 never moves the clock, so the budget of 1000 never runs out.
    SteppingClock clock(0);
    folder.scanFolder(root.path(), clock, 1000);

    struct Expected {
        const char* displayName;
        int sortKey;
    };
    // apple, Bass and Bassline share key 10000 and fall back to their names compared without
    // letter case.
    const Expected expected[] = {
        {"Best of", 0},   {"Leads", 1},    {"Pads", 2},         {"_7", 7},         {"Wide", 10},
        {"apple", 10000}, {"Bass", 10000}, {"Bassline", 10000}, {"Huge", INT_MAX},
    };
    ASSERT_EQ(folder.subfolders().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(folder.subfolders()[i]->displayName(), expected[i].displayName) << i;
        EXPECT_EQ(folder.subfolders()[i]->sortKey(), expected[i].sortKey) << i;
    }
}

// Upper.QVP shows the extension is matched without case, x.qvpx that it must match whole, and
// Folder.qvp that folders are not listed; filters also works without its dot.
TEST(PresetFolder, ListsOnlyFilesOfItsExtensionSortedByNameIgnoringCase) {
    PlatformTestFolder root;
    for (const char* name :
         {"b.qvp", "Ab.qvp", "a.qvp", "Upper.QVP", "notes.txt", "x.qvpx", "Default.filters"})
        root.writeFile(name);
    ASSERT_TRUE(createFolder(root.path() + "Folder.qvp"));
    const std::string file = root.path() + "b.qvp";
    // Sets the time of b.qvp to 1234567890 seconds after the epoch, which modificationTime must
    // report in seconds.
    std::filesystem::last_write_time(
        std::filesystem::path(file),
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1234567890))));

    struct Case {
        const char* extension;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {".qvp", {"a", "Ab", "b", "Upper"}},
        {"filters", {"Default"}},
    };
    SteppingClock clock(0);
    for (const Case& c : cases) {
        PresetFolder folder(c.extension);
        folder.scanFolder(root.path(), clock, 1000);
        EXPECT_EQ(presetNames(folder), c.names) << c.extension;
    }

    PresetFolder folder(".qvp");
    folder.scanFolder(root.path(), clock, 1000);
    // Index 2 is b in the sorted order a, Ab, b, Upper.
    const PresetEntry& b = folder.presets()[2];
    EXPECT_EQ(b.path(), file);
    EXPECT_EQ(b.modificationTime(), 1234567890);
}

TEST(PresetFolder, KeepsThePathWithASeparatorAndNamesItByItsLastFolder) {
    PlatformTestFolder root;
    const std::string withSeparator = root.path() + "_3 Keys" + kPathSeparator;
    ASSERT_TRUE(createFolder(withSeparator));
    // The same folder given with and without its trailing separator must end up stored with the
    // separator, named Keys with sort key 3.
    for (const std::string& path : {withSeparator, withSeparator.substr(0, withSeparator.size() - 1)}) {
        PresetFolder folder(".qvp");
        SteppingClock clock(0);
        folder.scanFolder(path, clock, 1000);
        EXPECT_EQ(folder.path(), withSeparator);
        EXPECT_EQ(folder.displayName(), "Keys");
        EXPECT_EQ(folder.sortKey(), 3);
    }
}

// An empty root must not fall back to the working folder.
TEST(PresetFolder, AnEmptyPathListsNothing) {
    PlatformTestFolder root;
    root.writeFile("Stray.qvp");
    ASSERT_TRUE(createFolder(root.path() + "Sub"));
    // Moving into root means a scan that fell back to the working folder would find Stray.qvp and
    // Sub; the old folder is restored right after the scan, before any check runs.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root.path());

    PresetFolder folder(".qvp");
    SteppingClock clock(0);
    folder.scanFolder("", clock, 1000);
    std::filesystem::current_path(previous);

    EXPECT_EQ(folder.path(), "");
    EXPECT_TRUE(folder.presets().empty());
    EXPECT_TRUE(folder.subfolders().empty());
}

// The clock moves 1000 ms per folder reached: L1 is entered at 1000 ms and L2 at 2000 ms, both inside the
// 2500 ms budget; L3 is entered at 3000 ms and is listed without contents, so L4 is never reached.
TEST(PresetFolder, StopsDescendingOnceTheBudgetIsUsedUp) {
    PlatformTestFolder root;
    writeTreeFile(root.path(), "Root.qvp");
    writeTreeFile(root.path(), "L1/One.qvp");
    writeTreeFile(root.path(), "L1/L2/Two.qvp");
    writeTreeFile(root.path(), "L1/L2/L3/Three.qvp");
    writeTreeFile(root.path(), "L1/L2/L3/L4/Four.qvp");

    struct Case {
        std::uint32_t step;
        std::vector<std::string> names;
    };
    // With step 0 all five presets are found; with 1000 the scan stops before the contents of L3.
    const Case cases[] = {
        {0, {"Four", "Three", "Two", "One", "Root"}},
        {1000, {"Two", "One", "Root"}},
    };
    for (const Case& c : cases) {
        PresetFolder folder(".qvp");
        SteppingClock clock(c.step);
        folder.scanFolder(root.path(), clock, 2500);
        EXPECT_EQ(presetNames(folder), c.names) << c.step;
        // L3 is listed under L2 in both cases; only with a moving clock is it left without
        // subfolders.
        const PresetFolder& l2 = *folder.subfolders().at(0)->subfolders().at(0);
        ASSERT_EQ(subfolderNames(l2), std::vector<std::string>{"L3"}) << c.step;
        EXPECT_EQ(l2.subfolders()[0]->subfolders().empty(), c.step != 0) << c.step;
    }
}

// A folder link back up the tree must not recurse without end.
TEST(PresetFolder, StopsBelowSixtyFourLevels) {
    PlatformTestFolder root;
    std::string relative;
    // 66 nested D folders, each holding one preset named after its depth, with P1 at the top.
    for (int level = 1; level <= 66; ++level) {
        relative += "D/";
        writeTreeFile(root.path(), relative + "P" + std::to_string(level) + ".qvp");
    }

    PresetFolder folder(".qvp");
    SteppingClock clock(0);
    folder.scanFolder(root.path(), clock, 1000);
    const std::vector<std::string> names = presetNames(folder);
    // Only the first 64 levels are read: P1 to P64, listed deepest first.
    ASSERT_EQ(names.size(), 64u);
    EXPECT_EQ(names.front(), "P64");
    EXPECT_EQ(names.back(), "P1");
}

} // namespace
