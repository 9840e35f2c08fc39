// The shared settings and the start-up reads around them.
#include "persistence/SharedSettings.h"

#include "persistence/DisplayPreferences.h"
#include "platform/Files.h"
#include "platform/RegistryReader.h"
#include "platform/StandardFolders.h"
#include "platform/VersionInfo.h"

#include <utility>

namespace {

// Maker key values that are absent read as this.
constexpr int kAbsent = -1;

// An empty folder stays empty. "a/b" becomes "a/b/", and "a/b/" is returned unchanged.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && !isPathSeparator(folder.back())) folder += kPathSeparator;
    return folder;
}

} // namespace

// Bases are built before members, so SettingsGroup copies locations.productKey before m_locations
// takes the moved locations.
SharedSettings::SharedSettings(SettingLocations locations, std::string runningVersion,
                               std::string defaultPresetFolder, DisplayPreferences& display)
    : SettingsGroup(locations.productKey), enableMidiProgramChanges(this, false),
      graphicsAcceleration(this, 1), retinaEnabled(this, 0, 300, 1), showInteractiveHelp(this, true),
      showWelcomeHint(this, false), showComponentDisplays(this, true), presetBrowserTypeToSearch(this, true),
      lastRunVersion(this), presetFolder(this, std::move(defaultPresetFolder)),
      m_locations(std::move(locations)), m_runningVersion(std::move(runningVersion)), m_display(display) {}

std::unique_ptr<SharedSettings> SharedSettings::createForProduct() {
    std::string version = libraryVersionValue("ProductVersion");
    // When the library's version information gives no "ProductVersion", the built-in version
    // constant is used instead.
    if (version.empty()) version = LUMENOR_PRODUCT_VERSION;
    return std::make_unique<SharedSettings>(SettingLocations::standard(), std::move(version),
                                            defaultPresetFolder(), DisplayPreferences::process());
}

void SharedSettings::serialize(SettingSerializer& serializer) {
    serializeSharedValues(serializer);
    serializePresetFolder(serializer);
}

// These names are looked up exactly as written, including the lower-case "showInteractiveHelp" and
// "showWelcomeHint". Renaming one would lose the value already stored under it.
void SharedSettings::serializeSharedValues(SettingSerializer& serializer) {
    enableMidiProgramChanges.assign(
        serializer.serializeBool("EnableMIDIProgramChanges", enableMidiProgramChanges.value()));
    graphicsAcceleration.assign(
        serializer.serializeInt("GraphicsAcceleration", graphicsAcceleration.value()));
    retinaEnabled.assign(serializer.serializeInt("RetinaEnabled", retinaEnabled.value()));
    showInteractiveHelp.assign(serializer.serializeBool("showInteractiveHelp", showInteractiveHelp.value()));
    showWelcomeHint.assign(serializer.serializeBool("showWelcomeHint", showWelcomeHint.value()));
    showComponentDisplays.assign(
        serializer.serializeBool("ShowComponentDisplays", showComponentDisplays.value()));
    presetBrowserTypeToSearch.assign(
        serializer.serializeBool("PresetBrowserTypeToSearch", presetBrowserTypeToSearch.value()));
    lastRunVersion.assign(serializer.serializeString("LastRunVersion", lastRunVersion.value()));
}

void SharedSettings::serializePresetFolder(SettingSerializer& serializer) {
    presetFolder.assign(serializer.serializeString("PresetFolder", presetFolder.value()));
}

void SharedSettings::load() {
    // One bracket: the start-up's changes are announced once, and a new version is stored with them.
    beginUpdate();
    // This reads with the loading flag set. Values that come from the key are announced when the
    // bracket closes, but they are not written back.
    SettingsGroup::load();
    // Called directly so the display gets the product key's values even when reading left them
    // unchanged.
    applyDisplayPreferences();
    // This runs after the product key's values are applied, so the maker key's values, when
    // present, override them. They go only to the display; the group's own properties keep the
    // product key's values.
    readMakerKey();
    m_previousPresetFolder =
        RegistryReader(SettingSerializer::Root::CurrentUser, m_locations.previousProductKey)
            .serializeString("PresetFolder", {});
    m_helpFileName = RegistryReader(SettingSerializer::Root::LocalMachine, m_locations.machineProductKey)
                         .serializeString("HelpFileName", {});
    // Any difference counts as a new version, including an older version than the one stored.
    m_newVersionStarted = lastRunVersion.value() != m_runningVersion;
    if (m_newVersionStarted) {
        // These assignments come after the read has finished, so they count as real changes and
        // are written when endUpdate closes the bracket.
        showWelcomeHint.assign(true);
        lastRunVersion.assign(m_runningVersion);
    }
    endUpdate();
}

void SharedSettings::propertyChanged(const AbstractProperty* property, std::intptr_t word1,
                                     std::intptr_t word2) {
    // The display is updated before the base class can run update, so `changed` listeners already
    // see the new display settings.
    if (property == &retinaEnabled || property == &graphicsAcceleration) applyDisplayPreferences();
    SettingsGroup::propertyChanged(property, word1, word2);
}

void SharedSettings::applyDisplayPreferences() {
    m_display.applyRetinaSetting(retinaEnabled.value());
    m_display.setGraphicsAcceleration(graphicsAcceleration.value());
}

void SharedSettings::readMakerKey() {
    RegistryReader maker(SettingSerializer::Root::CurrentUser, m_locations.makerKey);
    // A stored -1 cannot be told apart from a missing value, so it is ignored like a missing one.
    if (const int acceleration = maker.serializeInt("GraphicsAcceleration", kAbsent); acceleration != kAbsent)
        m_display.setGraphicsAcceleration(acceleration);
    if (const int retina = maker.serializeInt("RetinaEnabled", kAbsent); retina != kAbsent)
        m_display.applyRetinaSetting(retina);
}

std::string usablePresetFolder(const std::string& stored, const std::string& defaultFolder) {
    // The empty check keeps an empty path from ever reaching folderExists. A stored "/x" that
    // exists gives "/x/"; one that is missing gives the default with a separator added.
    return !stored.empty() && folderExists(stored) ? withSeparator(stored) : withSeparator(defaultFolder);
}
