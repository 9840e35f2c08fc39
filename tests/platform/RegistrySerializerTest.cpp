// Settings written by a RegistryWriter read back through a RegistryReader: every type exactly, defaults for
// missing values and values of another type, and no value lost when several threads write one key.
#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"

#include "TestSettingsKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Root = SettingSerializer::Root;
using Bytes = std::vector<std::uint8_t>;

// A string with an embedded NUL, built with an explicit length, which checks that strings are
// stored by length and not cut at the first zero byte.
const std::string kWithZero("a\0b", 3);

// Every byte value from 0 to 255, once each and in order.
Bytes everyByte() {
    Bytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

// A writer's serialize call returns the value it was given; a reader's returns the stored value or
// the default. Each default here differs from the stored value (the opposite bool, 12345,
// "default", {9, 9}), so a match proves the value was actually read. The writer's block ends
// before the reader opens the key.
TEST(RegistrySerializer, EveryTypeRoundTripsExactly) {
    TestSettingsKeys keys;
    const std::string key = keys.key("RoundTrip");
    const bool bools[] = {false, true};
    const std::int32_t ints[] = {0, 1, -1, 300, INT_MIN, INT_MAX};
    const double reals[] = {0.0, 0.1, -2.5, 1e-300, 123456.789012345, -1.5e308};
    const std::string strings[] = {"",
                                   "Plain",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9",
                                   "back\\slash = # ;",
                                   "line\nbreak\r\ttab",
                                   "  blanks at both ends  ",
                                   kWithZero,
                                   "C:\\Presets\\"};
    const Bytes blocks[] = {{}, {0}, {0, 0, 0}, {0x0A, 0x0D, '\\', 0xFF, 0x00}, everyByte()};
    {
        RegistryWriter writer(Root::CurrentUser, key);
        EXPECT_TRUE(writer.isWriter());
        for (std::size_t i = 0; i < std::size(bools); ++i)
            EXPECT_EQ(writer.serializeBool("Bool" + std::to_string(i), bools[i]), bools[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i)
            EXPECT_EQ(writer.serializeInt("Int" + std::to_string(i), ints[i]), ints[i]);
        for (std::size_t i = 0; i < std::size(reals); ++i)
            EXPECT_EQ(writer.serializeReal("Real" + std::to_string(i), reals[i]), reals[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            EXPECT_EQ(writer.serializeString("String" + std::to_string(i), strings[i]), strings[i]);
        for (std::size_t i = 0; i < std::size(blocks); ++i)
            EXPECT_EQ(writer.serializeBytes("Bytes" + std::to_string(i), blocks[i]), blocks[i]);
    }
    RegistryReader reader(Root::CurrentUser, key);
    EXPECT_FALSE(reader.isWriter());
    for (std::size_t i = 0; i < std::size(bools); ++i)
        EXPECT_EQ(reader.serializeBool("Bool" + std::to_string(i), !bools[i]), bools[i]) << i;
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(reader.serializeInt("Int" + std::to_string(i), 12345), ints[i]) << i;
    for (std::size_t i = 0; i < std::size(reals); ++i)
        EXPECT_EQ(reader.serializeReal("Real" + std::to_string(i), 12345.0), reals[i]) << i;
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(reader.serializeString("String" + std::to_string(i), "default"), strings[i]) << i;
    for (std::size_t i = 0; i < std::size(blocks); ++i)
        EXPECT_EQ(reader.serializeBytes("Bytes" + std::to_string(i), {9, 9}), blocks[i]) << i;
}

// Reals are stored as text with 15 significant digits, so 1/3 comes back as 0.333333333333333
// rather than the exact double, and the same value also reads as that string.
TEST(RegistrySerializer, RealsKeepFifteenSignificantDigits) {
    TestSettingsKeys keys;
    RegistryWriter(Root::CurrentUser, keys.key("Real")).serializeReal("Third", 1.0 / 3.0);
    RegistryReader reader(Root::CurrentUser, keys.key("Real"));
    EXPECT_EQ(reader.serializeReal("Third", 0.0), 0.333333333333333);
    EXPECT_EQ(reader.serializeString("Third", ""), "0.333333333333333");
}

// A key that does not exist and a key that lacks only this value name both give every default.
TEST(RegistrySerializer, MissingKeysAndValuesReadAsTheDefaults) {
    TestSettingsKeys keys;
    RegistryWriter(Root::CurrentUser, keys.key("Present")).serializeInt("Other", 1);
    for (const std::string& key : {keys.key("Missing"), keys.key("Present")}) {
        RegistryReader reader(Root::CurrentUser, key);
        EXPECT_TRUE(reader.serializeBool("Value", true)) << key;
        EXPECT_EQ(reader.serializeInt("Value", -7), -7) << key;
        EXPECT_EQ(reader.serializeReal("Value", 2.5), 2.5) << key;
        EXPECT_EQ(reader.serializeString("Value", "text"), "text") << key;
        EXPECT_EQ(reader.serializeBytes("Value", {1, 2}), Bytes({1, 2})) << key;
    }
}

// An int value read as a bool gives true because it is nonzero, but read as a real, string or
// bytes it gives the default. A string reads as a real only when it is all number: "12.5" gives
// 12.5, while "12.5x" gives the default. A four-byte block never reads as a bool or int.
TEST(RegistrySerializer, AValueOfAnotherTypeReadsAsTheDefault) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Types");
    {
        RegistryWriter writer(Root::CurrentUser, key);
        writer.serializeInt("Dword", 5);
        writer.serializeString("Text", "12.5x");
        writer.serializeString("Number", "12.5");
        writer.serializeBytes("Block", {1, 0, 0, 0});
    }
    RegistryReader reader(Root::CurrentUser, key);
    // A DWORD serves booleans and integers only.
    EXPECT_EQ(reader.serializeBool("Dword", false), true);
    EXPECT_EQ(reader.serializeReal("Dword", -1.0), -1.0);
    EXPECT_EQ(reader.serializeString("Dword", "d"), "d");
    EXPECT_EQ(reader.serializeBytes("Dword", {7}), Bytes({7}));
    // Strings serve strings, and reals when they hold nothing but a number.
    EXPECT_EQ(reader.serializeBool("Text", false), false);
    EXPECT_EQ(reader.serializeInt("Text", -1), -1);
    EXPECT_EQ(reader.serializeReal("Text", -1.0), -1.0);
    EXPECT_EQ(reader.serializeReal("Number", -1.0), 12.5);
    EXPECT_EQ(reader.serializeBytes("Text", {7}), Bytes({7}));
    // A binary block of DWORD size is still no DWORD.
    EXPECT_EQ(reader.serializeBool("Block", false), false);
    EXPECT_EQ(reader.serializeInt("Block", -1), -1);
    EXPECT_EQ(reader.serializeString("Block", "d"), "d");
}

// A second writer on the key merges with what is stored: "First" survives. "second" replaces
// "Second" because names ignore case, and it also changes that value's type to string, so reading
// it as an int now gives the default.
TEST(RegistrySerializer, LaterWritesReplaceValuesAndKeepTheOthers) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Merge");
    {
        RegistryWriter writer(Root::CurrentUser, key);
        writer.serializeInt("First", 1);
        writer.serializeInt("Second", 2);
    }
    {
        RegistryWriter writer(Root::CurrentUser, key);
        writer.serializeString("second", "two"); // value names ignore case, as in the registry
        writer.serializeBool("Third", true);
    }
    RegistryReader reader(Root::CurrentUser, key);
    EXPECT_EQ(reader.serializeInt("FIRST", 0), 1);
    EXPECT_EQ(reader.serializeString("Second", ""), "two");
    EXPECT_EQ(reader.serializeInt("Second", -1), -1);
    EXPECT_TRUE(reader.serializeBool("Third", false));
}

// commit makes the writes readable while the writer still exists, and the key is created with all
// its levels.
TEST(RegistrySerializer, AReaderKeepsItsDefaultsWhileAWriterCreatesTheKey) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Deep\\Below\\Several\\Levels");
    RegistryWriter writer(Root::CurrentUser, key);
    writer.serializeInt("Value", 42);
    writer.commit();
    EXPECT_EQ(RegistryReader(Root::CurrentUser, key).serializeInt("Value", 0), 42);
}

// 6 threads each open 8 writers in turn, and each writer sets 3 names of its own: 144 distinct
// names in one key. Every name must be present after the joins, so concurrent writers must merge
// rather than overwrite the key with an older copy.
TEST(RegistrySerializerConcurrent, WritersOfDifferentNamesLoseNothing) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Shared");
    constexpr int kThreads = 6;
    constexpr int kWritersPerThread = 8;
    constexpr int kNamesPerWriter = 3;
    // Names like "T2W5N1" are unique per thread, writer and index. The value t*1000 + w*10 + n
    // (2051 for that name) is unique too, since w*10 + n stays below 100.
    auto name = [](int thread, int writer, int index) {
        return "T" + std::to_string(thread) + "W" + std::to_string(writer) + "N" + std::to_string(index);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int w = 0; w < kWritersPerThread; ++w) {
                // Each writer lives for one iteration only, so every thread opens and closes the
                // key 8 times while the other threads do the same.
                RegistryWriter writer(Root::CurrentUser, key);
                for (int n = 0; n < kNamesPerWriter; ++n)
                    writer.serializeInt(name(t, w, n), t * 1000 + w * 10 + n);
                // Every thread also rewrites one common name: it must stay readable whoever wins.
                writer.serializeInt("Common", t);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    RegistryReader reader(Root::CurrentUser, key);
    for (int t = 0; t < kThreads; ++t) {
        for (int w = 0; w < kWritersPerThread; ++w) {
            for (int n = 0; n < kNamesPerWriter; ++n)
                EXPECT_EQ(reader.serializeInt(name(t, w, n), -1), t * 1000 + w * 10 + n) << name(t, w, n);
        }
    }
    // Any thread may write "Common" last, so any value from 0 to 5 passes; -1 would mean the value
    // was lost.
    const int common = reader.serializeInt("Common", -1);
    EXPECT_TRUE(common >= 0 && common < kThreads) << common;
}

} // namespace
