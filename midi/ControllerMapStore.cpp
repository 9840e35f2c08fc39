// Loading, saving and copying the process's controller map.
#include "midi/ControllerMapStore.h"

#include "persistence/BinaryFileReader.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "platform/StandardFolders.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Delegates to the two-argument constructor with the product data folder and the embedded resource
// name.
ControllerMapStore::ControllerMapStore()
    : ControllerMapStore(productDataFolder(), std::string(kResourceName)) {}

ControllerMapStore::ControllerMapStore(std::string folder, std::string resourceName)
    : folder_(std::move(folder)), resourceName_(std::move(resourceName)) {}

std::string ControllerMapStore::userMapPath() const {
    return joinPath(folder_, kFileName);
}

void ControllerMapStore::loadDefaultMap() {
    // The outer bracket makes the clear and the read one announcement. The inner brackets of
    // clearAll and read close without firing because the depth is still above zero.
    map_.beginUpdate();
    map_.clearAll();
    // Read in place: the resource stays mapped for the life of the process.
    if (const std::optional<std::span<const std::uint8_t>> bytes = findResource(resourceName_)) {
        BinaryMemoryReader reader(*bytes);
        map_.read(reader);
    }
    // This also runs when no resource exists, so an all-unbound map counts as unmodified.
    map_.setModified(false);
    map_.endUpdate();
}

bool ControllerMapStore::loadUserMap() {
    BinaryFileReader reader(userMapPath());
    // A missing file leaves the map untouched, so loadAtStartUp can fall back to the default.
    if (!reader.isOpen()) return false;
    map_.beginUpdate();
    const bool complete = map_.read(reader);
    // Only a complete read clears the flag. A short read leaves it as setEntry set it.
    if (complete) map_.setModified(false);
    map_.endUpdate();
    return complete;
}

bool ControllerMapStore::saveUserMap() {
    std::vector<std::uint8_t> bytes;
    BinaryMemoryWriter writer(bytes);
    // The map is serialised into memory first, so a failed write never touches the disk.
    if (!map_.write(writer)) return false;
    if (!createFolder(folder_)) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!writeFileAtomically(userMapPath(), text)) return false;
    // The flag is cleared only after the file has been replaced.
    map_.setModified(false);
    return true;
}

void ControllerMapStore::loadAtStartUp() {
    // If a short user file loaded some entries and the default map then clears them, listeners
    // still hear one change.
    map_.beginUpdate();
    if (!loadUserMap()) loadDefaultMap();
    map_.endUpdate();
}

// Going through read means each entry of `target` is stored as its own atomic, and target's
// listeners hear the copy once.
bool ControllerMapStore::copy(const ControllerMapping& source, ControllerMapping& target) {
    std::vector<std::uint8_t> bytes;
    BinaryMemoryWriter writer(bytes);
    if (!source.write(writer)) return false;
    BinaryMemoryReader reader(bytes);
    return target.read(reader);
}
