// XLFO: step layout, step values and random draws, per-sample rendering, the half flag, song alignment,
// reset and restart.
#include "modulation/XLFO.h"

#include "modulation/GlideSineFunction.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr float tolerance = 1.1920929e-7f;
constexpr float minimumBalance = 0.0001f;
constexpr float maximumBalance = 0.9999f;
constexpr float maximumFrequency = 5000.0f;
constexpr float phaseOffsetLimit = 100.0f;

// frac(x) kept strictly below 1: a tiny negative x would otherwise round up to 1.0, outside every step.
double wrapUnit(double x) {
    const double r = x - std::floor(x);
    return r >= 0.0 && r < 1.0 ? r : 0.0;
}

// Inputs driven by the matrix are not clamped on the way in; NaN and infinities end here, not in the phase.
float clampFrequency(float f) {
    if (!(f > 0.0f)) return 0.0f;
    return f < maximumFrequency ? f : maximumFrequency;
}

float clampPhaseOffset(float offset, float previous) {
    if (std::isnan(offset)) return previous;
    return std::clamp(offset, -phaseOffsetLimit, phaseOffsetLimit);
}

float clampSigned(float x, float limit) {
    if (std::isnan(x)) return 0.0f;
    return std::clamp(x, -limit, limit);
}

bool holdsOneValue(const float* values, int count) {
    const float first = values[0];
    const __m128 reference = _mm_set1_ps(first);
    int i = 1;
    for (; i + 8 <= count; i += 8) {
        const __m128 same = _mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(values + i), reference),
                                       _mm_cmpeq_ps(_mm_loadu_ps(values + i + 4), reference));
        if (_mm_movemask_ps(same) != 0xF) return false;
    }
    for (; i < count; ++i)
        if (values[i] != first) return false;
    return true;
}

float snapped(float v) {
    const int level = std::clamp(static_cast<int>((v + 1.0f) * 12.0f + 0.5f), 0, 24);
    return static_cast<float>(level) / 12.0f - 1.0f;
}

} // namespace

XLFO::XLFO(wave::Environment& owner)
    : wave::Source(owner), numSteps(this, maximumSteps),
      steps(makeSteps(*this, std::make_index_sequence<maximumSteps>{})), balance(owner, 0.5f),
      frequency(owner, 0.1f), globalGlide(owner, 0.0f), outputGain(owner, 1.0f), phaseOffset(owner, 0.0f),
      randomRange(this, RandomRange::Bipolar), sine_(&GlideSineFunction::shared()),
      randomState_((1u << 23) + static_cast<std::uint32_t>(std::rand() % 32768)),
      lastHalfChange_(std::numeric_limits<std::int64_t>::min() / 2) {
    balance.parameter.setRange(minimumBalance, maximumBalance);
    // The balance moves step boundaries; a glide would smear the layout over many blocks.
    balance.parameter.longestTime = 0.0f;
    balance.parameter.shortestTime = 0.0f;
    frequency.parameter.setRange(0.0f, maximumFrequency);
    globalGlide.parameter.setRange(-1.0f, 1.0f);
    outputGain.parameter.setRange(-2.0f, 2.0f);
    // Offsets are positions on the cycle: 0.9 → 0.1 glides forward through 1.0, not back across the cycle.
    phaseOffset.parameter.setRange(-phaseOffsetLimit, phaseOffsetLimit, 1.0f);
    phaseOffset.parameter.wrapPeriod = 1.0f;
    setStateful(true);
    // Keeps the cycle (and the display) moving while no slot reads this XLFO.
    setOrder(Last);
}

int XLFO::activeStepCount() const {
    return std::clamp(numSteps.value(), 1, maximumSteps);
}

void XLFO::seedRandom(std::uint32_t seed) {
    randomState_ = seed & 0xffffffu;
    // Zero is the one state the generator never leaves.
    if (randomState_ == 0) randomState_ = 1u << 23;
}

float XLFO::drawRandom(float relativeTo) {
    randomState_ <<= 1;
    if ((randomState_ & (1u << 24)) != 0) randomState_ ^= 0x11d872bu;
    float r = static_cast<float>(randomState_) * (1.0f / 16777216.0f);
    if (randomRange.value() == RandomRange::Bipolar) r = 2.0f * r - 1.0f;
    // A draw too close to its predecessor would sound like a repeated step.
    if (std::fabs(r - relativeTo) < 0.2f) r = relativeTo >= 0.5f ? relativeTo - 0.2f : relativeTo + 0.2f;
    return r;
}

float XLFO::stepValue(Step& step, int stepCount) {
    if (!step.computed) {
        float v;
        if (!step.random.value()) {
            v = step.value.value();
        } else if (stepCount >= 2) {
            v = drawRandom(
                steps[static_cast<std::size_t>((step.index() + stepCount - 1) % stepCount)].currentValue);
        } else {
            v = step.nextRandomValue;
            step.nextRandomValue = drawRandom(v);
        }
        step.currentValue = step.snap.value() ? snapped(v) : v;
        step.computed = true;
    }
    return step.currentValue;
}

void XLFO::updateLayout(float balanceSample) {
    float b = std::isnan(balanceSample) ? layoutBalance_ : balanceSample;
    b = std::clamp(b, minimumBalance, maximumBalance);
    const int n = activeStepCount();
    if (layoutValid_ && b == layoutBalance_ && n == layoutSteps_) return;

    const bool remap = layoutValid_ && b != layoutBalance_;
    if (remap) {
        // Each half stretches to its new width, so the phase keeps its relative place inside its half.
        const double b0 = layoutBalance_;
        const double p = phase_;
        double mapped = p;
        if (p >= b0) {
            if (b0 < 1.0) mapped = wrapUnit((p - b0) / (1.0 - b0) * (1.0 - b) + b);
        } else if (b0 > 0.0) {
            mapped = wrapUnit(p * b / b0);
        }
        accumulator_ += mapped - p;
        phase_ = mapped;
    }

    const double bd = b;
    const double firstWidth = 2.0 * bd / n;
    const double secondWidth = 2.0 * (1.0 - bd) / n;
    const int straddling = n % 2 != 0 ? (n + 1) / 2 : 0;
    double start = 0.0;
    for (int k = 1; k <= n; ++k) {
        Step& step = steps[static_cast<std::size_t>(k - 1)];
        const double end = k == n ? 1.0 : 2 * k < n ? k * firstWidth : (k - 0.5 * n) * secondWidth + bd;
        step.start = start;
        step.end = end;
        step.inverseWidth = 1.0 / (end - start);
        step.straddlesBalance = k == straddling;
        start = end;
    }
    layoutValid_ = true;
    layoutSteps_ = n;
    layoutBalance_ = b;
    if (remap) updateHalf(environment->currentTime);
}

// What the samples of one step share while the frequency and the global glide hold still; made afresh when
// the step or those inputs change, so a step with steady inputs costs a position and a curve per sample.
struct XLFO::Segment {
    Step* step = nullptr;
    float frequency = 0.0f; // the inputs it was made for
    float globalGlide = 0.0f;
    GlideCurve curve = GlideCurve::Linear;
    float value = 0.0f;
    float next = 0.0f;
    bool knowsNext = false; // the next value is fetched on the first gliding sample only
    bool glides = false;
    double edge = 1.0; // x beyond which the step glides
    double inverseGlide = 0.0;
};

void XLFO::beginSegment(Segment& segment, Step& step, int stepCount, float f, float globalGlideSample) {
    segment.step = &step;
    segment.frequency = f;
    segment.globalGlide = globalGlideSample;
    segment.curve = step.glideCurve.value();
    segment.value = stepValue(step, stepCount);
    segment.knowsNext = false;
    // A lone fixed step has nothing to glide into.
    if (stepCount == 1 && !step.random.value()) {
        segment.glides = false;
        return;
    }
    // Fast cycles get a minimum glide, which softens the step edges that would otherwise buzz.
    const double fraction = static_cast<double>(f) * 0.0002;
    const double floor = fraction * fraction;
    const double h = static_cast<double>(step.glide.value()) + globalGlideSample;
    const double g = h >= floor ? std::min(h, 1.0) : floor;
    segment.glides = g > 0.0;
    segment.edge = 1.0 - g;
    segment.inverseGlide = g > 0.0 ? 1.0 / g : 0.0;
}

void XLFO::fetchNext(Segment& segment, int stepCount) {
    const Step& step = *segment.step;
    if (stepCount == 1)
        segment.next = step.snap.value() ? snapped(step.nextRandomValue) : step.nextRandomValue;
    else
        segment.next = stepValue(steps[static_cast<std::size_t>((step.index() + 1) % stepCount)], stepCount);
    segment.knowsNext = true;
}

float XLFO::segmentOutput(Segment& segment, int stepCount) {
    Step& step = *segment.step;
    double x;
    if (step.straddlesBalance) {
        const double b = layoutBalance_;
        x = phase_ < b ? 0.5 * (phase_ - step.start) / (b - step.start)
                       : 0.5 + 0.5 * (phase_ - b) / (step.end - b);
    } else {
        x = (phase_ - step.start) * step.inverseWidth;
    }
    if (!(segment.glides && x > segment.edge)) return segment.value;

    if (!segment.knowsNext) fetchNext(segment, stepCount);
    const float t = std::clamp(static_cast<float>((x - segment.edge) * segment.inverseGlide), 0.0f, 1.0f);
    float shape = t;
    switch (segment.curve) {
    case GlideCurve::Linear:
        break;
    case GlideCurve::Sqr:
        shape = t * t;
        break;
    case GlideCurve::Sqrt:
        shape = std::sqrt(t);
        break;
    case GlideCurve::Sine:
        shape = sine_->lookup(t);
        break;
    }
    return segment.value + shape * (segment.next - segment.value);
}

void XLFO::applyPhaseOffset(float offsetSample) {
    const float offset = clampPhaseOffset(offsetSample, lastPhaseOffset_);
    if (offset != lastPhaseOffset_) {
        phase_ = wrapUnit(phase_ + (static_cast<double>(offset) - lastPhaseOffset_));
        lastPhaseOffset_ = offset;
    }
}

XLFO::Step* XLFO::stepAt(double phase, Step* from, int stepCount) {
    for (int tries = 0, k = from->index(); tries < stepCount; ++tries, k = k + 1 < stepCount ? k + 1 : 0) {
        Step& candidate = steps[static_cast<std::size_t>(k)];
        if (phase >= candidate.start && phase < candidate.end) return &candidate;
    }
    return &steps[0];
}

void XLFO::renderSamples(float* out, int count, const Inputs& in) {
    const int n = activeStepCount();
    const double inverseRate = 1.0 / static_cast<double>(environment->sampleRate);
    if (currentStep_ >= n) currentStep_ = 0;
    Step* step = &steps[static_cast<std::size_t>(currentStep_)];
    Segment segment;
    for (int i = 0; i < count; ++i) {
        applyPhaseOffset(in.phaseOffset[i * in.phaseOffsetStride]);
        if (!(phase_ >= step->start && phase_ < step->end)) step = stepAt(phase_, step, n);
        const float f = clampFrequency(in.frequency[i * in.frequencyStride]);
        const float glide = clampSigned(in.glide[i * in.glideStride], 1.0f);
        if (step != segment.step || f != segment.frequency || glide != segment.globalGlide)
            beginSegment(segment, *step, n, f, glide);
        out[i] = segmentOutput(segment, n);

        const double increment = static_cast<double>(f) * inverseRate;
        const double next = phase_ + increment;
        accumulator_ += increment;
        // Passing the end (not being pushed back by the offset) ends a random step's pass; a lone step
        // stays current, so its segment must be made again with the new draw.
        if (next >= step->end && step->random.value()) {
            step->computed = false;
            segment.step = nullptr;
        }
        phase_ = next < 1.0 ? next : wrapUnit(next);
    }
    currentStep_ = step->index();
}

namespace {

// Whether every sample of a block with steady inputs lies in the hold of the current step, its value known:
// most blocks of a slow cycle do, and need no more than a fill. The tests of renderSteady for its last sample
// (the phase only grows, so the others pass too) and for the phase after it.
bool holdsThroughBlock(const XLFO::Step& step, int stepCount, int count, float f, float glide, double increment,
                       double phase) {
    if (!step.computed || step.straddlesBalance || !(increment > 0.0) || !(phase >= step.start)) return false;
    if (!(phase + static_cast<double>(count) * increment < step.end)) return false;
    if (stepCount == 1 && !step.random.value()) return true; // a lone fixed step never glides
    // The glide share as beginSegment finds it.
    const double fraction = static_cast<double>(f) * 0.0002;
    const double floor = fraction * fraction;
    const double h = static_cast<double>(step.glide.value()) + glide;
    const double g = h >= floor ? std::min(h, 1.0) : floor;
    if (!(g > 0.0)) return true;
    const double last = phase + static_cast<double>(count - 1) * increment;
    return !((last - step.start) * step.inverseWidth > 1.0 - g);
}

} // namespace

// Steady inputs move the phase by the same increment every sample, so the phase of any sample follows from
// the last one the cycle wrapped at: a step's hold is one fill and its glide a curve over an even ramp, with
// no search per sample. The samples stay the ones renderSamples gives, within the rounding of the phase.
// Returns whether every sample holds the one value of a single hold.
bool XLFO::renderSteady(float* out, int count, float frequencySample, float offsetSample, float glideSample) {
    const int n = activeStepCount();
    if (currentStep_ >= n) currentStep_ = 0;
    Step* step = &steps[static_cast<std::size_t>(currentStep_)];
    applyPhaseOffset(offsetSample);
    const float f = clampFrequency(frequencySample);
    const float glide = clampSigned(glideSample, 1.0f);
    const double increment = static_cast<double>(f) * (1.0 / static_cast<double>(environment->sampleRate));
    if (holdsThroughBlock(*step, n, count, f, glide, increment, phase_)) {
        std::fill(out, out + count, step->currentValue);
        phase_ += static_cast<double>(count) * increment;
        accumulator_ += static_cast<double>(count) * increment;
        return true;
    }
    Segment segment;
    bool oneFill = false;
    // Sample i has the phase origin + (i − first) · increment.
    double origin = phase_;
    int first = 0;
    int i = 0;
    while (i < count) {
        const double phase = origin + static_cast<double>(i - first) * increment;
        phase_ = phase;
        if (!(phase >= step->start && phase < step->end)) step = stepAt(phase, step, n);
        if (step != segment.step) beginSegment(segment, *step, n, f, glide);
        const double start = step->start, end = step->end;
        const int left = count - i;
        int m = 1; // samples from i that stay inside the step
        int h = 1; // of those, the ones before the glide
        if (!step->straddlesBalance && phase >= start && phase < end && increment > 0.0) {
            const auto at = [&](int k) { return origin + static_cast<double>(i - first + k) * increment; };
            const double untilEnd = (end - phase) / increment;
            m = untilEnd >= left ? left : std::max(1, static_cast<int>(untilEnd));
            while (m > 1 && at(m - 1) >= end)
                --m;
            while (m < left && at(m) < end)
                ++m;
            h = m;
            if (segment.glides) {
                const double edge = segment.edge, inverseWidth = step->inverseWidth;
                const auto gliding = [&](int k) { return (at(k) - start) * inverseWidth > edge; };
                const double untilGlide = (start + edge * (end - start) - phase) / increment;
                h = untilGlide <= 0.0 ? 0 : untilGlide >= m ? m : static_cast<int>(untilGlide);
                while (h > 0 && gliding(h - 1))
                    --h;
                while (h < m && !gliding(h))
                    ++h;
            }
            std::fill(out + i, out + i + h, segment.value);
            if (h < m) {
                if (!segment.knowsNext) fetchNext(segment, n);
                glideRun(out + i + h, m - h, segment, at(h), increment);
            }
            oneFill = i == 0 && h == count;
        } else {
            // The middle step of an odd count, or a phase outside the layout: sample by sample.
            out[i] = segmentOutput(segment, n);
        }
        const double next = origin + static_cast<double>(i + m - first) * increment;
        // Passing the end ends a random step's pass; a lone step stays current, so its segment is made again.
        if (next >= end && step->random.value()) {
            step->computed = false;
            segment.step = nullptr;
        }
        i += m;
        if (next >= 1.0) {
            origin = wrapUnit(next);
            first = i;
        }
        phase_ = next < 1.0 ? next : origin;
    }
    accumulator_ += static_cast<double>(count) * increment;
    currentStep_ = step->index();
    return oneFill;
}

// The gliding samples of a segment from the phase of the first one: the curve of segmentOutput.
void XLFO::glideRun(float* out, int samples, const Segment& segment, double phase, double increment) const {
    const Step& step = *segment.step;
    const double start = step.start, inverseWidth = step.inverseWidth;
    const double edge = segment.edge, inverseGlide = segment.inverseGlide;
    const float value = segment.value, span = segment.next - segment.value;
    const auto position = [&](int k) {
        const double x = (phase + static_cast<double>(k) * increment - start) * inverseWidth;
        return std::clamp(static_cast<float>((x - edge) * inverseGlide), 0.0f, 1.0f);
    };
    switch (segment.curve) {
    case GlideCurve::Linear:
        for (int k = 0; k < samples; ++k)
            out[k] = value + position(k) * span;
        break;
    case GlideCurve::Sqr:
        for (int k = 0; k < samples; ++k) {
            const float t = position(k);
            out[k] = value + t * t * span;
        }
        break;
    case GlideCurve::Sqrt:
        for (int k = 0; k < samples; ++k)
            out[k] = value + std::sqrt(position(k)) * span;
        break;
    case GlideCurve::Sine:
        for (int k = 0; k < samples; ++k)
            out[k] = value + sine_->lookup(position(k)) * span;
        break;
    }
}

void XLFO::skipAhead(double distance) {
    if (!(distance > 0.0)) return;
    const int n = activeStepCount();
    for (int k = 0; k < n; ++k) {
        Step& step = steps[static_cast<std::size_t>(k)];
        if (!step.random.value()) continue;
        double ahead = step.end - phase_;
        if (ahead <= 0.0) ahead += 1.0;
        if (distance >= 1.0 || ahead <= distance) step.computed = false;
    }
    accumulator_ += distance;
    phase_ = wrapUnit(phase_ + distance);
}

void XLFO::finishRun(std::int64_t time) {
    // Derived afresh from the accumulator so that the per-sample sums cannot drift away from it.
    accumulator_ = wrapUnit(accumulator_);
    phase_ = wrapUnit(static_cast<double>(lastPhaseOffset_) + accumulator_);
    updateHalf(time);
}

void XLFO::updateHalf(std::int64_t time) {
    const bool half = phase_ >= layoutBalance_;
    if (half == half_) return;
    half_ = half;
    // Flags that flip faster than 16 times a second would only flicker on a display: publish them as 0.
    const bool published =
        half && static_cast<double>(time - lastHalfChange_) > environment->sampleRate / 16.0;
    lastHalfChange_ = time;
    if (published != publishedHalf_) {
        publishedHalf_ = published;
        halfChanged.fire(this);
    }
}

void XLFO::applyGain(float* out, int count, const wave::BasicBlock<float>& gain) {
    if (gain.isConstant()) {
        const float g = clampSigned(gain.data[0], 2.0f);
        if (g == 1.0f) return;
        for (int i = 0; i < count; ++i)
            out[i] *= g;
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] *= clampSigned(gain.data[i], 2.0f);
}

void XLFO::produce(wave::BasicBlock<float>* block, int count, int mode) {
    if (block == nullptr) return;
    count = std::clamp(count, 0, block->count);
    block->flags = 0;
    if (count == 0) return;
    // The frequency first: a synced controller re-anchors the phase while producing it.
    const wave::BasicBlock<float>* freq = frequency.parameter.pull(count);
    const wave::BasicBlock<float>* offset = phaseOffset.parameter.pull(count);
    const wave::BasicBlock<float>* glide = globalGlide.parameter.pull(count);
    const wave::BasicBlock<float>* gain = outputGain.parameter.pull(count);
    const float balanceSample = balance.parameter.pull(count)->data[0];
    if (!layoutValid_ || !(balanceSample == layoutBalance_) || activeStepCount() != layoutSteps_)
        updateLayout(balanceSample);

    const double blockSongPosition = songPosition_;
    const float firstFrequency = clampFrequency(freq->data[0]);
    const Inputs in{freq->data,
                    offset->data,
                    glide->data,
                    freq->isConstant() ? 0 : 1,
                    offset->isConstant() ? 0 : 1,
                    glide->isConstant() ? 0 : 1};
    float* out = block->data;
    // Nobody reads an XLFO run by the environment: one sample keeps the display value current, and the
    // rest of the block moves the cycle on at once.
    const bool idle = mode == Run && freq->isConstant() && offset->isConstant();
    bool oneValue = false;
    if (idle) {
        renderSamples(out, 1, in);
        skipAhead(static_cast<double>(count - 1) * firstFrequency /
                  static_cast<double>(environment->sampleRate));
        std::fill(out + 1, out + count, out[0]);
        oneValue = true;
    } else if (freq->isConstant() && offset->isConstant() && glide->isConstant()) {
        oneValue = renderSteady(out, count, freq->data[0], offset->data[0], glide->data[0]);
    } else {
        renderSamples(out, count, in);
    }
    int flags = static_cast<float>(activeStepCount()) * firstFrequency * 0.5f > 15.0f
                    ? wave::BasicBlock<float>::ChangesFast
                    : 0;
    applyGain(out, count, *gain);
    // A block that holds one value (a step without glide, most blocks of a slow sequence) is marked
    // constant: whatever it modulates then stays constant for the block too.
    if ((oneValue && gain->isConstant()) || holdsOneValue(out, count)) flags |= wave::BasicBlock<float>::Constant;
    block->flags = flags;

    finishRun(environment->currentTime + count);
    if (restartPending_) {
        restartMarker_ = blockSongPosition;
        restartPending_ = false;
    }
    songPosition_ += count * beatsPerSample_;
}

void XLFO::alignToSong(double position, double cyclesPerWhole, double tempo) {
    if (std::fabs(position - lastAlignedPosition_) > tolerance) {
        if (restartPending_) {
            restartMarker_ = position;
            restartPending_ = false;
        }
        const double aligned = wrapUnit((position - restartMarker_) * 0.25 * cyclesPerWhole);
        // Whatever the phase offset adds on top of the accumulator stays.
        phase_ = wrapUnit(aligned + (phase_ - accumulator_));
        accumulator_ = aligned;
        updateHalf(environment->currentTime);
    }
    lastAlignedPosition_ = position;
    songPosition_ = position;
    beatsPerSample_ = tempo / (60.0 * static_cast<double>(environment->sampleRate));
}

void XLFO::restart() {
    phase_ = wrapUnit(phase_ - accumulator_);
    accumulator_ = 0.0;
    restartPending_ = true;
    updateHalf(environment->currentTime);
    const int n = activeStepCount();
    for (int k = 0; k < n; ++k) {
        Step& step = steps[static_cast<std::size_t>(k)];
        step.currentValue = step.value.value();
        step.computed = false;
        step.nextRandomValue = drawRandom(0.0f);
    }
}

void XLFO::noteOn(bool midiTrigger) {
    if (midiTrigger) {
        restart();
        return;
    }
    restartMarker_ = 0.0;
    restartPending_ = false;
}

void XLFO::reset() {
    layoutValid_ = false;
    phase_ = 0.0;
    accumulator_ = 0.0;
    beatsPerSample_ = 0.0;
    half_ = false;
    lastHalfChange_ = std::numeric_limits<std::int64_t>::min() / 2;
    if (publishedHalf_) {
        publishedHalf_ = false;
        halfChanged.fire(this);
    }
    lastPhaseOffset_ = 0.0f;
    songPosition_ = 0.0;
    lastAlignedPosition_ = noAlignedPosition;
    currentStep_ = 0;
    updateLayout(balance.parameter.currentValue());
    restart();
    restartPending_ = false;
    restartMarker_ = 0.0;
}
