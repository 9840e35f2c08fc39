// What preset loading and saving need from a plug-in instance, so that the loaders stay free of the
// model: the change batch around a load, the parameter count, the settings map, the optional settings
// block of a binary preset, and the current preset's name and modified flag.
#pragma once

#include <map>
#include <string>

class BinaryDataReader;

// Every operation: main thread.
class IPresetInstance {
public:
    virtual ~IPresetInstance() = default;

    // The plug-in code: the signature of presets whose collection names none.
    virtual std::string pluginCode() const = 0;
    // All parameters of the instance; a collection of this size covers the whole instance.
    virtual int parameterCount() const = 0;
    // Change notifications are gathered until the matching end.
    virtual void beginParameterBatch() = 0;
    virtual void endParameterBatch() = 0;

    // Keys in byte-wise ascending order.
    virtual std::map<std::string, std::string>& settingsMap() = 0;
    // The map was replaced (the model tells its listener with -1032).
    virtual void settingsChanged() = 0;
    // The optional custom settings block "CuSV" after a binary preset's values (readCustomSettingsBlock of
    // the settings block): true when it was absent or read completely.
    virtual bool readSettingsBlock(BinaryDataReader& reader) = 0;

    // The name of the current preset as the editor shows it.
    virtual std::string currentPresetName() const = 0;
    // Whether the current preset was modified since it was loaded or saved.
    virtual bool presetModified() const = 0;
    // A text preset carrying this name was loaded: the modified flag becomes `modified`, `name` becomes the
    // current preset name (its file looked up by name, as the host state load does) and the instance tells
    // its change listener and sends the preset-changed notification.
    virtual void textPresetNamed(const std::string& name, bool modified) = 0;
};
