/*
 * Builds, for each section row, one preset parameter collection per instance of that section, and
 * the save dialog's file-type strings from the row's extension. Row 0 gathers every filter set
 * plus the routing parameters. Rows 1 to 4 take the matching instance's set and, where the row has
 * one, its extension set. Any other row gathers every slot set.
 */
#include "product/LumenorSections.h"

#include "parameters/PluginParameterSet.h"
#include "parameters/PresetParameterCollection.h"
#include "product/LumenorParameters.h"

namespace {

// A null set adds nothing, and neither does a null parameter within a set. Parameters are added in
// the set's index order.
void addSet(PresetParameterCollection& collection, const PluginParameterSet* set) {
    if (!set) return;
    for (int i = 0; i < set->parameterCount(); ++i)
        if (AbstractPluginParameter* parameter = set->parameter(i)) collection.add(*parameter);
}

} // namespace

std::string sectionPresetFileTypes(int row) {
    const std::string extension = kLumenorSections[static_cast<std::size_t>(row)].extension;
    // For example, row 1 gives "... (*.xlfo)|*.xlfo|All Files (*.*)|*.*".
    return "Quorvane Component Presets (*" + extension + ")|*" + extension + "|All Files (*.*)|*.*";
}

std::string sectionPresetDefaultExtension(int row) {
    // substr(1) drops the leading dot, so ".xlfo" becomes "xlfo".
    return std::string(kLumenorSections[static_cast<std::size_t>(row)].extension).substr(1);
}

std::vector<std::unique_ptr<PresetParameterCollection>> buildSectionCollections(LumenorParameters& parameters,
                                                                                int row) {
    std::vector<std::unique_ptr<PresetParameterCollection>> collections;
    // An out-of-range row yields an empty list rather than reading past the table.
    if (row < 0 || row >= kLumenorSectionCount) return collections;
    for (int instance = 0; instance < kLumenorSections[static_cast<std::size_t>(row)].instances; ++instance) {
        auto collection = std::make_unique<PresetParameterCollection>();
        switch (row) {
        case 0:
            // Filters and Slots each declare one instance, so their single collection gathers
            // every set and `instance` goes unused.
            for (int i = 0; i < parameters.filters.setCount(); ++i)
                addSet(*collection, parameters.filters.set(i));
            collection->add(parameters.routing);
            collection->add(parameters.routingMode);
            break;
        case 1:
            addSet(*collection, parameters.xlfos.set(instance));
            addSet(*collection, parameters.xlfoExtensions.set(instance));
            break;
        case 2:
            addSet(*collection, parameters.egs.set(instance));
            addSet(*collection, parameters.egExtensions.set(instance));
            break;
        case 3:
            addSet(*collection, parameters.efs.set(instance));
            break;
        case 4:
            addSet(*collection, parameters.midiSources.set(instance));
            addSet(*collection, parameters.midiSourceExtensions.set(instance));
            break;
        default:
            for (int i = 0; i < parameters.slots.setCount(); ++i)
                addSet(*collection, parameters.slots.set(i));
            break;
        }
        collections.push_back(std::move(collection));
    }
    return collections;
}
