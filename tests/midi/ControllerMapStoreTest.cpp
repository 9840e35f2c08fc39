// The process's controller map in its files: the user's map saved and loaded in a folder of its own, the
// start-up fallback to the default map, the embedded default, and the copies handed to processors.
#include "midi/ControllerMapStore.h"
#include "platform/Files.h"
#include "platform/PlatformTestFolder.h"
#include "platform/StandardFolders.h"
#include "tests/midi/ControllerMapTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace controller_map_test;

namespace {

// Two bind targets. B needs more than 16 bits, so a stored map must keep the full 32-bit value.
constexpr int A = 3;
constexpr int B = 0x100000;

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Gives each test a fresh temporary root and a store whose resource yields no embedded map, so its
// default map is empty.
struct StoreRig {
    PlatformTestFolder root;
    // Below the temporary folder, so saving must create it.
    std::string folder = joinPath(joinPath(root.path(), "Quorvane"), "Lumenor") + kPathSeparator;
    ControllerMapStore store{folder, "NoSuchResource"};

    // A failed ASSERT inside this helper ends only the helper, not the calling test.
    void writeUserFile(const Bytes& bytes) const {
        ASSERT_TRUE(createFolder(folder));
        ASSERT_TRUE(writeFileAtomically(store.userMapPath(), asText(bytes)));
    }
};

TEST(ControllerMapStoreTest, ProductStoreKeepsItsFileInTheProductDataFolder) {
    const ControllerMapStore store;
    EXPECT_EQ(store.userMapPath(), productDataFolder() + "MidiControllerMap.qvm");
}

// Loading replaces the other store's bindings whole: its 1→99 binding disappears. It clears the
// modified flag and sends exactly one notification. The saved bytes must match the encoding of the
// entries in controller order.
TEST(ControllerMapStoreTest, SavedMapLoadsBackIntoAnotherStore) {
    StoreRig rig;
    rig.store.map().bind(7, A);
    rig.store.map().bind(127, B);
    ASSERT_TRUE(rig.store.map().modified());
    ASSERT_TRUE(rig.store.saveUserMap()) << "the folder is created";
    EXPECT_FALSE(rig.store.map().modified());

    std::string saved;
    ASSERT_TRUE(readWholeFile(rig.store.userMapPath(), saved));
    EXPECT_EQ(saved, asText(mapBytes({{7, A}, {127, B}})));

    ControllerMapStore other(rig.folder, "NoSuchResource");
    other.map().bind(1, 99);
    NotificationCounter notifications(other.map());
    EXPECT_TRUE(other.loadUserMap());
    EXPECT_EQ(boundEntries(other.map()), (std::map<int, std::int32_t>{{7, A}, {127, B}}));
    EXPECT_FALSE(other.map().modified());
    EXPECT_EQ(notifications.count, 1);

    // Saving over an existing file replaces it whole.
    rig.store.map().clearAll();
    ASSERT_TRUE(rig.store.saveUserMap());
    ASSERT_TRUE(other.loadUserMap());
    EXPECT_TRUE(boundEntries(other.map()).empty());
}

// Each case preloads a modified map, so the check shows that start-up replaces it, clears modified
// and notifies once. When the user file is missing or rejected, the result is the empty default.
// Version 2 and trailing bytes are accepted, while a foreign tag, a short file and an empty file
// are rejected.
TEST(ControllerMapStoreTest, StartUpTakesTheUserMapOrFallsBackToTheDefault) {
    struct Case {
        const char* what;
        bool fileExists;
        Bytes file;
        bool userMapLoads;
        std::map<int, std::int32_t> after;
    };
    const Bytes whole = mapBytes({{7, A}, {8, B}});
    Bytes oversized = whole;
    // Appends 100000 filler bytes after a complete map.
    oversized.resize(whole.size() + 100000, 0xAB);
    const Case cases[] = {
        {"no file", false, {}, false, {}},
        {"a whole map", true, whole, true, {{7, A}, {8, B}}},
        {"version 2", true, mapBytes({{7, A}}, 2), true, {{7, A}}},
        {"trailing bytes", true, oversized, true, {{7, A}, {8, B}}},
        {"a foreign tag", true, mapBytes({{7, A}}, 1, "QVBS"), false, {}},
        {"cut short", true, prefix(whole, 40), false, {}},
        {"empty", true, {}, false, {}},
    };
    for (const Case& c : cases) {
        StoreRig rig;
        if (c.fileExists) rig.writeUserFile(c.file);
        loadMap(rig.store.map(), {{1, 11}, {2, 22}});
        rig.store.map().setModified(true);
        NotificationCounter notifications(rig.store.map());
        rig.store.loadAtStartUp();
        EXPECT_EQ(boundEntries(rig.store.map()), c.after) << c.what;
        EXPECT_FALSE(rig.store.map().modified()) << c.what;
        EXPECT_EQ(notifications.count, 1) << c.what << ": start-up announces once";

        // The map is reset before calling loadUserMap on its own, so its return value is checked
        // separately from what start-up did.
        loadMap(rig.store.map(), {{1, 11}});
        EXPECT_EQ(rig.store.loadUserMap(), c.userMapLoads) << c.what;
    }
}

// A missing file and a file with a foreign tag leave the bindings untouched. A file cut after two
// entries is applied as far as it goes before the load reports failure, and the map is then left
// modified.
TEST(ControllerMapStoreTest, FailedLoadsReportAndKeepTheirRules) {
    StoreRig rig;
    loadMap(rig.store.map(), {{1, 11}, {9, 99}});
    EXPECT_FALSE(rig.store.loadUserMap()) << "no file yet";
    EXPECT_EQ(boundEntries(rig.store.map()), (std::map<int, std::int32_t>{{1, 11}, {9, 99}}));

    rig.writeUserFile(mapBytes({{1, A}}, 1, "QVBS"));
    EXPECT_FALSE(rig.store.loadUserMap());
    EXPECT_EQ(boundEntries(rig.store.map()), (std::map<int, std::int32_t>{{1, 11}, {9, 99}}))
        << "a foreign file changes nothing";
    EXPECT_FALSE(rig.store.map().modified());

    // Header and two entries: controller 0 becomes unbound, controller 1 A, the rest stay.
    rig.writeUserFile(prefix(mapBytes({{1, A}}), 16));
    EXPECT_FALSE(rig.store.loadUserMap());
    EXPECT_EQ(boundEntries(rig.store.map()), (std::map<int, std::int32_t>{{1, A}, {9, 99}}));
    EXPECT_TRUE(rig.store.map().modified()) << "the map no longer matches any file";
}

// A failed save must not clear the modified flag, and it must not disturb the blocking file, whose
// content stays "x".
TEST(ControllerMapStoreTest, FailedSaveKeepsTheMapModified) {
    PlatformTestFolder root;
    // A file where the folder should be: the folder cannot be created.
    const std::string blocker = root.writeFile("Blocked");
    ControllerMapStore store(blocker + kPathSeparator, "NoSuchResource");
    store.map().bind(7, A);
    EXPECT_FALSE(store.saveUserMap());
    EXPECT_TRUE(store.map().modified());
    std::string content;
    ASSERT_TRUE(readWholeFile(blocker, content));
    EXPECT_EQ(content, "x");
}

// Each resource name gets its own store. Bindings made beforehand are cleared, the map is left
// unmodified, and exactly one notification is sent.
TEST(ControllerMapStoreTest, DefaultMapIsEmptyWithoutAMapResource) {
    // The library holds no map; a resource that is not a map must not leave anything behind either.
    for (const char* resource : {"NoSuchResource", "PlatformTest.Resource"}) {
        PlatformTestFolder root;
        ControllerMapStore store(root.path(), resource);
        store.map().bind(7, A);
        NotificationCounter notifications(store.map());
        store.loadDefaultMap();
        EXPECT_TRUE(boundEntries(store.map()).empty()) << resource;
        EXPECT_FALSE(store.map().modified()) << resource;
        EXPECT_EQ(notifications.count, 1) << resource;
    }
}

// The copy replaces the processor's bindings (1→55 disappears) and holds values. A later change to
// the shared map, binding 8, appears only after the next copy, and an unbound controller reads as
// −1.
TEST(ControllerMapStoreTest, CopyGivesTheProcessorAnIndependentEqualMap) {
    ControllerMapping shared;
    shared.bind(7, A);
    shared.bind(64, B);
    ControllerMapping processor;
    processor.bind(1, 55);
    EXPECT_TRUE(ControllerMapStore::copy(shared, processor));
    EXPECT_EQ(boundEntries(processor), boundEntries(shared));

    shared.bind(8, A);
    EXPECT_EQ(processor.controllerTarget(7), A) << "the copy is by value";
    EXPECT_EQ(processor.controllerTarget(8), -1);
    EXPECT_TRUE(ControllerMapStore::copy(shared, processor));
    EXPECT_EQ(boundEntries(processor), (std::map<int, std::int32_t>{{8, A}, {64, B}}));
}

} // namespace
