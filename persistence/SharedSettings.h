// The settings every instance of the product in a process shares (one object per process), the preset
// folder, and what the start-up reads from other keys: the maker's display choices, the previous version's
// preset folder and the installer's help file. Main thread; a change made by one editor reaches the others
// through `changed`.
//
// A newly installed version is recognised by "LastRunVersion", the version that last loaded these
// settings: when it differs from the running version (also when it is missing, on the very first start) the
// welcome hint is switched on and the new version is stored at once.
#pragma once

#include "core/property/Property.h"
#include "persistence/LimitedIntProperty.h"
#include "persistence/SettingLocations.h"
#include "persistence/SettingsGroup.h"

#include <memory>
#include <string>

class DisplayPreferences;

class SharedSettings : public SettingsGroup {
public:
    // `runningVersion` is compared with "LastRunVersion"; `defaultPresetFolder` is "PresetFolder"'s default.
    // `display` receives the editor scale and acceleration choices.
    SharedSettings(SettingLocations locations, std::string runningVersion, std::string defaultPresetFolder,
                   DisplayPreferences& display);

    // Over the product's own keys, version, default preset folder and the process's display preferences.
    static std::unique_ptr<SharedSettings> createForProduct();

    // The table's values, then "PresetFolder".
    void serialize(SettingSerializer& serializer) override;
    // The shared settings' own values, without "PresetFolder" (which the whole set writes last).
    void serializeSharedValues(SettingSerializer& serializer);
    void serializePresetFolder(SettingSerializer& serializer);

    // Reads the product key, applies the display choices (the maker key's, when present, win), reads the
    // previous version's preset folder and the help file name, and recognises a newly installed version.
    void load() override;

    const SettingLocations& locations() const { return m_locations; }
    // "PresetFolder" of the previous product key as the start-up found it; empty when there is none.
    const std::string& previousPresetFolder() const { return m_previousPresetFolder; }
    // "HelpFileName" of the machine's product key; empty when the installer wrote none.
    const std::string& helpFileName() const { return m_helpFileName; }
    // Whether the last load found another version (or none) in "LastRunVersion": a first start.
    bool newVersionStarted() const { return m_newVersionStarted; }

    Property<bool> enableMidiProgramChanges;
    Property<int> graphicsAcceleration;
    // 1 follows the system's scale, 0 is 100 %, 100 to 300 that percentage.
    LimitedIntProperty retinaEnabled;
    Property<bool> showInteractiveHelp;
    Property<bool> showWelcomeHint;
    Property<bool> showComponentDisplays;
    Property<bool> presetBrowserTypeToSearch;
    Property<std::string> lastRunVersion;
    Property<std::string> presetFolder;

protected:
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    void applyDisplayPreferences();
    void readMakerKey();

    SettingLocations m_locations;
    std::string m_runningVersion;
    DisplayPreferences& m_display;
    std::string m_previousPresetFolder;
    std::string m_helpFileName;
    bool m_newVersionStarted = false;
};

// The preset folder to use for a stored "PresetFolder": the stored folder when it names an existing
// directory, else `defaultFolder`. The result ends with the platform's separator.
std::string usablePresetFolder(const std::string& stored, const std::string& defaultFolder);
