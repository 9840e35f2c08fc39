// The product's model: the generic model with the product's identity, its 709 parameters, the slot editing
// of its modulation matrix, its editor settings, presets and section presets, and the filter-link groups.
#pragma once

#include "modulation/ModulationMatrixProcessor.h"
#include "parameters/PresetParameterCollection.h"
#include "persistence/ErrorResult.h"
#include "persistence/PresetManager.h"
#include "platform/Shell.h"
#include "product/FilterLinkGroups.h"
#include "product/LumenorIdentity.h"
#include "product/LumenorModulation.h"
#include "product/LumenorParameters.h"
#include "product/LumenorSections.h"
#include "product/LumenorSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class LumenorShared;

// Main thread, except where a member says otherwise.
class LumenorPlugin : public ModulationMatrixPlugin, public LumenorParameters {
public:
    // Section preset files are stored in this version of the preset layout.
    static constexpr std::int32_t kSectionPresetVersion = 1;

    // Builds the instance with every parameter at its built-in default, which hosts and validators
    // expect right after creation.
    LumenorPlugin();
    ~LumenorPlugin() override;

    bool hasEditor() const override { return true; }
    // The first activation of an instance the host has not configured loads the start-up preset: the
    // first "Default Setting" of the preset tree, when there is one. An instance created only to be
    // scanned, or restored from a project, never sees it.
    void activating() override;
    // Logical units; they follow "InterfaceLayout" and "ShowModulation".
    int editorWidth() const override { return settings_->editorWidth(); }
    int editorHeight() const override { return settings_->editorHeight(); }
    static constexpr int largestEditorWidth() { return LumenorSettings::kLargestWidth; }
    static constexpr int largestEditorHeight() { return LumenorSettings::kLargestHeight; }
    LumenorSettings& settings() { return *settings_; }
    LumenorShared& shared() { return *shared_; }

    // Whole presets.
    ErrorResult loadPresetData(BinaryDataReader& reader) override;
    std::string findPresetPath(const std::string& name) override;
    // Writes the whole instance in the current format; on success the file becomes the current preset,
    // unmodified, and the preset tree is rescanned.
    bool savePreset(const std::string& path);
    // The same to the preset folder's "Default Setting".
    bool saveAsDefault();
    // Loads the preset before or after the current one in browsing order (wrapping inside the main tree
    // when the current preset is in it); -1 without presets.
    ErrorResult stepPreset(PresetManager::Direction direction);
    // "Restore Factory Presets": writes every factory preset and section preset again, over the user's
    // copies; a preset that could not be written keeps its old bytes and the result carries the message the
    // editor shows.
    ErrorResult restoreFactoryPresets();
    // The user picked another preset folder: it is stored with every other setting at once and the tree is
    // rescanned (a folder that does not exist gives the default folder).
    void choosePresetFolder(const std::string& folder);

    // Section presets: `row` indexes kLumenorSections, `instance` the section's instances.
    PresetParameterCollection* sectionCollection(int row, int instance) const;
    ErrorResult loadSectionPreset(int row, int instance, const std::string& path);
    // Whole binary file; the row's preset list is rescanned.
    bool saveSectionPreset(int row, int instance, const std::string& path);
    // Loads the row's "Default" section preset; -1 "Default component preset not found." without one.
    ErrorResult resetSection(int row, int instance);
    // The section's preset menu after a rescan of its folder: the presets in browsing order, then
    // "Save As..." and "Save As Default".
    std::vector<std::string> sectionPresetMenu(int row);

    // The controls that move the Freq (Peak) parameters of every filter whose link switch is on, and the
    // product's virtual MIDI parameters they are (main thread).
    MidiMultiVirtualPluginParameter& filterLinkFreq() { return links_.freq(); }
    MidiMultiVirtualPluginParameter& filterLinkPeak() { return links_.peak(); }
    const MidiVirtualPluginParameter::List& virtualParameters() const { return links_.virtualParameters(); }
    // Any thread the parameter changed on: a filter's link switch moves its Freq and Peak in or out of the
    // link groups. The groups change on the main thread only; a switch the host automates on the audio
    // thread is handed over as an event.
    void linkChanged(int id) override;
    // "Help Topics": the installer's "HelpFileName", else the manual installed with the plug-in; when neither
    // exists, the installer's value as it is (opening it reports the missing file), or empty without one.
    std::string helpFilePath() const;
    // Opens that file with the user's program for it, without waiting; nothing happens when there is none.
    ShellResult openHelpTopics() const;
    // The process-wide MIDI controller map; its changes reach this instance's processor.
    ControllerMapping* controllerMap() override;

protected:
    // A MIDI program change selects a preset when the shared settings allow it.
    void mainThreadEvent(int32_t kind, int64_t value) override;

private:
    void loadStartUpPreset();
    void controllerMapChanged(void* map);

    bool startUpPending_ = true;
    std::shared_ptr<LumenorShared> shared_;
    std::unique_ptr<LumenorSettings> settings_;
    std::array<std::vector<std::unique_ptr<PresetParameterCollection>>, kLumenorSections.size()> sections_;
    FilterLinkGroups links_;
};
