// BiQuadFilter: the Clean characteristic's filter unit. A linear cascade of one, two or four second-order
// sections, designed per run as analog sections (AnalogFilterPrototype) and realised as trapezoidal
// (zero-delay-feedback) state-variable sections. It serves one node privately or up to four as lanes, like
// the state-variable unit, and ignores drive.
#pragma once

#include "dsp/AnalogFilterPrototype.h"
#include "dsp/ParallelFilterUnit.h"
#include "wave/AlignedBuffer.h"

#include <array>

// Thread: constructed during setup, which allocates everything it will use; PeakMode, Response and Slope are
// set by whoever configures the node; prepare, coefficients and processing run on the audio thread and never
// allocate, lock or throw.
class BiQuadFilter : public GenericFilter::ParallelFilterUnit {
public:
    // How the peak is shared among the stages of a 24 or 48 dB slope.
    enum class PeakMode : int {
        JointDesign = 0, // one Butterworth design over all stages, the resonance in its first section
        Tapered = 1,     // stage i > 0 uses peak·(4 − i)·0.1
        Limited = 2,     // stage i > 0 uses min(peak, 0.8)
    };

    // What the kernel reads per run, stage and lane.
    enum Coefficient : int {
        G = 0,          // g0 times the section's frequency
        D = 1,          // damping plus g
        Normaliser = 2, // 1/(1 + d·g)
        LowMix = 3,
        BandMix = 4,
        HighMix = 5,
        coefficientCount = 6,
    };

    static constexpr int maximumStages = 4;
    // Floats per run in a stage's coefficient block: every coefficient for the four lanes side by side, so a
    // record is 16-byte aligned and a four-lane load takes one coefficient of all lanes.
    static constexpr int recordSize = coefficientCount * maximumLanes;
    static constexpr int designCapacity = 8;
    static constexpr double maximumOmega = 3.1315928; // keeps tan(ω/2) finite
    static constexpr float maximumRelativeCutoff = 0.49f;

    Property<PeakMode> peakMode;

    explicit BiQuadFilter(wave::Environment& environment);

    bool supportsResponse(bool any) const override;
    void reset() override;
    // Single lane; input may equal output.
    void process(const float* input, float* output, int count) override;
    void prepare() override;
    void computeCoefficients(int lane, int run, float frequency, float peak, float drive) override;
    void processLanes(int count) override;
    void resetLane(int lane) override;
    bool copyLane(const ParallelFilterUnit& from, int fromLane, int toLane) override;
    void extendStages(int lane, int firstNew) override;

    int stageCount() const { return stageCount_; }
    // A stored coefficient, for tests and displays; 0 outside the stored range.
    float coefficient(int stage, int run, int lane, Coefficient which) const;

private:
    void updateSampleRate();
    void store(int stage, int run, int lane, const AnalogFilterPrototype::BiquadPrototype& section,
               double g0);
    template <class V> void runStages(const float* input, float* output, int count);

    std::array<wave::AlignedBuffer<float>, maximumStages> coefficients_;
    wave::AlignedBuffer<float> interleaved_; // the four lanes' samples side by side while processLanes runs
    int runCapacity_ = 0;
    int stageCount_ = 1;
    double sampleRate_ = 0.0;
    double maximumLog2Frequency_ = 0.0;
    AnalogFilterPrototype prototype_;
    // Integrator states, index stage·4 + lane.
    alignas(16) float state1_[maximumStages * maximumLanes] = {};
    alignas(16) float state2_[maximumStages * maximumLanes] = {};
};
