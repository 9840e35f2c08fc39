// The product's editor settings: the stored layout's range, the editor size rule, and writing on change.
#include "product/LumenorSettings.h"

#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"

#include "../platform/TestSettingsKeys.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Root = SettingSerializer::Root;

// With nothing stored under the key, load leaves layout 0 and modulation off, which gives the 640
// by 317 editor.
TEST(LumenorSettings, AFirstStartGivesNormalWidthWithoutModulation) {
    TestSettingsKeys keys;
    LumenorSettings settings(keys.key("Lumenor"));
    settings.load();
    EXPECT_EQ(settings.layout.value(), 0);
    EXPECT_FALSE(settings.showModulation.value());
    EXPECT_EQ(settings.editorWidth(), 640);
    EXPECT_EQ(settings.editorHeight(), 317);
}

TEST(LumenorSettings, TheStoredLayoutIsClampedToNormalOrWide) {
    struct Case {
        int stored;
        int read;
    };
    // Each pair is the stored value then the expected value: anything above 1 reads as 1 and
    // anything below 0 as 0, down to the int extremes, so a damaged key never yields a third
    // layout.
    const Case cases[] = {{5, 1}, {-3, 0}, {1, 1}, {0, 0}, {INT_MIN, 0}, {INT_MAX, 1}};
    for (const Case& c : cases) {
        // A fresh key per case keeps one case's stored value from reaching the next.
        TestSettingsKeys keys;
        RegistryWriter(Root::CurrentUser, keys.key("Lumenor")).serializeInt("InterfaceLayout", c.stored);
        LumenorSettings settings(keys.key("Lumenor"));
        settings.load();
        EXPECT_EQ(settings.layout.value(), c.read) << c.stored;
    }
}

TEST(LumenorSettings, TheEditorSizeFollowsLayoutAndModulation) {
    struct Case {
        int layout;
        bool modulation;
        int width;
        int height;
    };
    // Width follows the layout only (640 normal, 926 wide) and height follows modulation only (317
    // without, 510 with), so the wide editor with modulation is the largest at 926 by 510.
    const Case cases[] = {
        {0, false, 640, 317}, {1, false, 926, 317}, {0, true, 640, 510}, {1, true, 926, 510}};
    // One object serves every case without calling load, so assign alone must be enough to change
    // the size the getters return.
    TestSettingsKeys keys;
    LumenorSettings settings(keys.key("Lumenor"));
    for (const Case& c : cases) {
        settings.layout.assign(c.layout);
        settings.showModulation.assign(c.modulation);
        EXPECT_EQ(settings.editorWidth(), c.width) << c.layout << c.modulation;
        EXPECT_EQ(settings.editorHeight(), c.height) << c.layout << c.modulation;
        EXPECT_LE(settings.editorWidth(), LumenorSettings::kLargestWidth);
        EXPECT_LE(settings.editorHeight(), LumenorSettings::kLargestHeight);
    }
    EXPECT_EQ(LumenorSettings::kLargestWidth, 926);
    EXPECT_EQ(LumenorSettings::kLargestHeight, 510);
}

TEST(LumenorSettings, ChangingShowModulationWritesTheProductKeyImmediately) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Lumenor");
    LumenorSettings settings(key);
    settings.load();
    // No save call follows these assigns, so the reads below only pass if each assign writes the
    // key itself.
    settings.layout.assign(1);
    settings.showModulation.assign(true);
    RegistryReader reader(Root::CurrentUser, key);
    EXPECT_TRUE(reader.serializeBool("ShowModulation", false));
    EXPECT_EQ(reader.serializeInt("InterfaceLayout", -1), 1);
    // The fixed-size editor stores no generic size or panels.
    EXPECT_EQ(reader.serializeInt("InterfaceWidth", -1), -1);
    EXPECT_EQ(reader.serializeInt("InterfacePanels", -1), -1);

    // A second object reading the same key brings back the wide layout with modulation, 926 by
    // 510.
    LumenorSettings next(key);
    next.load();
    EXPECT_EQ(next.editorWidth(), 926);
    EXPECT_EQ(next.editorHeight(), 510);
}

} // namespace
