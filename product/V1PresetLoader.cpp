// The entry table of first-generation presets and their conversion into the current parameters.
#include "product/V1PresetLoader.h"
#include "parameters/AbstractPluginParameter.h"

#include "product/LumenorPlugin.h"
#include "product/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A change made inside the plug-in, as every load makes.
constexpr int kFlags = AbstractPluginParameter::kExactChangeFlag;
// Values of at most this magnitude count as zero.
constexpr float kZero = 1.1920929e-7f;
constexpr double kDecibelToExponent = 0.1151292546497023;

// Current modulation numbers.
constexpr int kFirstXLFOSource = 8;
constexpr int kEG1Source = 14;
constexpr int kMidiSource1 = 24;
constexpr int kFilter2FirstTarget = 4;
// The amounts of one old source in conversion order: Filter 1 Freq, Peak, Pan, Filter 2 Freq, Peak, Pan.
constexpr int kAmountTargets[6] = {0, 2, 1, 4, 6, 5};
constexpr int kOldTargetOrder[3] = {V1PresetLoader::FreqTarget, V1PresetLoader::PeakTarget,
                                    V1PresetLoader::PanTarget};

// The old rate knob's travel: (knob, fraction of 160 Hz).
struct RatePoint {
    float rate;
    float curve;
};
constexpr RatePoint kRatePoints[] = {{0.0f, 0.0f},     {0.05f, 0.001f},  {0.12f, 0.003f}, {0.3f, 0.01f},
                                     {0.4f, 0.0167f},  {0.5f, 0.0269f},  {0.6f, 0.0429f}, {0.65f, 0.0543f},
                                     {0.7f, 0.0691f},  {0.78f, 0.1015f}, {0.85f, 0.156f}, {0.9f, 0.2193f},
                                     {0.95f, 0.3421f}, {0.98f, 0.4772f}, {1.0f, 1.0f}};

bool isNonZero(float value) {
    return std::fabs(value) > kZero;
}

// trunc(x) for any stored bits: NaN is 0 and huge values stay within int.
int truncated(float x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(x, -1.0e9f, 1.0e9f));
}

void set(AbstractPluginParameter& parameter, float value) {
    parameter.setValue(value, kFlags);
}

void reset(AbstractPluginParameter& parameter) {
    parameter.setValue(parameter.defaultValue(), kFlags);
}

void setNumActive(AbstractParameterSetList& list, int count) {
    list.numActiveParameter().setValue(static_cast<float>(count), kFlags);
}

} // namespace

V1PresetLoader::V1PresetLoader(LumenorPlugin& plugin, IPresetInstance& instance, std::int32_t version)
    : CustomPresetLoader(kSignature, &instance, &instance), plugin_(plugin), version_(version) {
    addParameter(plugin.inputGain);
    addParameter(plugin.outputGain);
    addParameter(plugin.mix);
    addParameter(plugin.routing);
    for (int f = 0; f < 2; ++f) {
        FilterParameterSet& filter = *plugin.filters.typedSet(f);
        addParameter(filter.enabled);
        addParameter(filter.characteristic);
        addParameter(filter.response);
        addParameter(filter.slope);
        addParameter(filter.freq);
        addParameter(filter.peak);
        addParameter(filter.pan);
        for (float& amount : held_.amounts[static_cast<std::size_t>(f)])
            addHeld(amount);
    }
    for (auto& lfo : held_.lfos)
        for (float& value : lfo)
            addHeld(value);
    EGParameterSet& eg = *plugin.egs.typedSet(0);
    addParameter(eg.threshold);
    addParameter(eg.attack);
    addParameter(eg.decay);
    addParameter(eg.sustain);
    addParameter(eg.release);
    addParameter(plugin.receiveMidi);
    addParameter(plugin.autoMuteSelfOsc);
    if (version >= 1) {
        addHeld(held_.triggerMode);
        addHeld(held_.sixthLfoValues[0]);
        addHeld(held_.sixthLfoValues[1]);
        addHeld(held_.keyboardTracking[0]);
        addHeld(held_.keyboardTracking[1]);
        addHeld(held_.unused);
    }
}

float V1PresetLoader::convertedRate(float oldRate) {
    float hz = 0.2f;
    if (oldRate > 1.0f) {
        hz = 160.2f;
    } else if (oldRate > 0.0f) {
        float curve = kRatePoints[std::size(kRatePoints) - 1].curve;
        for (std::size_t i = 1; i < std::size(kRatePoints); ++i) {
            if (oldRate <= kRatePoints[i].rate) {
                const RatePoint& a = kRatePoints[i - 1];
                const RatePoint& b = kRatePoints[i];
                curve = a.curve + (oldRate - a.rate) * (b.curve - a.curve) / (b.rate - a.rate);
                break;
            }
        }
        hz = 0.2f + 160.0f * curve;
    }
    // The position in the XLFO Frequency range [0.02, 500] Hz, through the inverse of its rate curve (which
    // answers 0.98, its last point, beyond 1).
    const float position = (hz - 0.02f) * 0.00200008f;
    return ValueCurve::rate.inverse(position);
}

void V1PresetLoader::endLoad(std::int32_t version) {
    if (!succeeded()) return;
    LumenorPlugin& plugin = plugin_;
    FilterParameterSet& filter1 = *plugin.filters.typedSet(0);
    FilterParameterSet& filter2 = *plugin.filters.typedSet(1);

    // What the first generation did not have.
    reset(plugin.inputPan);
    reset(plugin.outputPan);
    reset(plugin.routingMode);
    reset(plugin.auditionSignal);
    // Old ranges and senses.
    set(plugin.mix, plugin.mix.value() * 100.0f);
    set(plugin.autoMuteSelfOsc, plugin.autoMuteSelfOsc.typedValue() ? 0.0f : 1.0f);
    // Two linked filters without delay; the old pan spread was ±1 for ±3.5 octaves.
    setNumActive(plugin.filters, 2);
    for (FilterParameterSet* filter : {&filter1, &filter2}) {
        set(filter->linked, 1.0f);
        set(filter->pan, filter->pan.value() * 3.5f);
        set(filter->delay, 0.0f);
    }
    // The old parallel routing of a single filter mixed it at half level and fixed the output gain.
    if (plugin.routing.index() == 1 && filter1.enabled.typedValue() != filter2.enabled.typedValue()) {
        set(plugin.mix, plugin.mix.value() * 0.5f);
        if (isNonZero(plugin.outputGain.value())) set(plugin.outputGain, 0.0f);
    }
    // The first generation had two filters.
    for (int f = 2; f < plugin.filters.setCount(); ++f)
        plugin.filters.typedSet(f)->resetToDefaults();
    convertModulation(version);
    // A disabled filter leaves the active list; the ones after it move up.
    removeDisabledFilters();
    // Slots in a stable order: by source, then by target.
    plugin.matrixController().sortSlots(plugin.slots.activeCount());
}

void V1PresetLoader::convertModulation(std::int32_t version) {
    LumenorPlugin& plugin = plugin_;

    // Sections the first generation did not have.
    plugin.efs.resetToDefaults();
    setNumActive(plugin.efs, 0);
    plugin.midiSources.resetToDefaults();
    setNumActive(plugin.midiSources, 0);
    plugin.slots.resetToDefaults();
    setNumActive(plugin.slots, 0);
    plugin.xlfoExtensions.resetToDefaults();
    plugin.egExtensions.resetToDefaults();
    plugin.xyControllers.resetToDefaults();
    setNumActive(plugin.xyControllers, 0);

    // A disabled filter's modulation goes with it.
    for (int f = 0; f < 2; ++f)
        if (!plugin.filters.typedSet(f)->enabled.typedValue())
            held_.amounts[static_cast<std::size_t>(f)].fill(0.0f);

    // The six amounts of one old source in conversion order.
    const auto amountsOf = [this](int source) {
        std::array<float, 6> amounts{};
        for (int f = 0; f < 2; ++f)
            for (int t = 0; t < 3; ++t)
                amounts[static_cast<std::size_t>(f * 3 + t)] =
                    held_.amounts[static_cast<std::size_t>(f)]
                                 [static_cast<std::size_t>(kOldTargetOrder[t] * 3 + source)];
        return amounts;
    };
    const auto anyNonZero = [](const std::array<float, 6>& amounts) {
        return std::any_of(amounts.begin(), amounts.end(), isNonZero);
    };

    // Each old LFO in use becomes an XLFO with a slot per amount.
    plugin.xlfos.resetToDefaults();
    setNumActive(plugin.xlfos, 0);
    for (int lfo = 0; lfo < 2; ++lfo) {
        const std::array<float, 6> amounts = amountsOf(Lfo1Source + lfo);
        if (!anyNonZero(amounts)) continue;
        const int source = createXLFO(lfo);
        if (source < 0) continue;
        for (std::size_t k = 0; k < amounts.size(); ++k)
            if (isNonZero(amounts[k]))
                addSlot(source, kAmountTargets[k], std::fabs(amounts[k]), amounts[k] < 0.0f);
    }

    // The old envelope is EG 1. On a Peak target it is offset by a constant XLFO at minus the sustain level,
    // so the peak rests where the old envelope left it while sustaining.
    setNumActive(plugin.egs, 0);
    const std::array<float, 6> envelopeAmounts = amountsOf(EnvelopeSource);
    EGParameterSet* const eg1 = plugin.egs.typedSet(0);
    if (eg1 && anyNonZero(envelopeAmounts)) {
        setNumActive(plugin.egs, 1);
        EGParameterSet& eg = *eg1;
        const double gain = std::exp(static_cast<double>(plugin.inputGain.value()) * kDecibelToExponent);
        set(eg.threshold, static_cast<float>(eg.threshold.value() * gain));
        int constantSource = -1;
        for (std::size_t k = 0; k < envelopeAmounts.size(); ++k) {
            const float amount = envelopeAmounts[k];
            if (!isNonZero(amount)) continue;
            const int target = kAmountTargets[k];
            addSlot(kEG1Source, target, std::fabs(amount), amount < 0.0f);
            if (target == 2 || target == 6) {
                if (constantSource < 0) constantSource = createConstantXLFO();
                if (constantSource >= 0) addSlot(constantSource, target, std::fabs(amount), amount < 0.0f);
            }
        }
        // Version 0 stores no trigger mode: its envelope followed the input, so it counts as 0 there too,
        // rather than leaving the triggering the instance had before the load.
        // NaN and everything rounding to 0 or less is the normal input.
        const bool midi = std::round(held_.triggerMode) > 0.0f;
        set(eg.triggering,
            midi ? static_cast<float>(Triggering::Midi) : static_cast<float>(Triggering::NormalInput));
    }
    for (int i = plugin.egs.activeCount(); i < plugin.egs.setCount(); ++i)
        plugin.egs.typedSet(i)->resetToDefaults();

    // Keyboard tracking of the filters becomes MIDI Source 1 following the keys.
    if (version >= 1 && (held_.keyboardTracking[0] == 1.0f || held_.keyboardTracking[1] == 1.0f)) {
        set(plugin.midiSources.typedSet(0)->input, static_cast<float>(MidiModSource::MidiInput::KeyTrack));
        setNumActive(plugin.midiSources, 1);
        for (int f = 0; f < 2; ++f)
            if (held_.keyboardTracking[static_cast<std::size_t>(f)] == 1.0f)
                addSlot(kMidiSource1, f * kFilter2FirstTarget, 1.0f, false);
    }
}

int V1PresetLoader::createXLFO(int lfo) {
    LumenorPlugin& plugin = plugin_;
    const int n = plugin.xlfos.activeCount();
    XLFOParameterSet* xlfo = plugin.xlfos.typedSet(n);
    if (!xlfo) return -1;
    const auto& values = held_.lfos[static_cast<std::size_t>(lfo)];
    xlfo->resetToDefaults();
    set(xlfo->balance, std::clamp((values[LfoBalance] + 1.0f) * 0.5f, 0.048f, 0.952f));
    setNumActive(xlfo->steps, 2);
    set(xlfo->steps.typedSet(1)->value, 1.0f);
    if (!isNonZero(values[LfoShape])) {
        // The old triangle: a full glide from the bottom to the top step.
        set(xlfo->glide, 1.0f);
        set(xlfo->steps.typedSet(0)->value, -1.0f);
    } else {
        set(xlfo->steps.typedSet(0)->value, 0.0f);
    }
    set(xlfo->frequency, convertedRate(values[LfoRate]));
    const int syncType = truncated(values[LfoSyncType]);
    set(xlfo->syncMode, syncType != 0 ? static_cast<float>(truncated(values[LfoSyncDivision]) + 1) : 0.0f);
    // Dotted (× 1.5) and triplet (× 0.75) sync as octave offsets.
    set(xlfo->frequencyOffset, syncType == 2 ? 0.5849625f : syncType == 3 ? -0.4150375f : 0.0f);
    setNumActive(plugin.xlfos, n + 1);
    return kFirstXLFOSource + n;
}

int V1PresetLoader::createConstantXLFO() {
    LumenorPlugin& plugin = plugin_;
    const int n = plugin.xlfos.activeCount();
    XLFOParameterSet* xlfo = plugin.xlfos.typedSet(n);
    if (!xlfo) return -1;
    xlfo->resetToDefaults();
    setNumActive(xlfo->steps, 1);
    set(xlfo->steps.typedSet(0)->value, -plugin.egs.typedSet(0)->sustain.value());
    set(xlfo->frequency, 0.0f);
    setNumActive(plugin.xlfos, n + 1);
    return kFirstXLFOSource + n;
}

void V1PresetLoader::addSlot(int source, int target, float level, bool inverted) {
    LumenorPlugin& plugin = plugin_;
    const int n = plugin.slots.activeCount();
    ModulationSlotParameterSet* slot = plugin.slots.typedSet(n);
    if (!slot) return;
    // Source and Target menus hold the number + 1 as their typed value.
    set(slot->source, slot->source.internalFromUnitValue(static_cast<float>(source + 1)));
    set(slot->target, slot->target.internalFromUnitValue(static_cast<float>(target + 1)));
    set(slot->level, slot->level.internalFromUnitValue(level));
    set(slot->inverted, inverted ? 1.0f : 0.0f);
    setNumActive(plugin.slots, n + 1);
}

void V1PresetLoader::removeDisabledFilters() {
    auto& filters = plugin_.filters;
    const int minimum = filters.numActiveParameter().minimumIndex();
    int index = 0;
    while (index < filters.activeCount() && filters.activeCount() > minimum) {
        const int before = filters.activeCount();
        if (!filters.typedSet(index)->enabled.typedValue()) filters.removeSet(index);
        // A removal moves the next filter here; a filter that stays is passed.
        if (filters.activeCount() == before) ++index;
    }
}
