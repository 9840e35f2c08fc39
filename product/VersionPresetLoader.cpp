// The stored order of version-1 presets and their conversion to the current parameters.
#include "product/VersionPresetLoader.h"
#include "parameters/AbstractPluginParameter.h"

#include "product/LumenorPlugin.h"

#include <cmath>

namespace {

// A change made inside the plug-in, as every load makes.
constexpr int kFlags = AbstractPluginParameter::kExactChangeFlag;
// ln(10) / 20: exp(G · this) is the linear factor of G dB.
constexpr double kDecibelToExponent = 0.1151292546497023;
// Version 1 had no Delay target per filter: the typed target values from each of these on moved up by one.
constexpr int kInsertedTargetThresholds[] = {4, 8, 12, 16};

void resetParameter(AbstractPluginParameter& parameter) {
    parameter.setValue(parameter.defaultValue(), kFlags);
}

} // namespace

VersionPresetLoader::VersionPresetLoader(LumenorPlugin& plugin, IPresetInstance& instance)
    : CustomPresetLoader(plugin.pluginInfo().code, &instance, &instance), plugin_(plugin) {
    for (AbstractPluginParameter* parameter :
         {static_cast<AbstractPluginParameter*>(&plugin.inputGain),
          static_cast<AbstractPluginParameter*>(&plugin.inputPan),
          static_cast<AbstractPluginParameter*>(&plugin.outputGain),
          static_cast<AbstractPluginParameter*>(&plugin.outputPan),
          static_cast<AbstractPluginParameter*>(&plugin.mix),
          static_cast<AbstractPluginParameter*>(&plugin.routing),
          static_cast<AbstractPluginParameter*>(&plugin.filters.numActiveParameter())})
        addParameter(*parameter);
    for (int i = 0; i < plugin.filters.setCount(); ++i) {
        FilterParameterSet& filter = *plugin.filters.typedSet(i);
        addParameter(filter.freq);
        addParameter(filter.pan);
        addParameter(filter.peak);
        addParameter(filter.characteristic);
        addParameter(filter.response);
        addParameter(filter.slope);
        addParameter(filter.enabled);
        addParameter(filter.linked);
    }
    const auto add = [this](AbstractPluginParameter& parameter) { addParameter(parameter); };
    plugin.xlfos.enumerateParameters(add);
    plugin.egs.enumerateParameters(add);
    plugin.efs.enumerateParameters(add);
    plugin.midiSources.enumerateParameters(add);
    addParameter(plugin.receiveMidi);
    addParameter(plugin.autoMuteSelfOsc);
    plugin.slots.enumerateParameters(add);
}

void VersionPresetLoader::endLoad(std::int32_t) {
    if (!succeeded()) return;
    LumenorPlugin& plugin = plugin_;

    // What version 1 did not store.
    resetParameter(plugin.routingMode);
    resetParameter(plugin.auditionSignal);
    for (int i = 0; i < plugin.filters.setCount(); ++i)
        resetParameter(plugin.filters.typedSet(i)->delay);

    // The sets added later.
    plugin.xlfoExtensions.resetToDefaults();
    plugin.egExtensions.resetToDefaults();
    plugin.midiSourceExtensions.resetToDefaults();
    plugin.xyControllers.resetToDefaults();
    plugin.xyControllers.numActiveParameter().setValue(0.0f, kFlags);

    // Free the typed values 4, 8, 12 and 16 for the Delay targets.
    for (int i = 0; i < plugin.slots.setCount(); ++i) {
        ModulationSlotParameterSet::TargetParameter& target = plugin.slots.typedSet(i)->target;
        int typed = target.typedValue();
        for (const int threshold : kInsertedTargetThresholds)
            if (typed >= threshold) ++typed;
        target.setValue(target.internalFromUnitValue(static_cast<float>(typed)), kFlags);
    }

    // Thresholds now compare with the level after the input gain.
    const double gain = std::exp(static_cast<double>(plugin.inputGain.value()) * kDecibelToExponent);
    for (int i = 0; i < plugin.egs.activeCount(); ++i) {
        FloatPluginParameter& threshold = plugin.egs.typedSet(i)->threshold;
        threshold.setValue(static_cast<float>(threshold.value() * gain), kFlags);
    }
}
