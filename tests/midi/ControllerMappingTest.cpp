// The controller map: binding rules, its stored form read from whole, short, foreign and random bytes, the
// deferred notification, and lookups from the processor's channel receiver.
#include "midi/ControllerMapping.h"
#include "midi/DefaultChannelEventReceiver.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "tests/midi/ControllerMapTestSupport.h"
#include "tests/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace controller_map_test;

namespace {

// A and B are two distinct ordinary targets; kVirtual and kElement are the values the binding
// cases use as their virtual and element targets.
constexpr int A = 3;
constexpr int B = 40;
constexpr int kVirtual = 0x100001;
constexpr int kElement = 0x10002;

// A new map has no entry other than -1, since boundEntries treats only -1 as unbound, and its
// modified flag starts false.
TEST(ControllerMappingTest, StartsUnboundAndUnmodified) {
    ControllerMapping map;
    EXPECT_TRUE(boundEntries(map).empty());
    EXPECT_FALSE(map.modified());
}

// Each case loads `before` through the stored form, makes one bind and compares the whole table
// with `after`. A target lives on at most one controller, so binding it drops every other
// controller holding it. Controller -1 only drops the target's bindings, a negative target unbinds
// the controller, and controllers outside 0..127 are ignored. Example: {2: B, 7: A} with bind(7,
// B) takes B from 2 and overwrites A on 7, giving {7: B}.
TEST(ControllerMappingTest, BindingFollowsTheReplacementRules) {
    struct Case {
        const char* what;
        std::map<int, std::int32_t> before;
        int controller;
        int target;
        std::map<int, std::int32_t> after;
    };
    const Case cases[] = {
        {"a free controller", {}, 7, A, {{7, A}}},
        {"a target bound to 1 moves to 7", {{1, A}, {9, B}}, 7, A, {{7, A}, {9, B}}},
        {"7 moves from A to B", {{7, A}}, 7, B, {{7, B}}},
        {"7 takes B from 2 and drops A", {{2, B}, {7, A}}, 7, B, {{7, B}}},
        {"the same pair again", {{7, A}}, 7, A, {{7, A}}},
        {"controller -1 removes the target's binding", {{3, A}, {9, B}}, -1, A, {{9, B}}},
        {"every duplicate binding of the target goes", {{3, A}, {9, A}}, 7, A, {{7, A}}},
        {"controller 0 and 127 are controllers", {{127, A}}, 0, A, {{0, A}}},
        {"controller 127", {}, 127, kVirtual, {{127, kVirtual}}},
        {"virtual and element targets are targets too",
         {{0, kElement}, {5, kVirtual}},
         0,
         kVirtual,
         {{0, kVirtual}}},
        {"a negative target unbinds the controller", {{5, A}, {6, B}}, 5, -1, {{6, B}}},
        {"controller 128 is no controller", {{3, A}}, 128, A, {{3, A}}},
        {"controller -2 is no controller", {{3, A}}, -2, A, {{3, A}}},
        {"a huge controller number", {{3, A}}, INT_MAX, A, {{3, A}}},
    };
    for (const Case& c : cases) {
        ControllerMapping map;
        // loadMap clears the modified flag, so the flag checked below reflects this single bind
        // only.
        loadMap(map, c.before);
        // The counter is attached after loading so that the load's own notification is not
        // counted.
        NotificationCounter notifications(map);
        map.bind(c.controller, c.target);
        // A bind changes something exactly when the tables differ. "the same pair again" leaves
        // them equal and expects no notification, while the duplicate case removes two bindings
        // and still expects just one.
        const bool changes = c.before != c.after;
        EXPECT_EQ(boundEntries(map), c.after) << c.what;
        EXPECT_EQ(map.modified(), changes) << c.what;
        EXPECT_EQ(notifications.count, changes ? 1 : 0) << c.what << ": one notification per bind";
        EXPECT_TRUE(notifications.senderWasMap);
    }
}

TEST(ControllerMappingTest, UnbindingAndClearing) {
    ControllerMapping map;
    loadMap(map, {{1, A}, {2, B}, {9, A}});
    NotificationCounter notifications(map);

    // Controllers out of range, and a controller that holds nothing, leave the map untouched and
    // raise no notification.
    map.unbindController(128);
    map.unbindController(-1);
    map.unbindController(5);
    EXPECT_EQ(notifications.count, 0) << "nothing to unbind";
    EXPECT_FALSE(map.modified());

    // With A on controllers 1 and 9, controllerFor answers the lowest one; once 1 is unbound it
    // answers 9.
    EXPECT_EQ(map.controllerFor(A), 1) << "the lowest controller";
    map.unbindController(1);
    EXPECT_EQ(map.controllerFor(A), 9);
    EXPECT_TRUE(map.modified());
    map.unbindTarget(A);
    EXPECT_EQ(map.controllerFor(A), -1);
    // The 128 entries are mostly -1, yet asking for target -1 still answers -1 rather than the
    // first unbound controller.
    EXPECT_EQ(map.controllerFor(-1), -1) << "unbound entries are nobody's controller";
    // unbindController(1) and unbindTarget(A) each notified once.
    EXPECT_EQ(notifications.count, 2);

    // Only {2: B} is left at this point, so clearing removes one binding and announces once.
    map.clearAll();
    EXPECT_TRUE(boundEntries(map).empty());
    EXPECT_EQ(notifications.count, 3) << "clearing announces once";
    map.clearAll();
    EXPECT_EQ(notifications.count, 3) << "an empty map stays quiet";
}

// beginUpdate and endUpdate nest: changes made inside the brackets notify once, and only when the
// outermost bracket closes.
TEST(ControllerMappingTest, BracketsDeferTheNotification) {
    ControllerMapping map;
    NotificationCounter notifications(map);
    map.beginUpdate();
    map.beginUpdate();
    map.bind(1, A);
    map.bind(2, B);
    map.endUpdate();
    EXPECT_EQ(notifications.count, 0) << "inner bracket";
    map.endUpdate();
    EXPECT_EQ(notifications.count, 1);
    // This close has no matching open; the bind after it must still notify at once, bringing the
    // count to 2.
    map.endUpdate();
    map.bind(3, A);
    EXPECT_EQ(notifications.count, 2) << "an unmatched close must not swallow later notifications";
}

// 148 is 128 + 20 and -108 is -128 + 20, so a lookup that masked the number to seven bits would
// wrongly find the kVirtual entry on 20.
TEST(ControllerMappingTest, LookupAnswersUnboundOutsideTheControllerRange) {
    ControllerMapping map;
    loadMap(map, {{0, A}, {127, B}, {20, kVirtual}});
    const std::pair<int, int> lookups[] = {{0, A},        {127, B},     {20, kVirtual}, {1, -1},
                                           {-1, -1},      {128, -1},    {148, -1},      {-108, -1},
                                           {INT_MIN, -1}, {INT_MAX, -1}};
    for (const auto& [controller, target] : lookups)
        EXPECT_EQ(map.controllerTarget(controller), target) << controller;
}

// The written bytes are compared with mapBytes, which builds them independently: a four-byte tag,
// version 1, then 128 little-endian int32 entries, 8 + 128 * 4 = 520 bytes in all.
TEST(ControllerMappingTest, WritesTagVersionOneAndEveryEntry) {
    ControllerMapping map;
    map.bind(0, A);
    map.bind(64, kVirtual);
    map.bind(127, kElement);
    const Bytes written = writtenBytes([&](BinaryDataWriter& writer) { EXPECT_TRUE(map.write(writer)); });
    EXPECT_EQ(written, mapBytes({{0, A}, {64, kVirtual}, {127, kElement}}));
    EXPECT_EQ(written.size(), kFileBytes);
}

// The version field is read but never checked, and the entries replace the old table as they are,
// without the bind rules. -5 stays as an entry (boundEntries only skips -1), and controller 5
// loses B because the stored form holds -1 there.
TEST(ControllerMappingTest, ReadReplacesEveryEntryAndIgnoresTheVersion) {
    for (const std::int32_t version : {1, 2, 0, -7}) {
        ControllerMapping map;
        loadMap(map, {{1, A}, {5, B}});
        NotificationCounter notifications(map);
        const Bytes bytes = mapBytes({{1, B}, {100, 0x7FFFFFFF}, {101, -5}}, version);
        BinaryMemoryReader reader(bytes);
        EXPECT_TRUE(map.read(reader)) << "version " << version;
        EXPECT_EQ(boundEntries(map), (std::map<int, std::int32_t>{{1, B}, {100, 0x7FFFFFFF}, {101, -5}}));
        EXPECT_EQ(notifications.count, 1) << "one notification for the whole read";
        EXPECT_TRUE(map.modified());
    }
}

// Reading contents equal to the current table neither notifies nor marks the map modified.
TEST(ControllerMappingTest, ReadingTheSameMapChangesNothing) {
    ControllerMapping map;
    loadMap(map, {{1, A}});
    NotificationCounter notifications(map);
    const Bytes bytes = mapBytes({{1, A}});
    BinaryMemoryReader reader(bytes);
    EXPECT_TRUE(map.read(reader));
    EXPECT_EQ(notifications.count, 0);
    EXPECT_FALSE(map.modified());
}

TEST(ControllerMappingTest, ForeignTagLeavesTheMapUnchanged) {
    // A string_view made from "\0\0\0\0" through const char* stops at the first NUL and has length
    // 0. Rebuilding the view from data() with length 4 gives the four zero bytes; the literals are
    // always 4 characters long.
    for (const std::string_view tag : {"QVCm", "QVBS", "\0\0\0\0", "MThd"}) {
        ControllerMapping map;
        loadMap(map, {{1, A}});
        NotificationCounter notifications(map);
        const Bytes bytes = mapBytes({{1, B}, {2, B}}, 1, std::string_view(tag.data(), 4));
        BinaryMemoryReader reader(bytes);
        EXPECT_FALSE(map.read(reader));
        EXPECT_EQ(boundEntries(map), (std::map<int, std::int32_t>{{1, A}}));
        EXPECT_EQ(notifications.count, 0);
        EXPECT_FALSE(map.modified());
    }
}

// Each truncation from 0 to 520 bytes must keep every entry read in full and leave the rest as
// they were. An incomplete header changes nothing, and a partial entry is not applied.
TEST(ControllerMappingTest, ShortStreamsKeepWhatWasReadAtEveryLength) {
    // Every entry of the stored map differs from the one it replaces, and none is 0 (what a short read
    // yields), so a stray write from a failed read would show.
    std::map<int, std::int32_t> before;
    std::map<int, std::int32_t> stored;
    for (int controller = 0; controller < 128; ++controller) {
        before[controller] = 5000 + controller;
        stored[controller] = 0x100000 + controller;
    }
    const Bytes whole = mapBytes(stored);
    ASSERT_EQ(whole.size(), kFileBytes);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        ControllerMapping map;
        loadMap(map, before);
        const Bytes bytes = prefix(whole, length);
        BinaryMemoryReader reader(bytes);
        const bool complete = map.read(reader);
        EXPECT_EQ(complete, length == whole.size()) << length;
        // The first 8 bytes are header and each entry is 4 bytes. Length 15 gives (15 - 8) / 4 =
        // 1, so only controller 0 takes its stored value; lengths 0 to 7 give 0.
        const int entriesRead = length < 8 ? 0 : static_cast<int>((length - 8) / kEntryBytes);
        for (int controller = 0; controller < 128; ++controller) {
            const std::int32_t expected =
                controller < entriesRead ? 0x100000 + controller : 5000 + controller;
            ASSERT_EQ(map.controllerTarget(controller), expected)
                << "length " << length << " controller " << controller;
        }
        // The map counts as modified exactly when at least one entry was replaced, even though the
        // read reports failure.
        EXPECT_EQ(map.modified(), entriesRead > 0) << length;
    }
}

TEST(ControllerMappingTest, RandomBytesAreReadOnlyBehindTheTag) {
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
        // The sizes run from 0 up to 583 bytes: seed 30 gives 510, just short of a full map, and
        // seed 31 gives 527, past it.
        const std::size_t size = seed * 17 % (kFileBytes + 64);
        Bytes bytes = randomBytes(size, seed);
        // Only even seeds with room for the tag get it written over their first bytes; the rest
        // keep their random start.
        const bool tagged = seed % 2 == 0 && size >= 4;
        if (tagged) std::memcpy(bytes.data(), "QVCM", 4);

        ControllerMapping map;
        loadMap(map, {{9, A}});
        BinaryMemoryReader reader(bytes);
        const bool complete = map.read(reader);
        // The random version field is accepted, so a read succeeds for any tagged buffer of at
        // least 520 bytes.
        EXPECT_EQ(complete, tagged && size >= kFileBytes) << "seed " << seed;
        if (!tagged) {
            EXPECT_EQ(boundEntries(map), (std::map<int, std::int32_t>{{9, A}})) << "seed " << seed;
            continue;
        }
        for (int controller = 0; controller < 128; ++controller) {
            // Entry `controller` begins at 8 + controller * 4; controller 9, for example, occupies
            // bytes 44 to 47.
            const std::size_t at = 8 + static_cast<std::size_t>(controller) * kEntryBytes;
            std::int32_t expected = controller == 9 ? A : -1;
            // An entry present in full must hold its bytes decoded as it stands, even if that is a
            // value such as -1 or a huge number. A missing or cut-off entry keeps the loaded
            // value: A on controller 9, -1 everywhere else.
            if (at + kEntryBytes <= size) {
                std::uint32_t bits = 0;
                // Going from byte 3 down to byte 0 and shifting left each time leaves the first
                // byte in the low eight bits, which is little-endian order.
                for (int i = 3; i >= 0; --i)
                    bits = bits << 8 | bytes[at + static_cast<std::size_t>(i)];
                expected = static_cast<std::int32_t>(bits);
            }
            ASSERT_EQ(map.controllerTarget(controller), expected)
                << "seed " << seed << " controller " << controller;
        }
    }
}

TEST(ControllerMappingTest, ChannelReceiverMovesTheBoundParameterOnly) {
    // The processor does nothing; this test looks only at the parameter values.
    struct Processor : IMidiEventProcessor {
        void midiNoteOn(int, float) override {}
        void midiNoteOff(int, float) override {}
        void midiControllerReceived(int) override {}
    };
    parameter_test::TestParameterRoot root;
    FloatPluginParameter bound{&root, "Bound"};
    FloatPluginParameter other{&root, "Other"};
    // Both parameters run from 0 to 10 and start at 5, so a full-scale controller moves one to 10
    // and a zero value moves one to 0.
    bound.setRange(0.0f, 10.0f, 5.0f);
    other.setRange(0.0f, 10.0f, 5.0f);
    ControllerMapping map;
    map.bind(20, bound.id());
    Processor processor;
    DefaultChannelEventReceiver receiver(processor, root);
    receiver.setControllerMap(&map);

    // 148 and -108 share their low seven bits with 20: neither may reach its entry.
    receiver.controller(148, 127, 1.0f);
    receiver.controller(-108, 127, 1.0f);
    // Controller 21 is unbound, and the two out-of-range numbers must not reach entry 20, so the
    // bound parameter stays at 5.
    receiver.controller(21, 127, 1.0f);
    EXPECT_FLOAT_EQ(bound.value(), 5.0f);
    receiver.controller(20, 127, 1.0f);
    EXPECT_FLOAT_EQ(bound.value(), 10.0f);
    EXPECT_FLOAT_EQ(other.value(), 5.0f);

    // Rebinding controller 20 moves it to `other`. The next message must drive only `other`,
    // leaving `bound` at the 10 it already reached.
    map.bind(20, other.id());
    receiver.controller(20, 0, 0.0f);
    EXPECT_FLOAT_EQ(bound.value(), 10.0f) << "rebinding left the first parameter alone";
    EXPECT_FLOAT_EQ(other.value(), 0.0f);
}

} // namespace
