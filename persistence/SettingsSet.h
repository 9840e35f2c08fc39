// The whole set of settings of an instance in the product key: the shared settings, the instance's
// settings, then "PresetFolder". Written together when the user picks a new preset folder. Main thread.
#pragma once

class PluginSettings;
class SettingSerializer;
class SharedSettings;

// Both directions, in the order above. For loading, each group's own load() keeps reads from being written
// back.
void serializeSettings(SettingSerializer& serializer, SharedSettings& shared, PluginSettings& instance);

// Writes the whole set to the shared settings' product key in one go.
void saveSettings(SharedSettings& shared, PluginSettings& instance);
