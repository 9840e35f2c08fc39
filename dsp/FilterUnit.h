// GenericFilter::FilterUnit: the sound engine behind a filter node. The node feeds it frequency (log2 Hz),
// peak and drive per sample and an input block; the unit splits the block into runs of coefficients and
// writes the filtered block.
#pragma once

#include "dsp/GenericFilter.h"
#include "wave/AlignedBuffer.h"

#include <cstdint>

// Thread: constructed during setup; everything else on the audio thread. Never allocates after
// construction.
class GenericFilter::FilterUnit : public PropertyOwner {
public:
    static constexpr int maximumRunLength = 32;
    static constexpr float frequencyTolerance = 0.1f; // log2 units
    static constexpr float peakTolerance = 0.0002f;

    wave::Environment* environment;
    Property<Response> response;
    Property<Slope> slope;
    // Written by the owning node: lengths of the runs that share one set of coefficients.
    wave::AlignedBuffer<int> runLengths;

    explicit FilterUnit(wave::Environment& environment);
    FilterUnit(const FilterUnit&) = delete;
    FilterUnit& operator=(const FilterUnit&) = delete;
    virtual ~FilterUnit();

    virtual bool isAvailable() const { return true; }
    // Whether the unit realises the current Response; `any` accepts every response.
    virtual bool supportsResponse(bool any) const = 0;
    virtual void reset() = 0;
    // Single lane: coefficients of one run.
    virtual void setCoefficients(int run, float frequency, float peak, float drive) = 0;
    // Single lane: filters count samples with the runs' coefficients.
    virtual void process(const float* input, float* output, int count) = 0;
    // Once per block, before coefficients.
    virtual void prepare() = 0;

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

    // The node's single-lane block: contiguity reset, prepare, runs and coefficients, then process.
    void processBlock(const float* input, float* output, const Controls& controls, int count);

    // Resets the unit when this block does not continue where the last one ended (a gap, a jump in time or
    // the first block), and remembers where this one ends.
    void checkContiguity(int count);
    // Treats the next block as continuing this unit's last one: state placed into the unit between blocks
    // (a configuration switch) survives the contiguity check.
    void continueHere() { endPosition_ = environment->currentTime; }
    // Splits [0, count) into runs: one run when every lane is constant, otherwise runs of at most 32
    // samples ending before the first sample at which any lane's frequency or peak leaves its run-start
    // value by more than the tolerance. Answers the number of runs.
    int splitRuns(const Controls* const* lanes, int laneCount, int count);

protected:
    // Hook for Response or Slope changes.
    virtual void settingsChanged() {}

private:
    std::int64_t endPosition_ = -1;
};
