// The editor's menus and commands over a real model: the preset tree with its empty-folder entry and
// program numbers, one "Clear" entry per controlled parameter, Save without a path asking for one, Paste
// offered only for this plug-in's text and restoring the copied sound in another instance, and the
// factory restore that asks first.
#include "core/GenericPluginUndoHistory.h"
#include "editor/LumenorInterface.h"
#include "midi/ControllerMapStore.h"
#include "midi/ControllerMapping.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "parameters/AbstractPluginParameter.h"
#include "parameters/PresetParameterCollection.h"
#include "persistence/PresetManager.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorShared.h"
#include "tests/platform/PlatformTestFolder.h"

#include "tests/editor/FakeEditorServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {


// Returns the first item with that title, or null. The pointer points into `menu`, so the menu
// must outlive it.
const gui::MenuItem* find(const gui::Menu& menu, const std::string& title) {
    for (const gui::MenuItem& item : menu)
        if (item.title == title) return &item;
    return nullptr;
}

// A preset folder of the test's own for the whole shared preset manager, put back afterwards.
class EditorCommands : public ::testing::Test {
protected:
    // The shared preset manager is pointed at the test folder before the editor is built, so its
    // menus list only that folder.
    EditorCommands() {
        model.settings().showModulation.assign(false);
        original = model.shared().presets().path();
        model.choosePresetFolder(folder.path());
        editor = std::make_unique<LumenorInterface>(model);
        editor->setServices(&services);
    }
    ~EditorCommands() override {
        // The editor is destroyed before the original folder is restored.
        editor.reset();
        model.choosePresetFolder(original);
    }
    std::string presetPath(const std::string& name) { return joinPath(model.shared().presets().path(), name + ".qvp"); }

    PlatformTestFolder folder;
    LumenorPlugin model;
    std::string original;
    FakeServices services;
    std::unique_ptr<LumenorInterface> editor;
};

TEST_F(EditorCommands, ThePresetMenuListsTheFolderTreeAndSaysSoWhenItIsEmpty) {
    gui::Menu menu = editor->presetMenu();
    // An empty folder yields a disabled "(No Presets)" entry first. Empty titles in Options are
    // separators.
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].title, "(No Presets)");
    EXPECT_FALSE(menu[0].enabled);
    ASSERT_NE(find(menu, "Options"), nullptr);
    std::vector<std::string> options;
    for (const gui::MenuItem& item : find(menu, "Options")->submenu) options.push_back(item.title);
    EXPECT_EQ(options, (std::vector<std::string>{"Enable MIDI Program Changes", "", "Save As Default", "",
                                                 "Open Other Preset...", "Change Preset Folder...",
                                                 "Restore Factory Presets", "Refresh"}));

    // 130 presets: with program changes on, the 129th is the first of bank 1.
    SharedSettings& shared = model.shared().settings();
    // The program-change setting is shared by every instance, so it is put back at the end.
    const bool programChanges = shared.enableMidiProgramChanges.value();
    // Creates P000 to P129. With program changes on, entry 128 reads "(1/0)": 128 = 1 × 128 + 0.
    for (int i = 0; i < 130; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d", i);
        ASSERT_TRUE(model.savePreset(presetPath(name)));
    }
    shared.enableMidiProgramChanges.assign(true);
    menu = editor->presetMenu();
    EXPECT_EQ(menu[128].title, "(1/0) P128");
    // The preset saved last becomes the current one and is checked.
    EXPECT_TRUE(menu[129].checked) << "the current preset, saved last";
    shared.enableMidiProgramChanges.assign(false);
    EXPECT_EQ(editor->presetMenu()[128].title, "P128");
    shared.enableMidiProgramChanges.assign(programChanges);

    // Choosing an entry loads it and makes it current.
    editor->presetMenu()[5].action();
    EXPECT_EQ(model.presetRecord().name, "P005");
}

TEST_F(EditorCommands, TheMidiMenuListsOneClearEntryPerControlledParameter) {
    ControllerMapping& map = model.shared().midiMap().map();
    // Two controllers on one parameter come only from a stored map: write one and read it back.
    map.clearAll();
    map.bind(9, model.inputGain.id());
    map.bind(21, IControllerMapLookup::kFirstVirtualParameter); // Filter Link Freq
    std::vector<std::uint8_t> bytes;
    {
        BinaryMemoryWriter writer(bytes);
        ASSERT_TRUE(map.write(writer));
    }
    // The stored map ends with one 4-byte target per controller, so counting kControllerCount − 7
    // slots back from the end reaches controller 7's slot. Overwriting it there binds controller 7
    // to inputGain alongside controller 9.
    const std::size_t seventh = bytes.size() - std::size_t(ControllerMapping::kControllerCount - 7) * 4;
    const std::int32_t target = model.inputGain.id();
    std::memcpy(&bytes[seventh], &target, 4); // little-endian on every platform we build for
    BinaryMemoryReader reader(bytes);
    ASSERT_TRUE(map.read(reader));
    ASSERT_EQ(map.controllerTarget(7), model.inputGain.id());
    gui::Menu menu = editor->midiMenu();
    EXPECT_EQ(menu[0].title, "MIDI Learn");
    EXPECT_EQ(menu[2].title, "Enable MIDI");
    const gui::MenuItem* clear = find(menu, "Clear");
    ASSERT_NE(clear, nullptr);
    // inputGain's entry is labelled with controller 7, the first of its two controllers. Its
    // action unbinds only 7.
    ASSERT_EQ(clear->submenu.size(), 4u);
    EXPECT_EQ(clear->submenu[0].title, "7: " + model.inputGain.name());
    EXPECT_EQ(clear->submenu[1].title, "21: Filter Link Freq");
    EXPECT_EQ(clear->submenu[3].title, "Clear All");
    clear->submenu[0].action();
    EXPECT_EQ(map.controllerTarget(7), -1);
    EXPECT_EQ(map.controllerTarget(9), model.inputGain.id()) << "only controller 7 was unbound";
    map.clearAll();
    // With nothing bound, Clear is disabled.
    EXPECT_FALSE(find(editor->midiMenu(), "Clear")->enabled);
}

TEST_F(EditorCommands, SaveWithoutAPathAsksForOneAndWithAPathAsksBeforeOverwriting) {
    // An empty path makes save ask for one. The fake services return chosenPath at once, so the
    // file is written and named "Chosen".
    model.setCurrentPreset("Unsaved", "");
    services.chosenPath = presetPath("Chosen");
    editor->save();
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].mode, EditorServices::FileRequest::Mode::Save);
    EXPECT_EQ(services.requests[0].title, "Preset");
    EXPECT_EQ(services.requests[0].fileTypes, "Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*");
    EXPECT_EQ(services.requests[0].defaultExtension, "qvp");
    EXPECT_TRUE(fileExists(services.chosenPath));
    EXPECT_EQ(model.presetRecord().name, "Chosen");

    // Now that the preset has a path, save asks before overwriting. Answering No keeps the file,
    // which reloading confirms because mix then comes back different from 12.
    services.answer = false;
    model.setParameterValue(model.mix.id(), 12.0f, 0);
    editor->save();
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0], "Save: Are you sure you want to overwrite 'Chosen'?");
    ASSERT_TRUE(model.loadPresetFile(services.chosenPath).succeeded());
    EXPECT_NE(model.parameterValue(model.mix.id()), 12.0f) << "No keeps the file";
}

TEST_F(EditorCommands, PasteIsOfferedOnlyForThisPluginsTextAndRestoresTheCopiedSound) {
    // Text with another signature leaves Paste disabled. copyPreset puts this plug-in's text on
    // the shared clipboard, which enables it.
    services.clipboard = "[Preset]\nSignature=XXXX\nVersion=2\n";
    EXPECT_FALSE(find(editor->presetContextMenu(), "Paste")->enabled);
    model.setParameterValue(model.mix.id(), 37.0f, 0);
    model.setParameterValue(model.filters.typedSet(0)->freq.id(), 0.3f, 0);
    editor->copyPreset();
    EXPECT_TRUE(find(editor->presetContextMenu(), "Paste")->enabled);

    // A second instance using the same services pastes the sound, and all its parameter values
    // must match.
    LumenorPlugin other;
    other.settings().showModulation.assign(false);
    LumenorInterface otherEditor(other);
    otherEditor.setServices(&services);
    otherEditor.pastePreset();
    EXPECT_EQ(other.parameterCollection().values(), model.parameterCollection().values());
    EXPECT_TRUE(services.messages.empty());

    services.clipboard = "not a preset";
    otherEditor.pastePreset();
    ASSERT_EQ(services.messages.size(), 1u);
    // rfind(prefix, 0) == 0 tests that the message starts with the prefix.
    EXPECT_EQ(services.messages[0].rfind("Could not paste from the clipboard.", 0), 0u);
}

TEST_F(EditorCommands, RestoringTheFactoryPresetsAsksFirstAndBringsADeletedOneBack) {
    // Restoring through the model does not ask. It writes the factory files, one of which is then
    // deleted, and "Mine" is saved beside them.
    ASSERT_TRUE(model.restoreFactoryPresets().succeeded());
    const std::string factory = presetPath("Default Setting");
    ASSERT_TRUE(fileExists(factory));
    ASSERT_TRUE(removeFile(factory));
    ASSERT_TRUE(model.savePreset(presetPath("Mine")));
    services.answer = false;
    // No leaves the deleted preset missing. Yes brings it back and keeps "Mine", so there are two
    // questions in all.
    editor->restoreFactoryPresets();
    EXPECT_FALSE(fileExists(factory));
    services.answer = true;
    editor->restoreFactoryPresets();
    ASSERT_EQ(services.questions.size(), 2u);
    EXPECT_EQ(services.questions[1].rfind("Restore Factory Presets: Are you sure", 0), 0u);
    EXPECT_TRUE(fileExists(factory));
    EXPECT_TRUE(fileExists(presetPath("Mine")));
    EXPECT_TRUE(services.messages.empty());
}

} // namespace

namespace {

TEST_F(EditorCommands, SectionPresetMenusLoadIntoTheirInstanceAndSaveWithTheSectionsOwnDialog) {
    services.chosenPath = joinPath(folder.path(), "Wobble.xlfo");
    PresetParameterCollection& third = *model.sectionCollection(1, 2);
    // Gives the third section's parameters the normalised values i % 7 / 7, so they differ from
    // the first section's.
    for (int i = 0; i < third.count(); ++i) {
        const AbstractPluginParameter& p = *third.parameter(i);
        model.setParameterValue(p.id(), p.denormalise(float(i % 7) / 7.0f), 0);
    }
    gui::Menu menu = editor->sectionPresetMenu(1, 2);
    ASSERT_GE(menu.size(), 2u);
    // The section menu ends with "Save As..." then "Save As Default", and Save As uses the
    // section's own file type.
    EXPECT_EQ(menu[menu.size() - 2].title, "Save As...");
    EXPECT_EQ(menu.back().title, "Save As Default");
    menu[menu.size() - 2].action();
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].title, "Component Preset");
    EXPECT_EQ(services.requests[0].defaultExtension, "xlfo");
    EXPECT_NE(services.requests[0].fileTypes.find("|*.xlfo|"), std::string::npos);
    ASSERT_TRUE(fileExists(services.chosenPath));

    // Saved from XLFO 3, loaded into XLFO 1: one undo step, and XLFO 1 now holds XLFO 3's values.
    const int steps = model.undoHistory().undoCount();
    editor->loadSectionPreset(1, 0, services.chosenPath);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(model.undoHistory().undoCount(), steps + 1);
    EXPECT_EQ(model.sectionCollection(1, 0)->values(), third.values());
    // A missing file leaves one message that starts with the open error.
    editor->loadSectionPreset(1, 0, joinPath(folder.path(), "missing.xlfo"));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].rfind("The preset file could not be opened.", 0), 0u);
}

} // namespace

namespace {

TEST_F(EditorCommands, EnableMidiSwitchesReceiveMidiBackAndForth) {
    const int receive = model.receiveMidi.id();
    const float before = model.parameterValue(receive);
    // Entry 2 is "Enable MIDI". Each choice flips receiveMidi, so two choices restore it.
    editor->midiMenu()[2].action();
    EXPECT_NE(model.parameterValue(receive), before);
    editor->midiMenu()[2].action();
    EXPECT_EQ(model.parameterValue(receive), before);
}

} // namespace
