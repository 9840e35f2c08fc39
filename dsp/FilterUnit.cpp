// GenericFilter::FilterUnit: contiguity, run splitting and the single-lane block.
#include "dsp/FilterUnit.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

// runLengths gets one entry per sample of a buffer: every run holds at least one sample, so a
// block never needs more entries than it has samples.
GenericFilter::FilterUnit::FilterUnit(wave::Environment& owner)
    : environment(&owner), response(this, Response::LowPass), slope(this, Slope::Db12),
      runLengths(owner.bufferSize()) {}

GenericFilter::FilterUnit::~FilterUnit() = default;

// Response and slope are the only properties this unit owns, and a change to either goes straight
// to the settingsChanged hook.
void GenericFilter::FilterUnit::propertyChanged(const AbstractProperty*, std::intptr_t, std::intptr_t) {
    settingsChanged();
}

// Example: a block of 256 samples at time 512 that follows one ending at 512 keeps the filter
// state and records 768. A block starting at 1024 instead resets the unit first.
void GenericFilter::FilterUnit::checkContiguity(int count) {
    const std::int64_t start = environment->currentTime;
    if (endPosition_ != start) reset();
    endPosition_ = start + count;
}

namespace {

// First index in (from, end) whose value leaves values[from] by more than tolerance; end when none does.
// Four samples per comparison: modulated controls are scanned for every run.
int firstDeparture(const float* values, int from, int end, float tolerance) {
    const float reference = values[from];
    const __m128 centre = _mm_set1_ps(reference);
    const __m128 limit = _mm_set1_ps(tolerance);
    // Clearing the sign bit of each difference gives its absolute value.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    // The scan starts after from, so a run always holds at least one sample and splitRuns always
    // moves forward.
    int i = from + 1;
    for (; i + 4 <= end; i += 4) {
        const __m128 distance = _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(values + i), centre), magnitude);
        // A NaN difference compares false here and in the scalar tail, so NaN never ends a run.
        const int beyond = _mm_movemask_ps(_mm_cmpgt_ps(distance, limit));
        // The mask has one bit per lane, lowest for the lowest index, so its trailing zero count
        // is the offset of the first departing sample in the group.
        if (beyond != 0) return i + std::countr_zero(static_cast<unsigned>(beyond));
    }
    // Fewer than four remaining samples are checked one at a time.
    for (; i < end; ++i)
        if (std::fabs(values[i] - reference) > tolerance) return i;
    return end;
}

} // namespace

int GenericFilter::FilterUnit::splitRuns(const Controls* const* lanes, int laneCount, int count) {
    // The count is clamped to the runLengths capacity so every run index stays in range.
    count = std::min(count, runLengths.count);
    if (count <= 0) return 0;
    bool constant = true;
    for (int c = 0; c < laneCount; ++c)
        constant = constant && lanes[c]->allConstant();
    // When every lane is constant, the whole block is one run, even beyond maximumRunLength.
    if (constant) {
        runLengths.data[0] = count;
        return 1;
    }
    int runs = 0;
    for (int start = 0; start < count;) {
        // Example: count 100 with lanes that never depart gives runs of 32, 32, 32 and 4.
        int end = std::min(start + maximumRunLength, count);
        // Each lane can only shorten end, because its search stops at the current end. The run
        // therefore stops at the earliest departure over all lanes. Drive and the gate do not
        // split runs.
        for (int c = 0; c < laneCount; ++c) {
            const Controls& lane = *lanes[c];
            if (!lane.frequencyConstant) end = firstDeparture(lane.frequency, start, end, frequencyTolerance);
            if (!lane.peakConstant) end = firstDeparture(lane.peak, start, end, peakTolerance);
        }
        runLengths.data[runs++] = end - start;
        start = end;
    }
    return runs;
}

void GenericFilter::FilterUnit::processBlock(const float* input, float* output, const Controls& controls,
                                             int count) {
    count = std::min(count, runLengths.count);
    if (count <= 0) return;
    // Contiguity is checked before prepare, so a reset comes before the block is prepared.
    checkContiguity(count);
    prepare();
    const Controls* lanes[1] = {&controls};
    const int runs = splitRuns(lanes, 1, count);
    // Each run's coefficients come from its first sample, with the peak multiplied by the gate.
    for (int run = 0, start = 0; run < runs; start += runLengths.data[run], ++run)
        setCoefficients(run, controls.frequencyAt(start), controls.gatedPeakAt(start),
                        controls.driveAt(start));
    process(input, output, count);
}
