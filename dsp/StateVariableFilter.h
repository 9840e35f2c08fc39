// StateVariableFilter: the sound-making core of every characteristic except "Clean". A cascade of one, two
// or four two-pole state-variable sections, each iterated three times per sample, with a cubic
// self-limiting term in the first section and a tabulated, optionally asymmetric arc-tangent clipper after
// the last. It is a four-lane unit: the product runs a filter's left and right channel in one vector pass.
#pragma once

#include "dsp/FunctionTable.h"
#include "dsp/ParallelFilterUnit.h"

// Thread: constructed during setup (the first construction builds the shared tables); everything else on
// the audio thread, without allocating.
class StateVariableFilter : public GenericFilter::ParallelFilterUnit {
public:
    // Stored as the property's value.
    enum class FilterOversampling : int {
        Off = 0,
        On = 1, // three sub-samples per sample leave the filter and are clipped separately
    };

    // What a characteristic sets for one run.
    struct Characteristic {
        float resonance;
        float cubic;
        float clipLevel;
    };

    class FreqFunction : public FunctionTableFunction {
    public:
        double evaluate(double x) const override;
    };
    class PeakLimitFunction : public FunctionTableFunction {
    public:
        double evaluate(double x) const override;
    };
    class DampLimitFunction : public FunctionTableFunction {
    public:
        double evaluate(double x) const override;
    };
    class DampLimit2Function : public FunctionTableFunction {
    public:
        double evaluate(double x) const override;
    };
    class DampFunction : public FunctionTableFunction {
    public:
        double evaluate(double x) const override;
    };

    // The clip curve: atan(c·v)/c for v ≥ 0 and atan(v) below, tabulated over ±40. c < 1 lets the positive
    // half saturate later, which adds even harmonics.
    // Thread: built during setup, then read-only.
    class ClipTable {
    public:
        class ClipFunction : public FunctionTableFunction {
        public:
            explicit ClipFunction(double c) : c_(c) {}
            double evaluate(double v) const override;

        private:
            double c_;
        };

        static constexpr int points = 8192;
        static constexpr double domainMinimum = -40.0;
        static constexpr double domainMaximum = 40.0 * 4096.0 / 4095.0;

        explicit ClipTable(float parameter = 1.0f);
        void build(float parameter);
        float parameter() const { return parameter_; }
        const FunctionTable& table() const { return table_; }
        // Constant beyond the domain.
        float lookup(float v) const { return table_.lookupClamped(v); }

    private:
        float parameter_ = 1.0f;
        FunctionTable table_;
    };

    // The tables every filter shares, built once per process on first use.
    struct Tables {
        ClipTable defaultClip{1.0f};
        FunctionTable dampLimit;
        FunctionTable dampLimit2;
        FunctionTable damp;
        FunctionTable freq;
        FunctionTable peakLimit;
        Tables();
    };
    static const Tables& tables();

    static constexpr int maximumStages = 4;
    static constexpr float log2Of44100 = 15.428491f;
    // Floats of coefficient memory per sample of the maximum block size.
    static constexpr int coefficientFloatsPerSample = 60;

    Property<FilterOversampling> filterOversampling;
    Property<float> bellRange;  // dB
    Property<float> shelfRange; // dB

    // A null clip table uses the shared symmetric one; a shared coefficient block (coefficientFloatsPerSample
    // × the environment's buffer size floats, 16-byte aligned) lets several filters that process one after
    // another share their scratch memory.
    explicit StateVariableFilter(wave::Environment& environment, const ClipTable* clipTable = nullptr,
                                 float* sharedCoefficients = nullptr);
    ~StateVariableFilter() override;

    bool supportsResponse(bool any) const override;
    void reset() override;
    void process(const float* input, float* output, int count) override;
    void prepare() override;
    void computeCoefficients(int lane, int run, float frequency, float peak, float drive) override;
    void processLanes(int count) override;
    void resetLane(int lane) override;
    bool copyLane(const ParallelFilterUnit& from, int fromLane, int toLane) override;
    void extendStages(int lane, int firstNew) override;

    // Resonance, cubic term and clip level for a run at this frequency and (shaped) peak.
    virtual Characteristic lookupCharacteristic(float frequency, float peak) const;
    virtual float characteristicGain() const { return 1.0f; }

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

    void setClipTable(const ClipTable* clip) {
        clipTable_ = clip != nullptr ? clip : &tables().defaultClip;
        settingsMoved();
    }
    const ClipTable& clipTable() const { return *clipTable_; }
    int stageCount() const { return stageCount_; }

    // Per-stage states, index stage·4 + lane.
    alignas(16) float low[maximumStages * 4] = {};
    alignas(16) float band[maximumStages * 4] = {};

    // One run's coefficients, lanes interleaved so that four lanes load as one vector.
    struct alignas(16) RunCoefficients {
        float freq[4];
        float damping[maximumStages][4];
        float cubic[4];
        float inputGain[4];
        float lowWeight[4];
        float bandWeight[4];
        float highWeight[4];
        float clipLevel[4];
        float outputGain[4];
    };
    static_assert(sizeof(RunCoefficients) == 48 * sizeof(float));

    const RunCoefficients& runCoefficients(int run) const { return runs_[run]; }

private:
    const ClipTable* clipTable_;
    wave::AlignedBuffer<float> ownCoefficients_;
    RunCoefficients* runs_;
    float* interleaved_; // four-lane sample frames for processLanes, filtered in place
    int capacity_;       // samples (and runs) the coefficient memory holds
    float sampleRate_ = 0.0f;
    float log2SampleRate_ = 0.0f;
    float gain_ = 1.0f;
    int stageCount_ = 1;
    // The stage count and gain hold for the current settings and sample rate.
    bool prepared_ = false;

    // A setting changed: the stage count and gain are looked at again and the coefficients recomputed.
    void settingsMoved() {
        prepared_ = false;
        forgetCoefficients();
    }

    void runKernel(int laneWidth, const float* input, float* output, int count);
    void processPaired(int count);
};
