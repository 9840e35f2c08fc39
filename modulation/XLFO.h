// XLFO: the step-sequenced low-frequency oscillator. One cycle is divided into 1 to 16 steps, each holding a
// value that the output holds and then glides into the next step's value; a balance shifts the boundary
// between the first and the second half of the steps. A modulation source of the matrix.
#pragma once

#include "core/property/LimitedProperty.h"
#include "core/property/NotifyEvent.h"
#include "core/property/Property.h"
#include "modulation/FloatParameterBus.h"
#include "wave/Source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

class GlideSineFunction;

// Thread: built, wired and seeded during setup. Properties and buses are written where the processor applies
// parameters (audio thread); produce, reset, restart, noteOn and alignToSong run on the audio thread and
// never allocate, lock or throw. halfChanged fires on the audio thread, from produce and those calls.
class XLFO : public wave::Source, public PropertyOwner {
public:
    // How a step glides into the next one; stored as the step's "Glide function" index.
    enum class GlideCurve : int {
        Linear = 0,
        Sqr = 1,
        Sqrt = 2,
        Sine = 3,
    };
    // The values random steps draw: −1 … 1, or 0 … 1.
    enum class RandomRange : int {
        Bipolar = 0,
        Unipolar = 1,
    };

    static constexpr int maximumSteps = 16;
    static constexpr double noAlignedPosition = -10000.0;

    // One step. Its properties are the step's parameters; the rest is the XLFO's rendering state.
    // Thread: as the XLFO.
    class Step : public PropertyOwner {
    public:
        LimitedProperty glide; // 0 … 1: the share of the step spent gliding into the next one
        Property<GlideCurve> glideCurve;
        Property<bool> random; // draw a new value on every pass instead of Value
        Property<bool> snap;   // quantise to 25 levels, 1/12 apart
        LimitedProperty value; // −1 … 1

        float currentValue = 0.0f;
        bool computed = false;        // currentValue holds this pass's value; a property change clears it
        float nextRandomValue = 0.0f; // a lone random step glides into the value it takes next
        double start = 0.0;
        double end = 1.0;
        double inverseWidth = 1.0;
        bool straddlesBalance = false; // the middle step of an odd count: half its x on either side of b

        Step(XLFO& owner, int index)
            : glide(this, 0.0f, 1.0f, 0.0f), glideCurve(this, GlideCurve::Linear), random(this, false),
              snap(this, false), value(this, -1.0f, 1.0f, 0.0f), xlfo_(&owner), index_(index) {}

        int index() const { return index_; }
        XLFO& xlfo() const { return *xlfo_; }
        void propertyChanged(const AbstractProperty*, std::intptr_t, std::intptr_t) override {
            computed = false;
        }

    private:
        XLFO* xlfo_;
        int index_;
    };

    Property<int> numSteps; // read held inside 1 … 16
    std::array<Step, maximumSteps> steps;
    FloatParameterBus balance;     // 0.0001 … 0.9999, takes effect at once
    FloatParameterBus frequency;   // Hz, 0 … 5000; the frequency controller drives it
    FloatParameterBus globalGlide; // −1 … 1, added to every step's glide
    FloatParameterBus outputGain;  // −2 … 2
    FloatParameterBus phaseOffset; // cycles, −100 … 100; glides the shorter way round the cycle
    Property<RandomRange> randomRange;
    // The published half flag changed (argument: this XLFO).
    NotifyEvent halfChanged;

    // Registers itself to run when nothing pulls it, and to be reset with its environment.
    explicit XLFO(wave::Environment& environment);

    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void reset() override;
    void propertyChanged(const AbstractProperty*, std::intptr_t, std::intptr_t) override {}

    // A note restarts the cycle at the phase offset; its song position becomes the origin of the sync grid.
    void restart();
    // A note on: a restart when MIDI Trigger is on; otherwise the sync grid counts from song position 0.
    void noteOn(bool midiTrigger);
    // Called by the frequency controller inside this frame's pull: sets the phase to the cycle position of
    // `position` (beats) counted from the restart point, at `cyclesPerWhole` cycles per whole note.
    void alignToSong(double position, double cyclesPerWhole, double tempo);

    // Replaces the construction seed (the C library's generator), so tests and renders repeat exactly.
    void seedRandom(std::uint32_t seed);

    int activeStepCount() const;
    double phase() const { return phase_; }
    double accumulator() const { return accumulator_; }
    int currentStepIndex() const { return currentStep_; }
    bool half() const { return half_; }
    bool publishedHalf() const { return publishedHalf_; }
    double songPosition() const { return songPosition_; }
    double beatsPerSample() const { return beatsPerSample_; }
    double lastAlignedPosition() const { return lastAlignedPosition_; }
    bool restartPending() const { return restartPending_; }
    double restartMarker() const { return restartMarker_; }
    // The balance the step layout was computed for.
    float layoutBalance() const { return layoutBalance_; }

private:
    struct Inputs {
        const float* frequency;
        const float* phaseOffset;
        const float* glide;
        int frequencyStride;
        int phaseOffsetStride;
        int glideStride;
    };

    template <std::size_t... I>
    static std::array<Step, maximumSteps> makeSteps(XLFO& owner, std::index_sequence<I...>) {
        return {{Step(owner, static_cast<int>(I))...}};
    }

    void updateLayout(float balanceSample);
    struct Segment;

    void renderSamples(float* out, int count, const Inputs& in);
    bool renderSteady(float* out, int count, float frequencySample, float offsetSample, float glideSample);
    // Moves the phase by a change of the phase offset input.
    void applyPhaseOffset(float offsetSample);
    // The step whose range holds `phase`, searched onwards from `from` (the phase normally has just moved into
    // the next one); the first step when none does.
    Step* stepAt(double phase, Step* from, int stepCount);
    void glideRun(float* out, int samples, const Segment& segment, double phase, double increment) const;
    void beginSegment(Segment& segment, Step& step, int stepCount, float frequency, float globalGlideSample);
    float segmentOutput(Segment& segment, int stepCount);
    void fetchNext(Segment& segment, int stepCount);
    float stepValue(Step& step, int stepCount);
    float drawRandom(float relativeTo);
    void skipAhead(double distance);
    void finishRun(std::int64_t time);
    void updateHalf(std::int64_t time);
    static void applyGain(float* out, int count, const wave::BasicBlock<float>& gain);

    const GlideSineFunction* sine_;
    std::uint32_t randomState_;
    double phase_ = 0.0;
    double accumulator_ = 0.0;
    float lastPhaseOffset_ = 0.0f;
    int currentStep_ = 0;
    bool layoutValid_ = false;
    int layoutSteps_ = 0;
    float layoutBalance_ = 0.5f;
    double songPosition_ = 0.0;
    double beatsPerSample_ = 0.0;
    double lastAlignedPosition_ = noAlignedPosition;
    double restartMarker_ = 0.0;
    bool restartPending_ = false;
    bool half_ = false;
    bool publishedHalf_ = false;
    std::int64_t lastHalfChange_;
};
