// The product's matrix description and slot parameter list.
#include "product/LumenorModulation.h"

#include "product/LumenorParameters.h"

namespace {

using Kind = ModulationMatrix::SourceKind;
using Scaling = ModulationMatrix::TargetScaling;

// One target kind: range, default depth and the depths that differ by source kind (0: the default).
Scaling scaling(float minimum, float maximum, float defaultDepth, float xlfo = 0, float snappedXlfo = 0,
                float eg = 0, float ef = 0) {
    Scaling s;
    s.minimum = minimum;
    s.maximum = maximum;
    s.defaultDepth = defaultDepth;
    s.depthByKind[static_cast<std::size_t>(Kind::XLFO)] = xlfo;
    s.depthByKind[static_cast<std::size_t>(Kind::SnappedXLFO)] = snappedXlfo;
    s.depthByKind[static_cast<std::size_t>(Kind::EnvelopeGenerator)] = eg;
    s.depthByKind[static_cast<std::size_t>(Kind::EnvelopeFollower)] = ef;
    return s;
}

} // namespace

// Target layout: 0-15 four per filter (Freq, Pan, Peak, Delay), 16-39 four per XLFO, 40-75 six per
// envelope generator, 76-83 two per envelope follower, 84-88 gains, pans and balance. One level
// target per slot follows from parameterTargetCount.
ModulationMatrix::Description lumenorMatrixDescription() {
    ModulationMatrix::Description d;
    d.parameterTargetCount = LumenorParameters::kParameterTargetCount;
    // The slot level targets follow the parameter targets, one per slot, so the slot count is the
    // difference.
    d.slotCount = LumenorParameters::kTargetCount - LumenorParameters::kParameterTargetCount;
    d.targets.resize(static_cast<std::size_t>(LumenorParameters::kTargetCount));
    auto set = [&](int target, const Scaling& s) { d.targets[static_cast<std::size_t>(target)] = s; };

    for (int k = 0; k < 4; ++k) {
        // The snapped XLFO's depth of 1 octave makes its 25 levels semitones.
        set(4 * k, scaling(2.2666f, 16.2064f, 10.0f, 6.3f, 1.0f, 0.0f, 20.0f)); // Freq
        set(4 * k + 1, scaling(-3.5f, 3.5f, 7.0f, 6.3f, 0.0f, 10.0f, 14.0f));   // Pan
        set(4 * k + 2, scaling(0.0f, 1.0f, 1.0f, 0.4f, 0.0f, 0.4f, 2.0f));      // Peak
        set(4 * k + 3, scaling(0.0f, 50.0f, 50.0f, 0.0f, 0.0f, 0.0f, 100.0f));  // Delay
    }
    for (int k = 0; k < 6; ++k) {
        set(16 + 4 * k, scaling(0.02f, 500.0f, 25.0f, 0, 0, 0, 50.0f));   // Frequency
        set(17 + 4 * k, scaling(-0.5f, 2.0f, 1.0f, 0.5f, 0, 0, 1.5f));    // Frequency Offset
        set(18 + 4 * k, scaling(-1.0f, 1.0f, 2.0f, 0, 0, 0, 4.0f));       // Glide
        set(19 + 4 * k, scaling(-100.0f, 100.0f, 6.25f, 0, 0, 0, 12.5f)); // Phase Offset
    }
    for (int k = 0; k < 6; ++k) {
        set(40 + 6 * k, scaling(0.00145f, 3.0f, 1.5f, 0, 0, 0, 3.0f)); // Attack
        set(41 + 6 * k, scaling(0.00145f, 5.0f, 2.5f, 0, 0, 0, 5.0f)); // Decay
        set(42 + 6 * k, scaling(0.0f, 1.0f, 1.0f, 0, 0, 0, 2.0f));     // Sustain
        set(43 + 6 * k, scaling(0.00145f, 5.0f, 2.5f, 0, 0, 0, 5.0f)); // Release
        set(44 + 6 * k, scaling(0.0f, 19.0f, 9.5f, 0, 0, 0, 19.0f));   // Hold
        set(45 + 6 * k, scaling(0.0f, 5.0f, 2.5f, 0, 0, 0, 5.0f));     // Delay
    }
    for (int k = 0; k < 4; ++k) {
        set(76 + 2 * k, scaling(0.001f, 1.0f, 0.4995f, 0, 0, 0, 0.999f)); // Attack
        set(77 + 2 * k, scaling(0.05f, 5.0f, 2.475f, 0, 0, 0, 4.95f));    // Release
    }
    // Targets 84 and 86 feed the channels' input and output gain stages; 88 drives the mixer's
    // balance.
    for (int gain : {84, 86})
        set(gain, scaling(0.015849f, 63.0957f, 63.0799f, 0, 0, 0, 126.159775f));
    for (int pan : {85, 87, 88})
        set(pan, scaling(-1.0f, 1.0f, 2.0f, 0, 0, 0, 4.0f));
    for (int slot = 0; slot < d.slotCount; ++slot)
        set(d.parameterTargetCount + slot, scaling(0.0f, 1.0f, 1.0f, 0, 0, 0, 2.0f)); // slot levels

    d.sources.resize(static_cast<std::size_t>(LumenorParameters::kSourceCount));
    // Each source records its kind and the run of targets it owns as (first, count), with -1 and 0
    // for sources that own none. XLFO k owns 16+4k to 19+4k, so source 9 owns 20-23.
    auto source = [&](int number, Kind kind, int firstOwned, int owned) {
        d.sources[static_cast<std::size_t>(number)] = {kind, firstOwned, owned};
    };
    // Source numbers: 0-7 XY controllers, 8-13 XLFOs, 14-19 envelope generators, 20-23 envelope
    // followers, 24-33 MIDI sources.
    for (int n = 0; n < 8; ++n)
        source(n, Kind::XYController, -1, 0);
    for (int k = 0; k < 6; ++k)
        source(8 + k, Kind::XLFO, 16 + 4 * k, 4);
    for (int k = 0; k < 6; ++k)
        source(14 + k, Kind::EnvelopeGenerator, 40 + 6 * k, 6);
    for (int k = 0; k < 4; ++k)
        source(20 + k, Kind::EnvelopeFollower, 76 + 2 * k, 2);
    for (int k = 0; k < 10; ++k)
        source(24 + k, Kind::MidiSource, -1, 0);
    return d;
}

// The pointers refer into the given parameter copy's slot sets, so they stay valid only while that
// copy lives.
std::vector<ModMatrixParamController::SlotParameters> lumenorSlotParameters(LumenorParameters& parameters) {
    std::vector<ModMatrixParamController::SlotParameters> slots;
    for (int k = 0; k < parameters.slots.setCount(); ++k) {
        ModulationSlotParameterSet& set = *parameters.slots.typedSet(k);
        slots.push_back({&set.source, &set.level, &set.bypassed, &set.inverted, &set.target});
    }
    return slots;
}
