// A hand-built preset mapping, the base of the legacy loaders: an ordered list of entries, each a
// parameter or a held entry whose loaded value is kept in a variable for a conversion after loading.
#pragma once

#include "persistence/PresetLoader.h"

#include <map>
#include <string>
#include <vector>

class AbstractPluginParameter;

class CustomPresetLoader : public PresetLoader {
public:
    using PresetLoader::PresetLoader;

    // Set-up: appends an entry; answers its index. A parameter entry is found by the parameter's name and
    // each of its aliases (the first entry of a name keeps it).
    int addParameter(AbstractPluginParameter& parameter);
    // Set-up: appends a held entry; the variable is set to 0 now and receives the entry's value when it is
    // loaded. It must outlive the loader's loads.
    int addHeld(float& variable);
    // Set-up: a further signature accepted (when no signature is expected) for this one version only.
    void addAliasSignature(std::string signature, std::int32_t version);

    int valueCount() const override;
    bool acceptsSignature(const std::string& signature, std::int32_t version) const override;
    // A parameter entry returns to its default; a held entry keeps its value.
    void setDefault(int index) override;
    int setByName(const std::string& name, float value) override;
    void setByIndex(int index, float value) override;

    // The value entry `index` last received (0 before); 0 outside the entries.
    float entryValue(int index) const;
    // Null for a held entry or outside the entries.
    AbstractPluginParameter* entryParameter(int index) const;

private:
    struct Entry {
        AbstractPluginParameter* parameter = nullptr;
        float* held = nullptr;
        float value = 0.0f;
    };
    struct AliasSignature {
        std::string signature;
        std::int32_t version;
    };

    std::vector<Entry> entries_;
    std::map<std::string, int, std::less<>> indexByName_;
    std::vector<AliasSignature> aliasSignatures_;
};
