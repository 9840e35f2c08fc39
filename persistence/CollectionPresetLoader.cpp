// Loading by position and by name over a preset collection.
#include "persistence/CollectionPresetLoader.h"

#include "parameters/AbstractPluginParameter.h"
#include "parameters/PresetParameterCollection.h"
#include "persistence/IPresetInstance.h"
#include "persistence/PresetNames.h"

namespace {

// A change made inside the plug-in: reported to the processor and the host.
constexpr int kLoadChangeFlags = AbstractPluginParameter::kExactChangeFlag;

// Without an instance, the signature is built with an empty plug-in code.
std::string signatureOf(const PresetParameterCollection& collection, const IPresetInstance* instance) {
    return presetSignature(collection, instance ? instance->pluginCode() : std::string());
}

} // namespace

// Only Settings::Load hands the instance to the base loader as its third argument; any other
// setting passes null there.
CollectionPresetLoader::CollectionPresetLoader(const PresetParameterCollection& collection,
                                               IPresetInstance* instance, Settings settings)
    : PresetLoader(signatureOf(collection, instance), instance,
                   settings == Settings::Load ? instance : nullptr),
      collection_(collection) {}

int CollectionPresetLoader::valueCount() const {
    return collection_.count();
}

// The common prefix is computed only in text mode and is empty otherwise. It must be set before
// setByName runs, because name lookup relies on it.
void CollectionPresetLoader::beginLoad(std::int32_t) {
    prefix_ = textMode() ? commonPresetNamePrefix(collection_) : std::string();
}

// An index the collection does not resolve changes nothing. The exact flag makes the default stick
// even when it is within the change threshold of the current value.
void CollectionPresetLoader::setDefault(int index) {
    if (AbstractPluginParameter* parameter = collection_.parameter(index))
        parameter->setValue(parameter->defaultValue(), kLoadChangeFlags);
}

// An unknown name is reported with position −1 and answered with −1; a known name answers its
// index after setting the value.
int CollectionPresetLoader::setByName(const std::string& name, float value) {
    const int index = indexOfStoredPresetName(collection_, name, prefix_);
    if (index < 0) {
        reportError(-1, "Unknown parameter: " + name);
        return -1;
    }
    setByIndex(index, value);
    return index;
}

// A value outside the parameter's range is clamped by setValue, and NaN is ignored.
void CollectionPresetLoader::setByIndex(int index, float value) {
    if (AbstractPluginParameter* parameter = collection_.parameter(index))
        parameter->setValue(value, kLoadChangeFlags);
}
