/*
 * One process-wide object shares the settings, the whole-preset tree and one section-preset
 * manager per section row among instances. Building it loads the settings, scans the preset
 * folder, restores factory content when needed, scans the section folders and loads the MIDI map.
 */
#include "product/LumenorShared.h"

#include "persistence/FactoryArchive.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "platform/IntervalTimer.h"
#include "platform/RegistryWriter.h"
#include "platform/StandardFolders.h"

#include <mutex>

// The weak pointer keeps the object alive only while some instance holds it, so after the last
// release the next acquire builds and loads it again. The mutex stops two instances created at
// once from building two objects.
std::shared_ptr<LumenorShared> LumenorShared::acquire() {
    static std::mutex lock;
    static std::weak_ptr<LumenorShared> current;
    std::lock_guard guard(lock);
    std::shared_ptr<LumenorShared> shared = current.lock();
    if (!shared) {
        std::unique_ptr<SharedSettings> settings = SharedSettings::createForProduct();
        settings->load();
        shared = std::make_shared<LumenorShared>(std::move(settings));
        current = shared;
    }
    return shared;
}

LumenorShared::LumenorShared(std::unique_ptr<SharedSettings> settings) : settings_(std::move(settings)) {
    for (std::size_t row = 0; row < kLumenorSections.size(); ++row)
        sectionPresets_[row] = std::make_unique<PresetManager>(kLumenorSections[row].extension);
    const std::string& previous = settings_->previousPresetFolder();
    if (!previous.empty()) presets_.setPreviousVersionFolder(previous);
    // Scanning comes first because the check below reads the scanned tree.
    scanPresets();
    // A first start of this version, or a tree without a single preset, gets the factory content; files the
    // user already has are kept.
    if (settings_->newVersionStarted() || (presets_.flatList().empty() && !presets_.path().empty()))
        restoreFactoryPresets(false);
    else
        scanSectionPresets();
    midiMap_.loadAtStartUp();
}

LumenorShared::~LumenorShared() = default;

std::string LumenorShared::sectionFolder(int row) const {
    const std::string components = joinPath(productDataFolder(), "Component Presets");
    return joinPath(components, kLumenorSections[static_cast<std::size_t>(row)].name) + kPathSeparator;
}

void LumenorShared::scanPresets() {
    const std::string stored = settings_->presetFolder.value();
    const std::string folder = usablePresetFolder(stored, defaultPresetFolder());
    if (!stored.empty() && !folderExists(stored)) {
        // The chosen folder is gone: the setting follows the folder in use, so the hosts' preset browsers
        // (which read the setting) index the presets this instance shows.
        settings_->presetFolder.assign(folder);
        RegistryWriter writer(SettingSerializer::Root::CurrentUser, settings_->productKey());
        settings_->serializePresetFolder(writer);
    }
    presets_.scan(folder);
}

bool LumenorShared::restoreFactoryPresets(bool overwrite) {
    // Whatever the restore returns, the tree and the section folders are rescanned, and the
    // restore's own result is passed on.
    const bool restored =
        ::restoreFactoryPresets(FactoryArchive::embedded(), productDataFolder(), presets_.path(), overwrite);
    presets_.rescan();
    scanSectionPresets();
    return restored;
}

void LumenorShared::scanSectionPresets() {
    for (int row = 0; row < static_cast<int>(kLumenorSections.size()); ++row) {
        const std::string folder = sectionFolder(row);
        // Each row's folder is created before its scan, so the scan always has a folder to read.
        createFolder(folder);
        sectionPresets(row).scan(folder);
    }
}
