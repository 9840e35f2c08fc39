// The product's 34 modulation sources in the order the matrix numbers them: four XY controllers (two
// axes each), six XLFOs with their frequency controllers, six envelope generators and four envelope
// followers (each with a router choosing the normal or the side-chain input level), and ten MIDI sources
// over one shared cache. Each is registered once for every channel and wired to its parameters and to
// the matrix targets of its own parameters.
#pragma once

#include "dsp/Mixer.h"
#include "dsp/Router.h"
#include "modulation/EnvelopeFollower.h"
#include "modulation/EnvelopeGenerator.h"
#include "modulation/MidiModSource.h"
#include "modulation/MidiModSourceCache.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/XLFO.h"
#include "modulation/XLFOFreqController.h"
#include "modulation/XYController.h"
#include "product/ParameterBinding.h"

#include <array>
#include <memory>

class LumenorParameters;

// Thread: built during the processor's construction; everything else on the audio thread.
class LumenorSources {
public:
    static constexpr int xyCount = 4, xlfoCount = 6, egCount = 6, efCount = 4, midiCount = 10;
    static constexpr int firstXLFO = 8, firstEG = 14, firstEF = 20, firstMidi = 24;

    // mainLevel and sideLevel are the largest magnitudes of the channels' main and side-chain inputs.
    LumenorSources(wave::Environment& environment, ModulationMatrix& matrix, LumenorParameters& parameters,
                   wave::Producer& mainLevel, wave::Producer& sideLevel);

    std::array<std::unique_ptr<XYController>, xyCount> xy;
    std::array<std::unique_ptr<XLFO>, xlfoCount> xlfos;
    std::array<std::unique_ptr<XLFOFreqController>, xlfoCount> xlfoFrequencies;
    std::array<bool, xlfoCount> xlfoMidiTrigger{};
    std::array<std::unique_ptr<EnvelopeGenerator>, egCount> egs;
    std::array<std::unique_ptr<Router>, egCount> egInputs;
    std::array<Triggering, egCount> egTriggering{};
    std::array<std::unique_ptr<EnvelopeFollower>, efCount> efs;
    std::array<std::unique_ptr<Router>, efCount> efInputs;
    std::unique_ptr<MidiModSource::Cache> midiCache;
    std::array<std::unique_ptr<MidiModSource>, midiCount> midi;

    // A note came in or went: restarts and triggers.
    void noteOn();
    void releaseEnvelopes(bool midiTriggeredOnly);
    void transportChanged(double tempo, double songPosition);
    // The value the editor shows for a source.
    float displayValue(int source);
    // XLFO: the cycle position 0 … 1 and the half flag; EG: the stage (−1 while idle) and the envelope
    // before its output gain; EF: the level it follows; others: none.
    std::array<float, 2> displayDetail(int source);

private:
    ModulationMatrix& matrix_;

    void followActiveCounts(LumenorParameters& parameters);
    ParameterBindings bindings_;
};
