// The product's folders and registry key, built from the user's standard folders and the version information.
#include "platform/StandardFolders.h"

#include "platform/Files.h"
#include "platform/VersionInfo.h"

namespace {
const char* const kMakerName = "Quorvane";
}

std::string productDataFolder() {
    // The folder helpers already end with a separator, so plain concatenation works, and the
    // result ends with one too: the data folder, then the maker name, then the product name, each
    // followed by a separator.
    return applicationDataFolder() + kMakerName + kPathSeparator + productName() + kPathSeparator;
}

std::string defaultPresetFolder() {
    return documentsFolder() + kMakerName + kPathSeparator + "Presets" + kPathSeparator + productName() +
           kPathSeparator;
}

std::string productRegistryKey() {
    // With major version 3 this gives "...\3.0", and previousProductRegistryKey gives "...\2.0".
    return std::string("Software\\") + kMakerName + "\\" + productName() + "\\" +
           std::to_string(productMajorVersion()) + ".0";
}

std::string previousProductRegistryKey() {
    return std::string("Software\\") + kMakerName + "\\" + productName() + "\\" +
           std::to_string(productMajorVersion() - 1) + ".0";
}

std::string makerRegistryKey() {
    return std::string("Software\\") + kMakerName;
}
