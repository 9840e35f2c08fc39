// The whole settings set in its fixed order.
#include "persistence/SettingsSet.h"

#include "persistence/PluginSettings.h"
#include "persistence/SharedSettings.h"
#include "platform/RegistryWriter.h"

// The order below is the same for reading and writing, so one routine serves both directions.
void serializeSettings(SettingSerializer& serializer, SharedSettings& shared, PluginSettings& instance) {
    shared.serializeSharedValues(serializer);
    instance.serialize(serializer);
    shared.serializePresetFolder(serializer);
}

void saveSettings(SharedSettings& shared, PluginSettings& instance) {
    // One writer for the whole set, so everything is committed together when it is destroyed at
    // the end of this function.
    RegistryWriter writer(SettingSerializer::Root::CurrentUser, shared.productKey());
    serializeSettings(writer, shared, instance);
}
