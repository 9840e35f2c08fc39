// LumenorSources: building the sources, registering them with the matrix and wiring their parameters.
#include "product/LumenorSources.h"

#include "product/LumenorParameters.h"

#include <algorithm>
#include <cmath>

namespace {

// Sources advance every frame whether or not a slot reads them (envelopes keep time, followers track).
void runEveryFrame(wave::Producer& producer) {
    // Only a producer that is not registered yet gets the Last order; a registered one keeps the
    // order it already has.
    if (!producer.registered) producer.setOrder(wave::Producer::Last);
}

} // namespace

// Builds each family in matrix numbering order: XY axes first, then XLFOs from source 8, EGs from
// 14, EFs from 20 and MIDI sources from 24. Each source gets its matrix inputs, its parameter
// bindings and its registration in that order.
LumenorSources::LumenorSources(wave::Environment& environment, ModulationMatrix& matrix, LumenorParameters& p,
                               wave::Producer& mainLevel, wave::Producer& sideLevel)
    : matrix_(matrix) {
    for (int k = 0; k < xyCount; ++k) {
        xy[k] = std::make_unique<XYController>(environment);
        XYParameterSet& set = *p.xyControllers.typedSet(k);
        xy[k]->listenTo(set.hor, set.ver);
        for (auto axis : {XYController::Axis::Horizontal, XYController::Axis::Vertical}) {
            runEveryFrame(xy[k]->source(axis));
            matrix.registerSource(XYController::sourceNumber(k, axis), &xy[k]->source(axis), 0);
        }
    }

    for (int k = 0; k < xlfoCount; ++k) {
        xlfos[k] = std::make_unique<XLFO>(environment);
        XLFO& xlfo = *xlfos[k];
        xlfoFrequencies[k] = std::make_unique<XLFOFreqController>(environment, xlfo);
        XLFOFreqController& frequency = *xlfoFrequencies[k];
        // Random steps take values in [0, 1).
        xlfo.randomRange.assign(XLFO::RandomRange::Unipolar);
        // Each XLFO owns four consecutive matrix inputs starting at 16 + 4k. XLFO 0 takes 16…19
        // and XLFO 5 takes 36…39, so the EG block can start at 40 without overlap.
        matrix.connectInput(16 + 4 * k, frequency.frequency.parameter);
        matrix.connectInput(17 + 4 * k, frequency.frequencyOffset.parameter);
        matrix.connectInput(18 + 4 * k, xlfo.globalGlide.parameter);
        matrix.connectInput(19 + 4 * k, xlfo.phaseOffset.parameter);
        XLFOParameterSet& set = *p.xlfos.typedSet(k);
        // The lambdas capture references to objects held by the unique_ptrs in these arrays. They
        // stay valid only while those pointers are not reset or reassigned.
        bindings_.bind<float>(set.balance, [&xlfo](float v) { xlfo.balance.assign(v); });
        bindings_.bind<XLFOFreqController::SyncMode>(
            set.syncMode, [&frequency](auto mode) { frequency.syncMode.assign(mode); });
        // The flag is only stored here; noteOn reads it to decide whether this XLFO restarts on a
        // note.
        bindings_.bind<bool>(set.midiTrigger, [this, k](bool on) { xlfoMidiTrigger[k] = on; });
        bindings_.bind<int>(set.steps.numActiveParameter(), [&xlfo](int n) { xlfo.numSteps.assign(n); });
        for (int m = 0; m < set.steps.setCount(); ++m) {
            XLFOParameterSet::StepParameterSet& step = *set.steps.typedSet(m);
            // Step m of the parameter list drives xlfo.steps[m], so the XLFO's step array must
            // hold at least steps.setCount() entries.
            XLFO::Step& target = xlfo.steps[static_cast<std::size_t>(m)];
            bindings_.bind<float>(step.value, [&target](float v) { target.value.assign(v); });
            bindings_.bind<float>(step.glide, [&target](float v) { target.glide.assign(v); });
            bindings_.bind<XLFO::GlideCurve>(step.glideFunction,
                                             [&target](auto c) { target.glideCurve.assign(c); });
            bindings_.bind<bool>(step.random, [&target](bool on) { target.random.assign(on); });
        }
        // XLFO k is matrix source 8 + k; for example, XLFO 2 is source 10, the same number
        // displayDetail and displayValue subtract firstXLFO from.
        const int source = firstXLFO + k;
        // Snapped, the XLFO's depth on a cut-off is one octave, so its 25 levels are semitones.
        bindings_.bind<bool>(p.xlfoExtensions.typedSet(k)->snap, [&matrix, source](bool on) {
            matrix.setSourceKind(source, on ? ModulationMatrix::SourceKind::SnappedXLFO
                                            : ModulationMatrix::SourceKind::XLFO);
        });
        // Unlike the XY axes, EGs, EFs and MIDI sources, the XLFOs are registered without passing
        // through runEveryFrame.
        matrix.registerSource(source, &xlfo, 0);
    }

    for (int k = 0; k < egCount; ++k) {
        egs[k] = std::make_unique<EnvelopeGenerator>(environment);
        EnvelopeGenerator& eg = *egs[k];
        // Router input 0 is the main level and input 1 is the side-chain level; the triggering
        // binding below picks between them.
        egInputs[k] = std::make_unique<Router>(environment, 2);
        Router& input = *egInputs[k];
        input.connect(0, &mainLevel);
        input.connect(1, &sideLevel);
        eg.trigger.setInput(&input);
        // Each EG owns six consecutive inputs starting at 40 + 6k, so EG 5 ends at 75 and the
        // followers start at 76.
        const int first = 40 + 6 * k;
        matrix.connectInput(first, eg.attackTime.parameter);
        matrix.connectInput(first + 1, eg.decayTime.parameter);
        matrix.connectInput(first + 2, eg.sustainLevel.parameter);
        matrix.connectInput(first + 3, eg.releaseTime.parameter);
        matrix.connectInput(first + 4, eg.holdTime.parameter);
        matrix.connectInput(first + 5, eg.delayTime.parameter);
        EGParameterSet& set = *p.egs.typedSet(k);
        bindings_.bind<float>(set.threshold, [&eg](float level) { eg.trigger.threshold.setValue(level); });
        // The mode is recorded in egTriggering for noteOn and releaseEnvelopes. Only SideChain
        // selects router input 1; Midi and NormalInput both leave the trigger on the main level.
        bindings_.bind<Triggering>(set.triggering, [this, k, &eg, &input](Triggering t) {
            egTriggering[k] = t;
            eg.setTriggering(t);
            input.selectedInput.assign(t == Triggering::SideChain ? 1 : 0);
        });
        runEveryFrame(eg);
        matrix.registerSource(firstEG + k, &eg, 0);
    }

    for (int k = 0; k < efCount; ++k) {
        efInputs[k] = std::make_unique<Router>(environment, 2);
        Router& input = *efInputs[k];
        input.connect(0, &mainLevel);
        input.connect(1, &sideLevel);
        // The follower takes the router as its input at construction, so the router has to be
        // built first.
        efs[k] = std::make_unique<EnvelopeFollower>(environment, &input);
        EnvelopeFollower& ef = *efs[k];
        // Follower k uses inputs 76 + 2k and 77 + 2k, which puts follower 3 on 82 and 83.
        matrix.connectInput(76 + 2 * k, ef.attackTime.parameter);
        matrix.connectInput(77 + 2 * k, ef.releaseTime.parameter);
        bindings_.bind<GenericPluginBase::InputSignal>(p.efs.typedSet(k)->input, [&input](auto signal) {
            input.selectedInput.assign(signal == GenericPluginBase::InputSignal::SideChain ? 1 : 0);
        });
        runEveryFrame(ef);
        matrix.registerSource(firstEF + k, &ef, 0);
    }

    // One cache is shared by all ten MIDI sources. It must exist before them because each one
    // keeps a reference to it.
    midiCache = std::make_unique<MidiModSource::Cache>();
    for (int k = 0; k < midiCount; ++k) {
        midi[k] = std::make_unique<MidiModSource>(environment, *midiCache);
        MidiModSource& source = *midi[k];
        MidiSourceParameterSet& set = *p.midiSources.typedSet(k);
        bindings_.bind<MidiModSource::MidiInput>(set.input,
                                                 [&source](auto input) { source.input.assign(input); });
        bindings_.bind<int>(set.controllerNumber, [&source](int n) { source.controllerNumber.assign(n); });
        bindings_.bind<MidiModSource::ResponseCurve>(
            p.midiSourceExtensions.typedSet(k)->responseCurve,
            [&source](auto curve) { source.responseCurve.assign(curve); });
        runEveryFrame(source);
        matrix.registerSource(firstMidi + k, &source, 0);
    }
    // This runs last because pointers() reads every array slot, and a slot that has not been
    // filled yet would contribute a null pointer.
    followActiveCounts(p);
}

void LumenorSources::followActiveCounts(LumenorParameters& p) {
    // Sources beyond their list's active count leave the run list and cost nothing until added.
    auto pointers = [](auto& owned) {
        // The element type comes from the unique_ptr itself, so xlfos yields a vector of XLFO* and
        // midi a vector of MidiModSource*.
        std::vector<typename std::decay_t<decltype(owned[0])>::element_type*> raw;
        for (auto& o : owned) raw.push_back(o.get());
        return raw;
    };
    p.xyControllers.addActivityListeners(pointers(xy));
    p.xlfos.addActivityListeners(pointers(xlfos));
    p.egs.addActivityListeners(pointers(egs));
    p.efs.addActivityListeners(pointers(efs));
    p.midiSources.addActivityListeners(pointers(midi));
}

void LumenorSources::noteOn() {
    // Every XLFO hears the note and receives its own MIDI-trigger flag, while only EGs whose
    // triggering is Midi are retriggered.
    for (int k = 0; k < xlfoCount; ++k)
        xlfos[k]->noteOn(xlfoMidiTrigger[k]);
    for (int k = 0; k < egCount; ++k)
        if (egTriggering[k] == Triggering::Midi) egs[k]->midiTrigger();
}

void LumenorSources::releaseEnvelopes(bool midiTriggeredOnly) {
    // With midiTriggeredOnly false, every EG receives midiRelease whatever its triggering; with it
    // true, only the Midi-triggered ones do.
    for (int k = 0; k < egCount; ++k)
        if (!midiTriggeredOnly || egTriggering[k] == Triggering::Midi) egs[k]->midiRelease();
}

void LumenorSources::transportChanged(double tempo, double songPosition) {
    for (auto& controller : xlfoFrequencies)
        controller->transportChanged(tempo, songPosition);
}

// The source ranges are tested with half-open bounds: 8…13 are XLFOs, 14…19 EGs and 20…23 EFs. XY
// axes, MIDI sources and out-of-range numbers all answer {0, 0}.
std::array<float, 2> LumenorSources::displayDetail(int source) {
    if (source >= firstXLFO && source < firstEG) {
        const XLFO& xlfo = *xlfos[static_cast<std::size_t>(source - firstXLFO)];
        return {static_cast<float>(xlfo.phase()), xlfo.publishedHalf() ? 1.0f : 0.0f};
    }
    if (source >= firstEG && source < firstEF) {
        const EnvelopeGenerator& eg = *egs[static_cast<std::size_t>(source - firstEG)];
        const bool idle = eg.activeState() != EnvelopeGenerator::ActiveState::Running;
        // The stage enum is passed through int so the editor receives its ordinal as a float.
        return {idle ? -1.0f : static_cast<float>(static_cast<int>(eg.stage())), eg.lastOutput()};
    }
    if (source >= firstEF && source < firstMidi) {
        const wave::BasicBlock<float>* block = efs[static_cast<std::size_t>(source - firstEF)]->currentBlock;
        // The first sample of the follower's current block is used, or 0 when there is no block or
        // it is empty.
        return {block != nullptr && block->count > 0 ? block->data[0] : 0.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

float LumenorSources::displayValue(int source) {
    if (source < firstXLFO) {
        // Sources 0…7 map two per controller: an even number is the horizontal axis and an odd
        // number the vertical. The axis value in −1…1 is mapped to 0…1, so −1 gives 0 and 0 gives
        // 0.5.
        XYController& controller = *xy[static_cast<std::size_t>(source / 2)];
        const auto axis = source % 2 == 0 ? XYController::Axis::Horizontal : XYController::Axis::Vertical;
        return (controller.source(axis).currentValue() + 1.0f) * 0.5f;
    }
    if (source < firstEG) {
        XLFO& xlfo = *xlfos[static_cast<std::size_t>(source - firstXLFO)];
        // Starting lo above hi means that with no active steps neither bound straddles zero, so
        // the result falls through to |h|.
        float lo = 1.0f, hi = -1.0f;
        for (int m = 0; m < xlfo.activeStepCount(); ++m) {
            const float v = xlfo.steps[static_cast<std::size_t>(m)].currentValue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const wave::BasicBlock<float>* block = xlfo.currentBlock;
        const bool fast = block != nullptr && (block->flags & wave::BasicBlock<float>::ChangesFast) != 0;
        // A fast-changing block is not sampled directly; instead the output gain times the
        // midpoint of the step range is used.
        const float h = fast ? xlfo.outputGain.parameter.currentValue() * (lo + hi) * 0.5f
                             : (block != nullptr && block->count > 0 ? block->data[0] : 0.0f);
        constexpr float tiny = 1.1920929e-7f;
        // When the steps span both signs, h is rescaled across lo…hi. With lo = −0.5, hi = 1 and h
        // = 0.25, the result is 1 × 0.75 / 1.5 = 0.5.
        if (lo < -tiny && hi > tiny) return std::max(-lo, hi) * (h - lo) / (hi - lo);
        return std::fabs(h);
    }
    if (source < firstEF) {
        EnvelopeGenerator& eg = *egs[static_cast<std::size_t>(source - firstEG)];
        // The EG shows its distance from the idle level, scaled by the magnitude of its output
        // gain, so a negative gain still reads as positive.
        return (eg.lastOutput() - eg.idleLevel()) * std::fabs(eg.outputGain.parameter.currentValue());
    }
    if (source < firstMidi) {
        const wave::BasicBlock<float>* block = efs[static_cast<std::size_t>(source - firstEF)]->currentBlock;
        return block != nullptr && block->count > 0 ? block->data[0] : 0.0f;
    }
    // MIDI sources are 24…33; any number from 34 up answers 0.
    if (source < firstMidi + midiCount)
        return midi[static_cast<std::size_t>(source - firstMidi)]->displayValue();
    return 0.0f;
}
