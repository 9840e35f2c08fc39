// BiQuadFilter: the per-run design and realisation, and the trapezoidal state-variable kernel, written once
// over the lane types so the single-lane and the four-lane path run the same algorithm.
#include "dsp/BiQuadFilter.h"

#include "dsp/LaneVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using DesignType = AnalogFilterPrototype::DesignType;
using Response = GenericFilter::Response;
using Slope = GenericFilter::Slope;

namespace {

// Design type per Response value.
constexpr DesignType designTypes[10] = {
    DesignType::LowPass,        DesignType::HighPass,  DesignType::BandPass,
    DesignType::BandStop,       DesignType::Bell,      DesignType::LowShelf,
    DesignType::LowShelfScaled, DesignType::HighShelf, DesignType::HighShelfScaled,
    DesignType::AllPass,
};
constexpr int stagesPerSlope[4] = {1, 1, 2, 4};
constexpr double gainQualityPerSlope[4] = {0.5, 1.0, 2.0, 4.0}; // times √2, for responses 4 to 8

int responseIndex(Response response) {
    const int r = static_cast<int>(response);
    return r >= 0 && r <= 9 ? r : 0;
}

int slopeIndex(Slope slope) {
    return std::clamp(static_cast<int>(slope), 0, 3);
}

bool isGainResponse(int response) {
    return response >= 4 && response <= 8;
}

int stagesFor(Response response, Slope slope) {
    return isGainResponse(responseIndex(response)) ? 1 : stagesPerSlope[slopeIndex(slope)];
}

double resonantQuality(double peak) {
    return 1.0 / (1.4142135 - 1.3942136 * peak);
}

// Bounds in which a NaN takes the lower limit.
double bounded(double x, double low, double high) {
    return x > low ? (x < high ? x : high) : low;
}

// A run that met a NaN or an infinity leaves its lane's state unusable; clearing it after the run lets the
// lane recover as soon as its input is clean again.
inline void clearIfNotFinite(Lanes1& s1, Lanes1& s2) {
    if (!(std::isfinite(s1.v) && std::isfinite(s2.v))) s1 = s2 = 0.0f;
}

inline void clearIfNotFinite(Lanes4& s1, Lanes4& s2) {
    const __m128 zero = _mm_setzero_ps();
    // x·0 is 0 for finite x and NaN otherwise.
    const __m128 finite =
        _mm_and_ps(_mm_cmpeq_ps(_mm_mul_ps(s1.v, zero), zero), _mm_cmpeq_ps(_mm_mul_ps(s2.v, zero), zero));
    s1.v = _mm_and_ps(s1.v, finite);
    s2.v = _mm_and_ps(s2.v, finite);
}

// One stage over count samples V::width floats apart (one lane, or four lanes interleaved), with the stage's
// coefficient records and states; a single-lane V reads lane 0 of each.
template <class V>
void filterStage(const float* in, float* out, int count, const float* records, const int* runLengths,
                 int runCapacity, float* state1, float* state2) {
    constexpr int stride = V::width;
    constexpr int lanes = GenericFilter::ParallelFilterUnit::maximumLanes;
    V s1 = V::load(state1);
    V s2 = V::load(state2);
    for (int run = 0, i = 0; i < count; ++run) {
        const int r = std::min(run, runCapacity - 1);
        const float* c = records + r * BiQuadFilter::recordSize;
        const V g = V::load(c + BiQuadFilter::G * lanes);
        const V d = V::load(c + BiQuadFilter::D * lanes);
        const V h = V::load(c + BiQuadFilter::Normaliser * lanes);
        const V low = V::load(c + BiQuadFilter::LowMix * lanes);
        const V band = V::load(c + BiQuadFilter::BandMix * lanes);
        const V high = V::load(c + BiQuadFilter::HighMix * lanes);
        const int length = run < runCapacity ? runLengths[run] : count - i;
        const int end = i + std::clamp(length, 1, count - i);
        for (; i < end; ++i) {
            const V x = V::load(in + i * stride);
            const V hp = (x - d * s1 - s2) * h;
            const V bp = g * hp + s1;
            const V lp = g * bp + s2;
            (high * hp + band * bp + low * lp).store(out + i * stride);
            s1 = bp + g * hp;
            s2 = lp + g * bp;
        }
        clearIfNotFinite(s1, s2);
    }
    s1.store(state1);
    s2.store(state2);
}

// The five section coefficients of N(s)/D(s) at cut-off g0, plus the kernel's normaliser.
struct Realised {
    double g, d, low, band, high;
};

Realised realise(const AnalogFilterPrototype::BiquadPrototype::Coefficients& section, double g0) {
    double c2 = section.c2, c1 = section.c1, c0 = section.c0;
    double a2 = section.a2, a1 = section.a1, a0 = section.a0;
    if (a2 == 0.0 && a1 != 0.0) {
        // First order: both sides times (s + a0/a1). The added pole is cancelled by the numerator and makes
        // the pair critically damped, so the hidden mode decays exactly like the real one.
        const double lambda = a0 / a1;
        const double n1 = c1;
        const double n0 = c0;
        c2 = n1, c1 = n1 * lambda + n0, c0 = n0 * lambda;
        a2 = a1, a1 = 2.0 * a0, a0 = a0 * lambda;
    }
    if (a2 < 0.0) {
        c2 = -c2, c1 = -c1, c0 = -c0;
        a2 = -a2, a1 = -a1, a0 = -a0;
    }
    if (a2 > 0.0 && a0 > 0.0) {
        const double root = std::sqrt(a0 * a2);
        const double g = g0 * std::sqrt(a0 / a2);
        return {g, a1 / root + g, c0 / a0, c1 / root, c2 / a2};
    }
    // A constant section (or one this structure cannot hold, answered with silence): critically damped,
    // mixed so that low + 2·band + high passes its value.
    const double value = a2 == 0.0 && a1 == 0.0 && a0 != 0.0 ? c0 / a0 : 0.0;
    return {g0, 2.0 + g0, value, 2.0 * value, value};
}

} // namespace

BiQuadFilter::BiQuadFilter(wave::Environment& owner)
    : ParallelFilterUnit(owner), peakMode(this, PeakMode::Limited), prototype_(designCapacity) {
    const int capacity = std::max(owner.bufferSize(), 1);
    bool allocated = interleaved_.allocate(maximumLanes * ((capacity + 3) / 4 * 4));
    for (auto& block : coefficients_)
        allocated = block.allocate(recordSize * capacity) && allocated;
    runCapacity_ = allocated ? std::min(capacity, runLengths.count) : 0;
    updateSampleRate();
    stageCount_ = stagesFor(response.value(), slope.value());
}

bool BiQuadFilter::supportsResponse(bool any) const {
    if (any) return true;
    const Response r = response.value();
    return r != Response::BandPass && r != Response::Notch;
}

void BiQuadFilter::reset() {
    std::fill(std::begin(state1_), std::end(state1_), 0.0f);
    std::fill(std::begin(state2_), std::end(state2_), 0.0f);
}

void BiQuadFilter::resetLane(int lane) {
    if (lane < 0 || lane >= maximumLanes) return;
    for (int stage = 0; stage < maximumStages; ++stage) {
        state1_[stage * maximumLanes + lane] = 0.0f;
        state2_[stage * maximumLanes + lane] = 0.0f;
    }
}

bool BiQuadFilter::copyLane(const ParallelFilterUnit& from, int fromLane, int toLane) {
    const auto* source = dynamic_cast<const BiQuadFilter*>(&from);
    if (source == nullptr || fromLane < 0 || fromLane >= maximumLanes || toLane < 0 || toLane >= maximumLanes)
        return false;
    for (int stage = 0; stage < maximumStages; ++stage) {
        state1_[stage * maximumLanes + toLane] = source->state1_[stage * maximumLanes + fromLane];
        state2_[stage * maximumLanes + toLane] = source->state2_[stage * maximumLanes + fromLane];
    }
    return true;
}

void BiQuadFilter::extendStages(int lane, int firstNew) {
    if (lane < 0 || lane >= maximumLanes || firstNew < 1) return;
    for (int stage = firstNew; stage < maximumStages; ++stage) {
        state1_[stage * maximumLanes + lane] = state1_[(firstNew - 1) * maximumLanes + lane];
        state2_[stage * maximumLanes + lane] = state2_[(firstNew - 1) * maximumLanes + lane];
    }
}

void BiQuadFilter::updateSampleRate() {
    const double rate = environment->sampleRate;
    if (rate == sampleRate_) return;
    sampleRate_ = std::isfinite(rate) && rate > 0.0 ? rate : 44100.0;
    maximumLog2Frequency_ = std::log2(static_cast<double>(maximumRelativeCutoff) * sampleRate_);
}

void BiQuadFilter::prepare() {
    updateSampleRate();
    stageCount_ = stagesFor(response.value(), slope.value());
}

void BiQuadFilter::store(int stage, int run, int lane, const AnalogFilterPrototype::BiquadPrototype& section,
                         double g0) {
    const Realised r = realise(section.coefficients(), g0);
    float values[coefficientCount] = {
        static_cast<float>(r.g),   static_cast<float>(r.d),    0.0f,
        static_cast<float>(r.low), static_cast<float>(r.band), static_cast<float>(r.high)};
    values[Normaliser] = static_cast<float>(1.0 / (1.0 + r.d * r.g));
    bool finite = true;
    for (float v : values)
        finite = finite && std::isfinite(v);
    if (!finite) { // extreme designs fall silent rather than poison the state
        const Realised silent = realise({0.0, 0.0, 0.0, 0.0, 0.0, 1.0}, g0);
        values[G] = static_cast<float>(silent.g);
        values[D] = static_cast<float>(silent.d);
        values[Normaliser] = static_cast<float>(1.0 / (1.0 + silent.d * silent.g));
        values[LowMix] = values[BandMix] = values[HighMix] = 0.0f;
    }
    float* record = coefficients_[static_cast<std::size_t>(stage)].data + run * recordSize + lane;
    for (int i = 0; i < coefficientCount; ++i)
        record[i * maximumLanes] = values[i];
}

void BiQuadFilter::computeCoefficients(int lane, int run, float frequency, float peak, float /*drive*/) {
    if (lane < 0 || lane >= maximumLanes || run < 0 || run >= runCapacity_) return;

    const double h =
        frequency >= 1.0f ? std::min(static_cast<double>(frequency), maximumLog2Frequency_) : 1.0;
    const double omega = 2.0 * std::numbers::pi * std::exp2(h) / sampleRate_;
    const double g0 = std::tan(std::min(omega, maximumOmega) * 0.5);

    const int r = responseIndex(response.value());
    const DesignType type = designTypes[r];
    const bool gainResponse = isGainResponse(r);
    const double p = gainResponse ? bounded(peak, -1.0, 1.0) : bounded(peak, 0.0, 1.0);
    const double gain = gainResponse ? std::pow(10.0, p) : 1.0;
    const int stages = std::min(stageCount_, maximumStages);

    const bool lowOrHigh = type == DesignType::LowPass || type == DesignType::HighPass;
    if (peakMode.value() == PeakMode::JointDesign && lowOrHigh) {
        // One Butterworth of twice the stage count; its least damped pair (with the resonance) leads.
        prototype_.design(type, 2.0 * stages, 1.0, resonantQuality(p));
        for (int stage = 0; stage < stages; ++stage)
            store(stage, run, lane, prototype_.section(std::min(stage, prototype_.sectionCount() - 1)), g0);
        return;
    }

    // The band types come from a first-order prototype moved to band-pass or band-stop.
    const bool band =
        type == DesignType::BandPass || type == DesignType::BandStop || type == DesignType::Bell;
    const double order = band ? 1.0 : 2.0;
    double designed = -1.0;
    for (int stage = 0; stage < stages; ++stage) {
        double q;
        if (gainResponse) {
            q = 0.70710677 * 2.0 * gainQualityPerSlope[slopeIndex(slope.value())];
        } else if (type == DesignType::BandPass) {
            q = 2.0 / (2.0 - p);
        } else if (type == DesignType::BandStop || type == DesignType::AllPass) {
            q = 2.0 / ((2.0 - p) * (2.0 - p));
        } else {
            double stagePeak = p;
            if (stage > 0 && peakMode.value() == PeakMode::Tapered) stagePeak = p * (4 - stage) * 0.1;
            if (stage > 0 && peakMode.value() == PeakMode::Limited) stagePeak = std::min(p, 0.8);
            q = resonantQuality(stagePeak);
        }
        if (q != designed) { // stages with the same quality share one design
            prototype_.design(type, order, gain, q);
            designed = q;
        }
        store(stage, run, lane, prototype_.section(0), g0);
    }
}

// The first stage reads the input, the later ones filter the output in place. A single-lane V works on lane
// 0.
template <class V> void BiQuadFilter::runStages(const float* input, float* output, int count) {
    for (int stage = 0; stage < std::min(stageCount_, maximumStages); ++stage)
        filterStage<V>(stage == 0 ? input : output, output, count,
                       coefficients_[static_cast<std::size_t>(stage)].data, runLengths.data, runCapacity_,
                       state1_ + stage * maximumLanes, state2_ + stage * maximumLanes);
}

void BiQuadFilter::process(const float* input, float* output, int count) {
    count = std::min(count, runCapacity_);
    if (count <= 0 || input == nullptr || output == nullptr) return;
    runStages<Lanes1>(input, output, count);
}

void BiQuadFilter::processLanes(int count) {
    if (laneCount <= 1) {
        process(laneInputs[0], laneOutputs[0]->data, std::min(count, laneOutputs[0]->count));
        return;
    }
    count = std::min(count, runCapacity_);
    const float* in[maximumLanes];
    float* out[maximumLanes];
    for (int lane = 0; lane < maximumLanes; ++lane) {
        const float* source = laneInputs[static_cast<std::size_t>(lane)];
        in[lane] = source != nullptr ? source : environment->zeroBlock.data;
        out[lane] = laneOutputs[static_cast<std::size_t>(lane)]->data;
        count = std::min(count, laneOutputs[static_cast<std::size_t>(lane)]->count);
    }
    if (count <= 0) return;

    // Every input is gathered before any output is written, so a lane may filter its output block in place.
    float* samples = interleaved_.data;
    const int whole = count / 4 * 4;
    for (int i = 0; i < whole; i += 4) {
        __m128 r0 = _mm_loadu_ps(in[0] + i), r1 = _mm_loadu_ps(in[1] + i);
        __m128 r2 = _mm_loadu_ps(in[2] + i), r3 = _mm_loadu_ps(in[3] + i);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_store_ps(samples + 4 * i, r0);
        _mm_store_ps(samples + 4 * i + 4, r1);
        _mm_store_ps(samples + 4 * i + 8, r2);
        _mm_store_ps(samples + 4 * i + 12, r3);
    }
    for (int i = whole; i < count; ++i)
        for (int lane = 0; lane < maximumLanes; ++lane)
            samples[4 * i + lane] = in[lane][i];

    runStages<Lanes4>(samples, samples, count);

    for (int i = 0; i < whole; i += 4) {
        __m128 r0 = _mm_load_ps(samples + 4 * i), r1 = _mm_load_ps(samples + 4 * i + 4);
        __m128 r2 = _mm_load_ps(samples + 4 * i + 8), r3 = _mm_load_ps(samples + 4 * i + 12);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(out[0] + i, r0);
        _mm_storeu_ps(out[1] + i, r1);
        _mm_storeu_ps(out[2] + i, r2);
        _mm_storeu_ps(out[3] + i, r3);
    }
    for (int i = whole; i < count; ++i)
        for (int lane = 0; lane < maximumLanes; ++lane)
            out[lane][i] = samples[4 * i + lane];
}

float BiQuadFilter::coefficient(int stage, int run, int lane, Coefficient which) const {
    if (stage < 0 || stage >= maximumStages || run < 0 || run >= runCapacity_ || lane < 0 ||
        lane >= maximumLanes || which < 0 || which >= coefficientCount)
        return 0.0f;
    return coefficients_[static_cast<std::size_t>(stage)]
        .data[run * recordSize + which * maximumLanes + lane];
}
