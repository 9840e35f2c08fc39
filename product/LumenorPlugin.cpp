/*
 * Acts as the product's model, wiring its parameters to the modulation matrix and keeping its own
 * settings and per-section preset collections. It hands presets, shared settings, help and the
 * controller map to the object LumenorShared::acquire returns. Link-switch changes reach the
 * filter link groups on the main thread, and are posted there as events when raised on another
 * thread. mainThreadEvent handles those events, MIDI program changes and the base class's events.
 * The constructor registers for controller-map changes and the destructor unregisters, so the
 * handler goes away with the instance.
 */
#include "product/LumenorPlugin.h"

#include "persistence/BinaryFileReader.h"
#include "persistence/CollectionPresetLoader.h"
#include "persistence/FactoryArchive.h"
#include "persistence/PresetLoading.h"
#include "persistence/PresetSaving.h"
#include "persistence/SettingLocations.h"
#include "persistence/SettingsSet.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/StandardFolders.h"
#include "product/HelpFile.h"
#include "product/LumenorPresetLoading.h"
#include "product/LumenorShared.h"

LumenorPlugin::LumenorPlugin()
    : ModulationMatrixPlugin(lumenorPluginInfo(), lumenorMatrixDescription()),
      LumenorParameters(static_cast<GenericParameterOwner&>(*this)),
      links_(*this) {
    setMatrixSlots(slots, lumenorSlotParameters(*this));
    // Removing a source or target set deletes and renumbers the slots that use it.
    setSlotEditor(&matrixController());

    // Later steps, including the handler registration, rely on shared_, so it is acquired before
    // them.
    shared_ = LumenorShared::acquire();
    settings_ = std::make_unique<LumenorSettings>(SettingLocations::standard().productKey);
    settings_->load();
    for (int row = 0; row < kLumenorSectionCount; ++row)
        sections_[static_cast<std::size_t>(row)] = buildSectionCollections(*this, row);

    // Seeds group membership from the link switches' current values.
    links_.updateAll();
    shared_->midiMap().map().changed.addHandler(this, &LumenorPlugin::controllerMapChanged);
}

LumenorPlugin::~LumenorPlugin() {
    shared_->midiMap().map().changed.removeHandler(this, &LumenorPlugin::controllerMapChanged);
}

ControllerMapping* LumenorPlugin::controllerMap() {
    return &shared_->midiMap().map();
}

// Resolved on each call, so a changed setting or a newly installed manual takes effect without a
// restart.
std::string LumenorPlugin::helpFilePath() const {
    return resolveHelpFile(shared_->settings().helpFileName(),
                           installedManualCandidates(libraryFilePath(), productDataFolder()));
}

ShellResult LumenorPlugin::openHelpTopics() const {
    const std::string path = helpFilePath();
    // An empty path means no manual: the result is a success with nothing opened.
    return path.empty() ? ShellResult{} : openDocument(path);
}

void LumenorPlugin::controllerMapChanged(void*) {
    if (adapter()) adapter()->updateControllerMap();
    notifyListener(ControllerMapChangedNotification, 0);
}

void LumenorPlugin::activating() {
    // Only the first activation loads anything. When the host has already configured the instance,
    // no start-up preset is loaded.
    if (!startUpPending_) return;
    startUpPending_ = false;
    if (!hostConfigured()) loadStartUpPreset();
}

void LumenorPlugin::loadStartUpPreset() {
    const PresetEntry* entry = shared_->presets().startUpPreset();
    if (!entry) {
        loadInterfaceDefaults();
        return;
    }
    // The flag covers just this load and is cleared afterwards whatever the result; with no
    // start-up preset the interface defaults load instead.
    setLoadingDefault(true);
    loadPresetFile(entry->path(), PresetOrigin::StartUp);
    setLoadingDefault(false);
}

ErrorResult LumenorPlugin::loadPresetData(BinaryDataReader& reader) {
    return loadLumenorPreset(*this, presetInstance(), reader);
}

std::string LumenorPlugin::findPresetPath(const std::string& name) {
    const PresetEntry* entry = shared_->presets().findByName(name, PresetManager::Scope::WholeList);
    return entry ? entry->path() : std::string();
}

bool LumenorPlugin::savePreset(const std::string& path) {
    // The preset folder need not exist yet: the first save into it creates it.
    const std::string folder = folderPart(path);
    // Folder creation failing stops the save before any file is written.
    if (!folder.empty() && !createFolder(folder)) return false;
    if (!saveLumenorPresetFile(*this, path)) return false;
    // The list is rescanned, so the new file is found before listeners and the host adapter are
    // told the preset changed.
    shared_->presets().rescan();
    setPresetModified(false);
    setCurrentPreset(fileNameWithoutExtension(path), path);
    notifyListener(PresetChangedNotification, 0);
    if (adapter()) adapter()->presetChanged(1);
    return true;
}

bool LumenorPlugin::saveAsDefault() {
    const std::string path = shared_->presets().defaultPresetPath();
    // An empty default path fails without writing anything.
    return !path.empty() && savePreset(path);
}

ErrorResult LumenorPlugin::stepPreset(PresetManager::Direction direction) {
    // Finds the neighbour of the current preset's path in the given direction; having no neighbour
    // is reported as a failure.
    const PresetEntry* entry = shared_->presets().findByPath(presetRecord().path, direction);
    if (!entry) return ErrorResult::failure("Incorrect file permissions or corrupt preset file.");
    return loadPresetFile(entry->path());
}

ErrorResult LumenorPlugin::restoreFactoryPresets() {
    if (shared_->restoreFactoryPresets(true)) return ErrorResult();
    return ErrorResult::failure(kRestoreFactoryPresetsFailed);
}

void LumenorPlugin::choosePresetFolder(const std::string& folder) {
    SharedSettings& shared = shared_->settings();
    // The settings are saved before the presets are scanned again.
    shared.presetFolder.assign(usablePresetFolder(folder, defaultPresetFolder()));
    saveSettings(shared, *settings_);
    shared_->scanPresets();
}

std::vector<std::string> LumenorPlugin::sectionPresetMenu(int row) {
    std::vector<std::string> items;
    // An out-of-range row gives an empty menu with no Save items. Otherwise the preset names come
    // first and the two fixed items last, at size-2 and size-1.
    if (row < 0 || row >= kLumenorSectionCount) return items;
    PresetManager& manager = shared_->sectionPresets(row);
    manager.rescan();
    for (const PresetEntry* entry : manager.flatList())
        items.push_back(entry->name());
    items.push_back("Save As...");
    items.push_back("Save As Default");
    return items;
}

PresetParameterCollection* LumenorPlugin::sectionCollection(int row, int instance) const {
    if (row < 0 || row >= kLumenorSectionCount) return nullptr;
    const auto& collections = sections_[static_cast<std::size_t>(row)];
    if (instance < 0 || instance >= static_cast<int>(collections.size())) return nullptr;
    return collections[static_cast<std::size_t>(instance)].get();
}

ErrorResult LumenorPlugin::loadSectionPreset(int row, int instance, const std::string& path) {
    PresetParameterCollection* collection = sectionCollection(row, instance);
    // The reader opens before either check, and a bad collection or an unopened file gives the
    // same message.
    BinaryFileReader reader(path);
    if (!collection || !reader.isOpen())
        return ErrorResult::failure("Incorrect file permissions or corrupt preset file.");
    CollectionPresetLoader loader(*collection, &presetInstance(), CollectionPresetLoader::Settings::Ignore);
    return loadPreset(loader, reader, kSectionPresetVersion);
}

bool LumenorPlugin::saveSectionPreset(int row, int instance, const std::string& path) {
    PresetParameterCollection* collection = sectionCollection(row, instance);
    if (!collection) return false;
    const bool saved = savePresetFile(*collection, pluginInfo().code, path, kSectionPresetVersion);
    // Rescans even when the save failed.
    shared_->sectionPresets(row).rescan();
    return saved;
}

ErrorResult LumenorPlugin::resetSection(int row, int instance) {
    // A row or instance out of range is reported as a missing default.
    if (!sectionCollection(row, instance)) return ErrorResult::failure("Default component preset not found.");
    const PresetEntry* entry =
        shared_->sectionPresets(row).findByName("Default", PresetManager::Scope::WholeList);
    if (!entry) return ErrorResult::failure("Default component preset not found.");
    return loadSectionPreset(row, instance, entry->path());
}

void LumenorPlugin::linkChanged(int id) {
    bool linkSwitch = false;
    // Only link-switch identifiers go further; any other id returns at once.
    for (int i = 0; i < filters.setCount() && !linkSwitch; ++i)
        linkSwitch = filters.typedSet(i)->linked.id() == id;
    if (!linkSwitch) return;
    // links_ changes only on the main thread. From any other thread the id is posted and handled
    // in mainThreadEvent.
    if (onMainThread())
        links_.linkSwitchChanged(id);
    else
        postToMainThread(LinkChangedEvent, id);
}

void LumenorPlugin::mainThreadEvent(int32_t kind, int64_t value) {
    if (kind == LinkChangedEvent) {
        links_.linkSwitchChanged(static_cast<int>(value));
        return;
    }
    if (kind != ProgramChangeEvent) {
        ModulationMatrixPlugin::mainThreadEvent(kind, value);
        return;
    }
    // The value packs bank*256+program: 515 is bank 2, program 3. Negative values, disabled
    // program changes and programs with no matching preset load nothing.
    if (!shared_->settings().enableMidiProgramChanges.value() || value < 0) return;
    const int bank = static_cast<int>(value / 256);
    const int program = static_cast<int>(value % 256);
    if (const PresetEntry* entry = shared_->presets().findByProgram(bank, program))
        loadPresetFile(entry->path());
}
