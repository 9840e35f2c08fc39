// What every instance of the product in a process shares: the shared settings, the preset manager of the
// preset folder and one preset manager per section. The first instance creates them; they live until the
// last one closes. Main thread.
#pragma once

#include "midi/ControllerMapStore.h"
#include "persistence/PresetManager.h"
#include "product/LumenorSections.h"

#include <array>
#include <memory>
#include <string>

class SharedSettings;

class LumenorShared {
public:
    // The process's object, created on first use over the product's own settings and folders.
    static std::shared_ptr<LumenorShared> acquire();

    explicit LumenorShared(std::unique_ptr<SharedSettings> settings);
    ~LumenorShared();
    LumenorShared(const LumenorShared&) = delete;
    LumenorShared& operator=(const LumenorShared&) = delete;

    SharedSettings& settings() { return *settings_; }
    PresetManager& presets() { return presets_; }
    // The MIDI controller map of every instance, loaded at start-up from the user's map file.
    ControllerMapStore& midiMap() { return midiMap_; }
    PresetManager& sectionPresets(int row) { return *sectionPresets_[static_cast<std::size_t>(row)]; }
    // The product data folder + "Component Presets" + the section's folder name, with a separator.
    std::string sectionFolder(int row) const;

    // Rescans the preset tree from the stored "PresetFolder", or the default folder when that does not
    // name an existing folder.
    void scanPresets();
    // Creates every section folder that is missing and rescans the section managers.
    void scanSectionPresets();
    // Unpacks the factory presets into the preset folder and the factory section presets into the product
    // data folder, then rescans; without `overwrite` existing files are kept. False when anything failed.
    bool restoreFactoryPresets(bool overwrite);

private:
    std::unique_ptr<SharedSettings> settings_;
    PresetManager presets_;
    ControllerMapStore midiMap_;
    std::array<std::unique_ptr<PresetManager>, kLumenorSections.size()> sectionPresets_;
};
