// The loader of presets stored over a PresetParameterCollection: whole presets (the collection of every
// parameter) and section presets (the collection of one section). Values go to the collection's
// parameters by position, or in text form by name without the collection's common prefix.
#pragma once

#include "persistence/PresetLoader.h"

class PresetParameterCollection;

class CollectionPresetLoader : public PresetLoader {
public:
    // Whether the load takes the preset's settings and name into the instance. Section presets and the
    // interface defaults leave them alone.
    enum class Settings { Ignore, Load };

    // `instance` brackets the load with its batch and, when null, the loader works on the parameters alone.
    // The signature is the collection's, or the instance's plug-in code when the collection names none.
    CollectionPresetLoader(const PresetParameterCollection& collection, IPresetInstance* instance,
                           Settings settings);

    int valueCount() const override;
    void beginLoad(std::int32_t version) override;
    void setDefault(int index) override;
    int setByName(const std::string& name, float value) override;
    void setByIndex(int index, float value) override;

    const PresetParameterCollection& collection() const { return collection_; }
    // The prefix text names are read under (computed when a text load begins).
    const std::string& namePrefix() const { return prefix_; }

private:
    const PresetParameterCollection& collection_;
    std::string prefix_;
};
