// The product's registry keys.
#include "persistence/SettingLocations.h"

#include "platform/StandardFolders.h"

SettingLocations SettingLocations::standard() {
    const std::string product = productRegistryKey();
    // The product key serves as both the current-user product key and the local-machine key that
    // holds "HelpFileName".
    return {product, previousProductRegistryKey(), makerRegistryKey(), product};
}
