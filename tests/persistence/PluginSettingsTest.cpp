// The instance settings: which values an editor's shape stores, their ranges on read, and the whole set's
// order.
#include "persistence/PluginSettings.h"

#include "persistence/DisplayPreferences.h"
#include "persistence/SettingsSet.h"
#include "persistence/SharedSettings.h"
#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"

#include "SettingsTestLocations.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Root = SettingSerializer::Root;
using Shape = PluginSettings::EditorShape;

// Passed as the fallback on reads, so a result other than INT_MIN means the value was actually
// stored.
constexpr int kMissing = INT_MIN;

// Each row saves a new instance with nothing stored beforehand and checks which of the four values
// reached the store.
TEST(PluginSettings, TheEditorsShapeDecidesWhichValuesAreWritten) {
    struct Case {
        Shape shape;
        bool layout;
        bool panels;
        bool size;
    };
    // Read by position: a first field above 1 writes the layout, a non-zero second field writes
    // the panels, and the final flag writes width and height together with the layout; the first
    // row writes nothing.
    const Case cases[] = {
        {{1, 0, 300, 200, false}, false, false, false},
        {{2, 0, 300, 200, false}, true, false, false},
        {{1, 3, 300, 200, false}, false, true, false},
        {{1, 0, 300, 200, true}, true, false, true},
    };
    for (const Case& c : cases) {
        TestSettingsKeys keys;
        const std::string key = keys.key("Instance");
        PluginSettings settings(key, c.shape);
        settings.save();
        RegistryReader reader(Root::CurrentUser, key);
        EXPECT_EQ(reader.serializeInt("InterfaceLayout", kMissing) != kMissing, c.layout);
        EXPECT_EQ(reader.serializeInt("InterfacePanels", kMissing) != kMissing, c.panels);
        EXPECT_EQ(reader.serializeInt("InterfaceWidth", kMissing) != kMissing, c.size);
        EXPECT_EQ(reader.serializeInt("InterfaceHeight", kMissing) != kMissing, c.size);
    }
}

TEST(PluginSettings, DefaultsAndStoredValuesStayInTheirRanges) {
    struct Case {
        Shape shape;
        int stored; // written to all four values; kMissing writes none
        int layout;
        int panels;
        int width;
        int height;
    };
    // The two shapes differ only in the flag; with nothing stored the layout reads -1 when
    // resizable and 0 when fixed.
    const Shape resizable{3, 2, 400, 300, true};
    const Shape fixed{3, 2, 400, 300, false};
    // -5 is refused and the defaults hold; 2 is kept for layout and panels while width and height
    // fall back to 400 by 300; 99999 is cut to 2, 4, 16000 and 12000; 4000 stays for width and
    // height.
    const Case cases[] = {
        {resizable, kMissing, -1, 0, 400, 300}, {fixed, kMissing, 0, 0, 400, 300},
        {resizable, -5, -1, 0, 400, 300},       {fixed, -5, 0, 0, 400, 300},
        {resizable, 2, 2, 2, 400, 300},         {resizable, 99999, 2, 4, 16000, 12000},
        {resizable, 4000, 2, 4, 4000, 4000},
    };
    for (const Case& c : cases) {
        TestSettingsKeys keys;
        const std::string key = keys.key("Instance");
        // kMissing rows write nothing, so only the constructor's defaults show.
        if (c.stored != kMissing) {
            RegistryWriter writer(Root::CurrentUser, key);
            for (const char* name :
                 {"InterfaceLayout", "InterfacePanels", "InterfaceWidth", "InterfaceHeight"})
                writer.serializeInt(name, c.stored);
        }
        PluginSettings settings(key, c.shape);
        settings.load();
        EXPECT_EQ(settings.interfaceLayout.value(), c.layout) << c.stored;
        EXPECT_EQ(settings.interfacePanels.value(), c.panels) << c.stored;
        EXPECT_EQ(settings.interfaceWidth.value(), c.width) << c.stored;
        EXPECT_EQ(settings.interfaceHeight.value(), c.height) << c.stored;
    }
}

// The stored width 20 becomes 400 in memory on load, but the store keeps 20 until a later assign
// writes all the values of the group at once.
TEST(PluginSettings, ASizeChangeWritesTheGroupAndLoadingWritesNothing) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Instance");
    RegistryWriter(Root::CurrentUser, key).serializeInt("InterfaceWidth", 20);
    PluginSettings settings(key, {1, 0, 400, 300, true});
    settings.load();
    EXPECT_EQ(settings.interfaceWidth.value(), 400);
    EXPECT_EQ(RegistryReader(Root::CurrentUser, key).serializeInt("InterfaceWidth", kMissing), 20);
    // Changing only the height writes width, height and the layout -1 as well.
    settings.interfaceHeight.assign(700);
    RegistryReader reader(Root::CurrentUser, key);
    EXPECT_EQ(reader.serializeInt("InterfaceWidth", kMissing), 400);
    EXPECT_EQ(reader.serializeInt("InterfaceHeight", kMissing), 700);
    EXPECT_EQ(reader.serializeInt("InterfaceLayout", kMissing), -1);
}

// Records the names in the order they are serialized and hands every value back.
class NameRecorder final : public SettingSerializer {
public:
    bool isWriter() const override { return true; }
    bool serializeBool(std::string_view name, bool value) override { return record(name, value); }
    std::int32_t serializeInt(std::string_view name, std::int32_t value) override {
        return record(name, value);
    }
    double serializeReal(std::string_view name, double value) override { return record(name, value); }
    std::string serializeString(std::string_view name, const std::string& value) override {
        return record(name, value);
    }
    std::vector<std::uint8_t> serializeBytes(std::string_view name,
                                             const std::vector<std::uint8_t>& value) override {
        return record(name, value);
    }

    std::vector<std::string> names;

private:
    // Shared by the five overrides; emplace_back copies the string_view into a std::string, so
    // each name outlives the view it came from.
    template <typename T> T record(std::string_view name, const T& value) {
        names.emplace_back(name);
        return value;
    }
};

TEST(SettingsSet, SerializesSharedThenInstanceThenThePresetFolder) {
    TestSettingsKeys keys;
    DisplayPreferences display;
    SharedSettings shared(testLocations(keys), "2.41", "presets", display);
    // The instance uses the shared product key, so the later reads of PresetFolder and
    // InterfaceWidth look in one key; this shape makes all four instance values part of the walk.
    PluginSettings instance(shared.productKey(), {2, 1, 100, 100, true});
    NameRecorder recorder;
    serializeSettings(recorder, shared, instance);
    // Eight names come before the four instance values, and PresetFolder comes after them.
    const std::vector<std::string> expected = {
        "EnableMIDIProgramChanges",
        "GraphicsAcceleration",
        "RetinaEnabled",
        "showInteractiveHelp",
        "showWelcomeHint",
        "ShowComponentDisplays",
        "PresetBrowserTypeToSearch",
        "LastRunVersion",
        "InterfaceLayout",
        "InterfacePanels",
        "InterfaceWidth",
        "InterfaceHeight",
        "PresetFolder",
    };
    EXPECT_EQ(recorder.names, expected);

    // saveSettings writes to the store; reading back checks that the preset folder, the shape's
    // width and a display flag arrived there.
    saveSettings(shared, instance);
    RegistryReader reader(Root::CurrentUser, shared.productKey());
    EXPECT_EQ(reader.serializeString("PresetFolder", ""), "presets");
    EXPECT_EQ(reader.serializeInt("InterfaceWidth", kMissing), 100);
    EXPECT_TRUE(reader.serializeBool("ShowComponentDisplays", false));
}

} // namespace
