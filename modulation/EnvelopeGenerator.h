// EnvelopeGenerator: the delay–attack–decay–sustain–release modulation source, started by its level
// trigger or by MIDI notes, with held releases and curved stages.
#pragma once

#include "core/property/Property.h"
#include "dsp/Trigger.h"
#include "modulation/FloatParameterBus.h"
#include "product/Triggering.h"
#include "wave/Source.h"

#include <array>
#include <cstdint>

// One generator serves every channel. It is stateful: the environment resets it and asks it whether it is
// idle, so the processing frame may skip the graph while no envelope moves.
// Thread: built, inputs connected and properties set during setup or where the processor applies
// parameters (the audio thread); MIDI triggering, returnToIdle, produce and the display reads on the audio
// thread.
class EnvelopeGenerator : public wave::Source, public PropertyOwner {
public:
    // Where a new trigger starts; stored.
    enum class RetriggerMode : int { FromCurrentOutput = 0, FromIdleLevel = 1 };
    // Output range; stored.
    enum class Range : int {
        Unipolar = 0,      // idles at 0, peaks at 1, sustains at the sustain level
        SustainOffset = 1, // shifted by −sustain: idles at −sustain and sustains at 0
    };
    // How often the inputs are read; stored.
    enum class UpdateMode : int {
        Every64Samples = 0,
        EveryShortestAttack = 1, // about 1.45 ms, in whole groups of 4 samples
    };
    enum class ActiveState : int { Idle = 0, Running = 1, Finished = 2 };
    enum class Stage : int { Delay = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

    // A stage's shape y(t) = c0·t⁵ + c1·t⁴ + c2·t³ + c3·t² + c4·t, rising from 0 to 1 over t in [0, 1].
    struct Curve {
        std::array<float, 5> c{0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

        // The shape for a curve value, interpolated between the rows of the shape table (0 is linear).
        static Curve forValue(float value);
        // The curve value of the shape the decay rises with when it climbs to a raised sustain level.
        static float risingValue(float decayValue);
        float operator()(float t) const {
            return ((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]) * t;
        }
        // The position whose value is y, to within 0.001 (shapes rise monotonically).
        float positionOf(float y) const;
    };

    // Inputs; the times are seconds. Modulated ones get a producer through their parameter's connect.
    FloatParameterBus holdTime;     // 0 … 100, after the gate went off
    FloatParameterBus delayTime;    // 0 … 100
    FloatParameterBus attackTime;   // 0.00145 … 100
    FloatParameterBus attackCurve;  // −1 … 1, 0.2
    FloatParameterBus decayTime;    // 0.00145 … 100
    FloatParameterBus decayCurve;   // −1 … 1, 0.6
    FloatParameterBus sustainLevel; // 0 … 1, 1
    FloatParameterBus releaseTime;  // 0.00145 … 100
    FloatParameterBus releaseCurve; // −1 … 1, 0.6
    FloatParameterBus outputGain;   // −2 … 2, 1; the rendered block is multiplied by it

    Property<RetriggerMode> retriggerMode;
    Property<Range> range;
    Property<UpdateMode> updateMode;

    // Audio triggering: the processor connects the level input and sets the threshold.
    Trigger trigger;

    explicit EnvelopeGenerator(wave::Environment& environment);

    // Audio trigger on unless MIDI, and back to idle. Choosing the level input is the processor's.
    void setTriggering(Triggering mode);
    // A note on: the envelope starts at the beginning of the next block.
    void midiTrigger();
    // The last note off: cancels a pending start and lets the gate go at the next block.
    void midiRelease();
    // Silent at once: idle, gate off, nothing pending.
    void returnToIdle();

    ActiveState activeState() const { return state_; }
    Stage stage() const { return stage_; }
    bool gate() const { return gate_; }
    // The gate as the editor shows it: follows the gate at most once per 0.1 s of samples.
    bool reportedGate() const { return reportedGate_; }
    // The last output sample before the output gain, and the output while nothing runs.
    float lastOutput() const { return lastOutput_; }
    float idleLevel() const { return -offset(); }
    int updateInterval() const { return updateInterval_; }

    bool isIdle() override;
    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void reset() override;
    void sampleRateReset() override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    // The inputs as last read, each within its range.
    struct Settings {
        float hold = 0.0f, delay = 0.0f, attack = 0.00145f, attackCurve = 0.2f, decay = 0.00145f;
        float decayCurve = 0.6f, sustain = 1.0f, release = 0.00145f, releaseCurve = 0.6f;
    };

    void computeInterval();
    void readInputs(int position);
    // Reads the inputs and starts the next interval until they are read again.
    void refreshInputs(int position) {
        readInputs(position);
        untilUpdate_ = updateInterval_;
        forceUpdate_ = false;
    }
    void applySettings(const Settings& next);
    void retargetDecay();
    void start();
    void gateOff();
    void beginDecay();
    void beginRelease();
    void render(float* out, int count);
    void produceAtRest(wave::BasicBlock<float>* block, int count, float gainSample);
    void report(int count);
    int renderStage(float* out, int count);
    void fill(float* out, int count, float value);
    float offset() const { return range.value() == Range::SustainOffset ? settings_.sustain : 0.0f; }

    // The inputs read at update points, in the order of Settings, and their blocks of this frame.
    static constexpr int inputCount = 9;
    std::array<FloatParameterBus*, inputCount> buses_;
    std::array<const wave::BasicBlock<float>*, inputCount> blocks_{};
    Settings settings_;
    bool settingsRead_ = false;
    float settingsRate_ = 0.0f; // the sample rate the applied settings were converted at

    // Derived from the settings at every update.
    int delaySamples_ = 0;
    int attackSamples_ = 0;
    int holdSamples_ = 0;
    double decayRate_ = 1.0;
    double releaseRate_ = 1.0;
    Curve attackShape_, decayShape_, risingShape_, releaseShape_;

    // Envelope state; y_ is the envelope before the range offset.
    ActiveState state_ = ActiveState::Idle;
    Stage stage_ = Stage::Release;
    bool gate_ = false;
    bool pending_ = false;
    bool forceUpdate_ = true;
    int updateInterval_ = 64;
    int untilUpdate_ = 0;
    int delayRemaining_ = 0;
    int attackRemaining_ = 0;
    int sinceGateOff_ = 0;
    double attackPosition_ = 0.0, attackRate_ = 1.0;
    double decayPosition_ = 0.0, releasePosition_ = 1.0;
    bool decayRising_ = false;
    float decaySpan_ = 0.0f;
    float risingFrom_ = 0.0f;
    float startValue_ = 0.0f;
    float releaseFrom_ = 0.0f;
    float y_ = 0.0f;
    float lastOutput_ = 0.0f;

    // Block bookkeeping: a block that never varies is flagged constant.
    float* blockStart_ = nullptr;
    bool blockVaries_ = false;
    // Holding still: the leading samples of restBlock_ that already hold restValue_.
    const wave::BasicBlock<float>* restBlock_ = nullptr;
    float restValue_ = 0.0f;
    int restFilled_ = 0;
    bool reportedGate_ = false;
    std::int64_t sinceReport_ = 0;
};
