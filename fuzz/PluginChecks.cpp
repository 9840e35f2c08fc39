/*
 * Helpers for fuzz targets that load into LumenorPlugin. FreshModel builds a plug-in and records
 * its saved host state; reset reloads that state and rebuilds from scratch when the load fails or
 * a new save differs. The other functions save the state, check values or set deterministic ones,
 * and each failed check aborts through fuzzRequire.
 */
#include "fuzz/PluginChecks.h"

#include "fuzz/FuzzSupport.h"
#include "product/LumenorPlugin.h"

#include <cmath>

FreshModel::FreshModel() {
    build();
}

FreshModel::~FreshModel() = default;

void FreshModel::build() {
    plugin_.reset(); // first, so that the new model can take the old one's instance number
    plugin_ = std::make_unique<LumenorPlugin>();
    freshState_ = savedHostState(*plugin_);
}

LumenorPlugin& FreshModel::reset() {
    LumenorPlugin& plugin = *plugin_;
    // Rebuilding is the fallback: a reset mostly costs a load and a save, and the byte comparison
    // catches any state the load could not restore.
    if (!plugin.loadHostState(freshState_) || savedHostState(plugin) != freshState_) build();
    return *plugin_;
}

PluginPresetInstance::PluginPresetInstance(LumenorPlugin& plugin)
    : FakePresetInstance(plugin.parameterCount()) {
    // Both callbacks hold the plug-in by reference, so the instance must not outlive it.
    onBegin = [&plugin] { plugin.beginParameterBatch(); };
    onEnd = [&plugin] { plugin.endParameterBatch(); };
}

std::vector<std::uint8_t> savedHostState(LumenorPlugin& plugin) {
    std::vector<std::uint8_t> bytes;
    fuzzRequire(plugin.saveHostState(bytes), "the host state could not be saved");
    return bytes;
}

void requireValuesInRange(const LumenorPlugin& plugin) {
    for (int id = 0; id < plugin.parameterCount(); ++id) {
        const AbstractPluginParameter& parameter = *plugin.parameter(id);
        const float value = parameter.value();
        fuzzRequire(std::isfinite(value) && value >= parameter.minimum() && value <= parameter.maximum(),
                    "a parameter left its range");
    }
}

void requireSameValues(const LumenorPlugin& expected, const LumenorPlugin& actual, const char* what) {
    for (int id = 0; id < expected.parameterCount(); ++id) {
        const float a = expected.parameterValue(id);
        const float b = actual.parameterValue(id);
        // Exact comparison: the values must be equal, not merely close.
        fuzzRequire(a == b, what);
    }
}

void setVariedValues(LumenorPlugin& plugin) {
    plugin.beginParameterBatch();
    for (int id = 0; id < plugin.parameterCount(); ++id) {
        AbstractPluginParameter& parameter = *plugin.parameter(id);
        // (id × 37) mod 101 spreads 101 consecutive ids over 0 … 100 without repeats: id 3 gives
        // 111 mod 101 = 10, a tenth of the range.
        const float fraction = static_cast<float>((id * 37) % 101) / 100.0f;
        float value = parameter.minimum() + fraction * (parameter.maximum() - parameter.minimum());
        // Stepped parameters get a whole number.
        if (parameter.isStepped()) value = std::round(value);
        parameter.setValue(value, 0);
    }
    plugin.endParameterBatch();
}
