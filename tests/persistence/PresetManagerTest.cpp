// The preset manager: browsing order, program numbers, the previous version's folder after the main tree,
// stepping, lookups, the default preset and the scan budget.
#include "persistence/PresetManager.h"

#include "../platform/PlatformTestFolder.h"
#include "PresetTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

using Names = std::vector<std::string>;

// Every test that calls this gets a SteppingClock built with 0. The budget test builds one with
// 1000 instead, and there the previous version's folder comes back empty.
std::unique_ptr<IntervalTimer> stoppedClock() {
    return std::make_unique<SteppingClock>(0);
}

TEST(PresetManager, ListsSubfoldersBeforeEachFoldersOwnPresets) {
    PlatformTestFolder root;
    for (const char* file : {"A.qvp", "B.qvp", "S/C.qvp", "S/T/D.qvp", "_1 First/E.qvp"})
        writeTreeFile(root.path(), file);

    PresetManager manager(".qvp", stoppedClock());
    manager.scan(root.path());
    // Each folder's subfolders come before its own presets, at every depth. So "_1 First" and then
    // S come first, S/T/D comes before S's own C, and the root's A and B come last. The subfolder
    // is listed as "First", without its "_1 " start.
    EXPECT_EQ(presetNames(manager.flatList()), (Names{"E", "D", "C", "A", "B"}));
    EXPECT_EQ(manager.mainTreeCount(), 5u);
    EXPECT_EQ(subfolderNames(manager), (Names{"First", "S"}));
    EXPECT_EQ(manager.flatList()[2]->path(), nativePath(root.path(), "S/C.qvp"));
}

TEST(PresetManager, NumbersProgramsInBanksOf128) {
    PlatformTestFolder root;
    // Zero-padding makes the names sort in numeric order. For i = 7, "7" becomes "0007" and then
    // "P007". For i = 129, "129" becomes "0129" and then "P129".
    for (int i = 0; i < 130; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 4 - name.size(), '0');
        name[0] = 'P';
        root.writeFile(name + ".qvp");
    }
    PresetManager manager(".qvp", stoppedClock());
    manager.scan(root.path());
    const auto& list = manager.flatList();
    ASSERT_EQ(list.size(), 130u);

    struct Case {
        std::size_t index;
        int bank;
        int program;
        std::string displayText;
    };
    // Bank is index / 128 and program is index % 128. So index 129 gives bank 1, program 1, and
    // the display text "(1/1) P129".
    const Case cases[] = {
        {0, 0, 0, "(0/0) P000"},
        {127, 0, 127, "(0/127) P127"},
        {128, 1, 0, "(1/0) P128"},
        {129, 1, 1, "(1/1) P129"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list[c.index]->bank(), c.bank) << c.index;
        EXPECT_EQ(list[c.index]->program(), c.program) << c.index;
        EXPECT_EQ(list[c.index]->displayText(), c.displayText) << c.index;
        EXPECT_EQ(manager.findByProgram(c.bank, c.program), list[c.index]) << c.index;
    }
    // {1, 2} would be index 130, one past the 130 presets. {0, 128} is past a bank's last program.
    // Negative numbers and a bank of INT_MAX must also find nothing. INT_MAX * 128 does not fit in
    // an int.
    const std::pair<int, int> outside[] = {{1, 2}, {0, 128}, {-1, 0}, {0, -1}, {INT_MAX, 127}};
    for (auto [bank, program] : outside)
        EXPECT_EQ(manager.findByProgram(bank, program), nullptr) << bank << "/" << program;
}

// Main tree: root with A, B. Previous version's folder: X, Y.
class PresetManagerWithPreviousVersion : public ::testing::Test {
protected:
    // The previous version's folder holds a subfolder "Old" with a second preset named A. Its name
    // clashes with the main tree's A but its path differs.
    void SetUp() override {
        writeTreeFile(main.path(), "A.qvp");
        writeTreeFile(main.path(), "B.qvp");
        writeTreeFile(previous.path(), "X.qvp");
        writeTreeFile(previous.path(), "Y.qvp");
        writeTreeFile(previous.path(), "Old/A.qvp");
        // The folder is set before the scan, so the scan lists it after the main tree.
        manager.setPreviousVersionFolder(previous.path());
        manager.scan(main.path());
    }

    // Returns the first entry with that name in browsing order. So "A" gives the main tree's A at
    // index 0, never Old/A at index 2.
    const PresetEntry* entry(const std::string& name) const {
        for (const PresetEntry* e : manager.flatList())
            if (e->name() == name) return e;
        return nullptr;
    }

    PlatformTestFolder main;
    PlatformTestFolder previous;
    PresetManager manager{".qvp", stoppedClock()};
};

TEST_F(PresetManagerWithPreviousVersion, ListsThePreviousVersionsFolderAfterTheMainTree) {
    // The previous folder also lists its subfolders first, so Old/A comes before X and Y.
    EXPECT_EQ(presetNames(manager.flatList()), (Names{"A", "B", "A", "X", "Y"}));
    EXPECT_EQ(manager.mainTreeCount(), 2u);
    ASSERT_EQ(manager.extraRoots().size(), 1u);
    EXPECT_EQ(manager.extraRoots()[0]->displayName(), "V1 Preset Folder");
    // Program numbers run on across both roots: Y is the fifth entry, so it is program 4.
    EXPECT_EQ(manager.flatList()[4]->displayText(), "(0/4) Y");
    EXPECT_EQ(manager.path(), main.path());
}

TEST_F(PresetManagerWithPreviousVersion, StepsWrapInsideTheMainTreeAndOverTheWholeListOutsideIt) {
    using D = PresetManager::Direction;
    // Built by hand because entry("A") can only reach the main tree's A.
    const std::string oldA = nativePath(previous.path(), "Old/A.qvp");
    struct Case {
        std::string from;
        D direction;
        const PresetEntry* expected;
    };
    // Inside the main tree (indices 0 and 1), steps wrap within those two entries. From anywhere
    // else they move over the whole list: from Old/A Previous goes back into the main tree, and
    // from Y Next wraps to A. An unknown path gives A for Next, B (the main tree's last, not Y)
    // for Previous, and nothing for Same.
    const Case cases[] = {
        {entry("B")->path(), D::Next, entry("A")},
        {entry("A")->path(), D::Previous, entry("B")},
        {entry("A")->path(), D::Next, entry("B")},
        {entry("B")->path(), D::Same, entry("B")},
        {oldA, D::Previous, entry("B")},
        {entry("X")->path(), D::Previous, manager.flatList()[2]},
        {entry("Y")->path(), D::Next, entry("A")},
        {entry("X")->path(), D::Next, entry("Y")},
        {main.path() + "Gone.qvp", D::Next, entry("A")},
        {main.path() + "Gone.qvp", D::Previous, entry("B")},
        {main.path() + "Gone.qvp", D::Same, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.findByPath(c.from, c.direction), c.expected)
            << c.from << " direction " << static_cast<int>(c.direction);
}

TEST_F(PresetManagerWithPreviousVersion, FindsNamesByteWiseInTheChosenScope) {
    using S = PresetManager::Scope;
    // MainTree scope searches only the first mainTreeCount() entries, so X is not found there.
    EXPECT_EQ(manager.findByName("A", S::MainTree), manager.flatList()[0]);
    EXPECT_EQ(manager.findByName("X", S::MainTree), nullptr);
    EXPECT_EQ(manager.findByName("X", S::WholeList), entry("X"));
    // Matching is exact: "x" does not find "X", and an empty name finds nothing.
    EXPECT_EQ(manager.findByName("x", S::WholeList), nullptr);
    EXPECT_EQ(manager.findByName("", S::WholeList), nullptr);
}

TEST_F(PresetManagerWithPreviousVersion, DropsThePreviousVersionsFolderWhenClearedOrTheSameAsTheRoot) {
    // main.path() ends with a separator, as the "Gone.qvp" paths above rely on. Trimming it checks
    // that the same folder is recognised either way.
    const std::string withoutSeparator = main.path().substr(0, main.path().size() - 1);
    for (const std::string& folder : {std::string(), main.path(), withoutSeparator}) {
        manager.setPreviousVersionFolder(folder);
        // rescan() scans the stored root again with the folder setting just changed.
        manager.rescan();
        EXPECT_TRUE(manager.extraRoots().empty()) << folder;
        EXPECT_EQ(presetNames(manager.flatList()), (Names{"A", "B"})) << folder;
        EXPECT_EQ(manager.mainTreeCount(), 2u) << folder;
    }
}

// An empty tree gives nothing in either direction. With one preset, both directions come back to
// that preset.
TEST(PresetManager, StepsWithinASingleTreeAndFindsNothingInAnEmptyOne) {
    PlatformTestFolder root;
    PresetManager manager(".qvp", stoppedClock());
    manager.scan(root.path());
    for (auto direction : {PresetManager::Direction::Previous, PresetManager::Direction::Next})
        EXPECT_EQ(manager.findByPath(root.path() + "A.qvp", direction), nullptr);

    const std::string only = writeTreeFile(root.path(), "Only.qvp");
    manager.rescan();
    for (auto direction : {PresetManager::Direction::Previous, PresetManager::Direction::Next})
        EXPECT_EQ(manager.findByPath(only, direction), manager.flatList()[0]);
}

TEST(PresetManager, FindsTheFirstDefaultSettingOfTheMainTreeInBrowsingOrder) {
    PlatformTestFolder root;
    PlatformTestFolder previous;
    writeTreeFile(root.path(), "Default Setting.qvp");
    const std::string nested = writeTreeFile(root.path(), "Sub/Default Setting.qvp");
    writeTreeFile(previous.path(), "Default Setting.qvp");

    PresetManager manager(".qvp", stoppedClock());
    // Empty before any scan.
    EXPECT_EQ(manager.defaultPresetPath(), "");
    manager.setPreviousVersionFolder(previous.path());
    manager.scan(root.path());
    ASSERT_NE(manager.startUpPreset(), nullptr);
    // Browsing order puts Sub before the root's own presets, so the nested file is the first
    // Default Setting found. defaultPresetPath() still names the file directly in the root.
    EXPECT_EQ(manager.startUpPreset()->path(), nested);
    EXPECT_EQ(manager.defaultPresetPath(), root.path() + "Default Setting.qvp");

    // Only the main tree counts, even when the previous version's folder holds one.
    PlatformTestFolder empty;
    manager.scan(empty.path());
    EXPECT_EQ(manager.startUpPreset(), nullptr);
}

// A rescan drops the removed A, picks up the new C and renumbers it, giving "(0/1) C".
TEST(PresetManager, ARescanRebuildsEverythingAndAMissingRootGivesAnEmptyTree) {
    PlatformTestFolder root;
    writeTreeFile(root.path(), "A.qvp");
    writeTreeFile(root.path(), "S/B.qvp");
    PresetManager manager(".qvp", stoppedClock());
    manager.scan(root.path());
    ASSERT_EQ(presetNames(manager.flatList()), (Names{"B", "A"}));

    ASSERT_TRUE(removeFile(root.path() + "A.qvp"));
    writeTreeFile(root.path(), "C.qvp");
    manager.rescan();
    EXPECT_EQ(presetNames(manager.flatList()), (Names{"B", "C"}));
    EXPECT_EQ(manager.flatList()[1]->displayText(), "(0/1) C");

    // Scanning a folder that does not exist still stores its path and leaves the lists empty.
    const std::string missing = root.path() + "Missing" + kPathSeparator;
    manager.scan(missing);
    EXPECT_EQ(manager.path(), missing);
    EXPECT_TRUE(manager.flatList().empty());
    EXPECT_TRUE(manager.subfolders().empty());
    EXPECT_EQ(manager.mainTreeCount(), 0u);
}

// Every scan restarts the clock, and the previous version's folder shares the budget: once it is used up the
// folder is still shown, empty.
TEST(PresetManager, EachScanHasItsOwnBudgetSharedWithThePreviousVersionsFolder) {
    PlatformTestFolder root;
    PlatformTestFolder previous;
    writeTreeFile(root.path(), "A/One.qvp");
    writeTreeFile(root.path(), "B/Two.qvp");
    writeTreeFile(previous.path(), "Old.qvp");

    // With 1000 per step, both scans list the whole main tree but none of Old.qvp. The previous
    // folder still appears as an empty root with its usual name.
    PresetManager manager(".qvp", std::make_unique<SteppingClock>(1000));
    manager.setPreviousVersionFolder(previous.path());
    for (int scan = 0; scan < 2; ++scan) {
        manager.scan(root.path());
        EXPECT_EQ(presetNames(manager.flatList()), (Names{"One", "Two"})) << scan;
        ASSERT_EQ(manager.extraRoots().size(), 1u);
        EXPECT_EQ(manager.extraRoots()[0]->displayName(), "V1 Preset Folder");
        EXPECT_TRUE(manager.extraRoots()[0]->presets().empty());
    }
}

TEST(PresetManager, ListsTheFileTypeItWasMadeFor) {
    PlatformTestFolder root;
    writeTreeFile(root.path(), "Default.xlfo");
    writeTreeFile(root.path(), "Default.qvp");
    // The extension is given without a leading dot here. Only the .xlfo file is listed, and
    // presetPath() builds names with that same extension.
    PresetManager manager("xlfo", stoppedClock());
    manager.scan(root.path());
    ASSERT_EQ(manager.flatList().size(), 1u);
    EXPECT_EQ(manager.flatList()[0]->path(), root.path() + "Default.xlfo");
    EXPECT_EQ(manager.presetPath("Default"), root.path() + "Default.xlfo");
}

} // namespace
