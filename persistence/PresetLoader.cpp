// The defaults of the loader slots.
#include "persistence/PresetLoader.h"

PresetLoader::PresetLoader(std::string signature, IPresetInstance* batchOwner, IPresetInstance* instance)
    : signature_(std::move(signature)), batchOwner_(batchOwner), instance_(instance) {}

PresetLoader::~PresetLoader() = default;

void PresetLoader::endLoad(std::int32_t) {}

std::string PresetLoader::signature() const {
    return signature_;
}

void PresetLoader::beginLoad(std::int32_t) {}

// Goes through the virtual signature(), so a subclass that overrides slot 3 also changes what this
// slot accepts; loadPreset asks it only when no signature is expected.
bool PresetLoader::acceptsSignature(const std::string& signature, std::int32_t) const {
    return signature == this->signature();
}

bool PresetLoader::acceptsVersion(std::int32_t) const {
    return true;
}
