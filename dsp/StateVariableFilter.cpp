// StateVariableFilter: per-block preparation, per-run coefficients and the dispatch into the sample loops.
#include "dsp/StateVariableFilter.h"

#include "dsp/SvfKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Response = GenericFilter::Response;

// Relies on Bell through HighShelfScaled being declared one after another in Response; every
// response in that range counts as bell or shelf.
bool isBellOrShelf(Response response) {
    const int r = static_cast<int>(response);
    return r >= static_cast<int>(Response::Bell) && r <= static_cast<int>(Response::HighShelfScaled);
}

// NaN takes the lower bound.
float bounded(float x, float lo, float hi) {
    return x > lo ? (x < hi ? x : hi) : lo;
}

} // namespace

StateVariableFilter::StateVariableFilter(wave::Environment& owner, const ClipTable* clip, float* shared)
    : ParallelFilterUnit(owner), filterOversampling(this, FilterOversampling::Off), bellRange(this, 20.0f),
      shelfRange(this, 20.0f), clipTable_(nullptr), capacity_(owner.bufferSize()) {
    // Calling tables() here builds the shared tables during construction, so no later call on the
    // audio thread has to build them.
    tables();
    setClipTable(clip);
    float* memory = shared;
    if (memory == nullptr) {
        // Example: a buffer size of 512 gives 30720 floats; the first 48 × 512 hold one
        // RunCoefficients per run, and the interleaved frames start right after them.
        ownCoefficients_.allocate(coefficientFloatsPerSample * capacity_);
        memory = ownCoefficients_.data;
        // If allocation fails, capacity 0 makes process and processLanes return at once and
        // computeCoefficients ignore every run.
        if (memory == nullptr) capacity_ = 0;
        // Only memory this filter owns keeps its coefficients between blocks; shared memory is
        // written by the other filters in between.
        keepsCoefficients = memory != nullptr;
    }
    runs_ = reinterpret_cast<RunCoefficients*>(memory);
    interleaved_ = memory != nullptr ? memory + 48 * capacity_ : nullptr;
}

StateVariableFilter::~StateVariableFilter() = default;

bool StateVariableFilter::supportsResponse(bool any) const {
    return any || isBellOrShelf(response.value());
}

void StateVariableFilter::reset() {
    std::fill(std::begin(low), std::end(low), 0.0f);
    std::fill(std::begin(band), std::end(band), 0.0f);
}

void StateVariableFilter::resetLane(int lane) {
    if (lane < 0 || lane >= 4) return;
    for (int z = 0; z < maximumStages; ++z)
        low[z * 4 + lane] = band[z * 4 + lane] = 0.0f;
}

// Both filters lay out their states as stage·4 + lane, so each stage's low and band values copy
// across directly.
bool StateVariableFilter::copyLane(const ParallelFilterUnit& from, int fromLane, int toLane) {
    const auto* source = dynamic_cast<const StateVariableFilter*>(&from);
    if (source == nullptr || fromLane < 0 || fromLane >= 4 || toLane < 0 || toLane >= 4) return false;
    for (int z = 0; z < maximumStages; ++z) {
        low[z * 4 + toLane] = source->low[z * 4 + fromLane];
        band[z * 4 + toLane] = source->band[z * 4 + fromLane];
    }
    return true;
}

void StateVariableFilter::extendStages(int lane, int firstNew) {
    // Example: lane 1 with firstNew 2 copies low[5] and band[5] into indices 9 and 13; firstNew 0
    // has no section before it and is ignored.
    if (lane < 0 || lane >= 4 || firstNew < 1) return;
    for (int z = firstNew; z < maximumStages; ++z) {
        low[z * 4 + lane] = low[(firstNew - 1) * 4 + lane];
        band[z * 4 + lane] = band[(firstNew - 1) * 4 + lane];
    }
}

void StateVariableFilter::propertyChanged(const AbstractProperty* property, std::intptr_t word1,
                                          std::intptr_t word2) {
    settingsMoved();
    ParallelFilterUnit::propertyChanged(property, word1, word2);
}

void StateVariableFilter::prepare() {
    const float rate = environment->sampleRate;
    // A first call always goes on, since prepared_ starts false and sampleRate_ at 0.
    if (prepared_ && rate == sampleRate_) return;
    if (rate != sampleRate_) {
        sampleRate_ = rate;
        log2SampleRate_ = std::log2(rate);
        forgetCoefficients();
    }
    static constexpr int stagesBySlope[] = {1, 1, 2, 4};
    const int slopeIndex = std::clamp(static_cast<int>(slope.value()), 0, 3);
    // Slope indexes 0 and 1 give one section, 2 gives two and 3 gives four; bell and shelf
    // responses always run one.
    const int stages = isBellOrShelf(response.value()) ? 1 : stagesBySlope[slopeIndex];
    const float g = characteristicGain();
    // A characteristic gain that is not positive and finite, such as 0 or NaN, falls back to 1.
    const float gain = g > 0.0f && std::isfinite(g) ? g : 1.0f;
    // The later stages' damping and the gains written per run depend on both values, so a change
    // recomputes even a lane's first run.
    if (stages != stageCount_ || gain != gain_) forgetCoefficients();
    stageCount_ = stages;
    gain_ = gain;
    prepared_ = true;
}

StateVariableFilter::Characteristic StateVariableFilter::lookupCharacteristic(float, float peak) const {
    // Capping the peak below 1 keeps the damping law positive under the scales applied to it; the
    // base adds no cubic term and clips at 0.1.
    return {std::min(peak, 0.999f), 0.0f, 0.1f};
}

void StateVariableFilter::computeCoefficients(int lane, int run, float frequency, float peak, float drive) {
    if (lane < 0 || lane >= 4 || run < 0 || run >= capacity_) return;
    const Tables& t = tables();
    const Response r = response.value();
    const bool shaped = isBellOrShelf(r);

    // Whatever arrives stays inside the tables' domains and gives finite coefficients.
    const float x = bounded(frequency - log2SampleRate_, -30.0f, 20.0f);
    frequency = x + log2SampleRate_;
    if (std::isnan(peak)) peak = 0.0f;
    // A NaN drive becomes 1, the neutral case below; other values stay within 1e-6 … maximumDrive.
    drive = std::isnan(drive) ? 1.0f : bounded(drive, 1e-6f, GenericFilter::maximumDrive);

    float p = peak;
    // Steep high- and band-passes cap their peak by the cut-off: the limit is 1 up to x = −1.5,
    // 0.085 at x = −1.32 and 0.001 from x = 0.4.
    if (stageCount_ >= 2 && (r == Response::HighPass || r == Response::BandPass))
        p = std::min(p, t.peakLimit.lookup(x));
    float pc;
    if (shaped) {
        // Bell and shelf peaks are signed in −1 … 1; a shelf cut is folded positive at three
        // quarters, so −0.4 becomes 0.3, and a bell's resonance never drops below 0.1.
        pc = std::clamp(p, -1.0f, 1.0f);
        if (r != Response::Bell && pc < 0.0f) pc *= -0.75f;
        if (r == Response::Bell) pc = std::max(pc, 0.1f);
    } else {
        p = std::clamp(p, 0.0f, 1.0f);
        pc = p;
    }

    const Characteristic c = lookupCharacteristic(frequency, pc);
    float resonanceScale = 1.0f;
    if (shaped) {
        static constexpr float bySlope[] = {0.2125f, 0.425f, 0.6375f, 0.85f};
        resonanceScale = 0.5f * bySlope[std::clamp(static_cast<int>(slope.value()), 0, 3)];
    } else if (r == Response::Notch || r == Response::AllPass) {
        resonanceScale = 0.25f;
    }

    float f = t.freq.lookup(x);
    // Example: at 88.2 kHz a low cut-off's f is about half its 44.1 kHz value, so the correction
    // below about halves cubic.
    float cubic = c.cubic;
    // The same cut-off saturates as it would at 44.1 kHz.
    if (sampleRate_ > 44100.0f)
        cubic = cubic * f / t.freq.lookup(bounded(frequency - log2Of44100, -30.0f, 20.0f));

    float v = c.clipLevel > 1e-6f ? c.clipLevel : 1e-6f;
    float gainC = 1.0f;
    if (r == Response::Bell) {
        // The gain uses the signed p, not pc: p = −0.5 with a 20 dB range gives −10 dB, so gainC ≈
        // 0.316.
        const float g = std::clamp(p, -1.0f, 1.0f) * bellRange.value();
        gainC = std::pow(10.0f, g / 20.0f);
        v *= 0.9f;
    } else if (shaped) {
        const float range = shelfRange.value();
        const float g = std::clamp(p, -1.0f, 1.0f) * range;
        gainC = std::pow(10.0f, g / 20.0f);
        // shift is 10^((g − range)/80): 1 at full boost, and 10^−0.25 ≈ 0.562 at g = 0 with a 20
        // dB range, where LowShelfScaled raises f by about 1.78 and HighShelfScaled lowers it by
        // the same factor.
        const float shift = std::sqrt(std::pow(10.0f, (g - range) / 40.0f));
        if (r == Response::LowShelfScaled) f /= shift;
        if (r == Response::HighShelfScaled) f *= shift;
    }
    f = std::min(f, 0.95f);

    const float limit = t.dampLimit.lookup(f);
    float inputGain;
    float loudness;
    // Above unity drive the input is boosted and the make-up follows the square root: drive 4
    // gives a loudness of (2 − 1)·2.15 + 1 = 3.15 times v; at or below unity the clip level drops
    // instead.
    if (drive > 1.0f) {
        inputGain = drive * gain_;
        loudness = ((std::sqrt(drive) - 1.0f) * 2.15f + 1.0f) * v;
    } else {
        v *= drive;
        inputGain = gain_;
        loudness = v;
    }

    RunCoefficients& out = runs_[run];
    out.freq[lane] = f;
    out.inputGain[lane] = inputGain;
    out.clipLevel[lane] = v;
    out.outputGain[lane] = 1.0f / (loudness * gain_);
    out.cubic[lane] = cubic;
    // Example: a low-pass at peak 0.5 gives resonance 0.5 and d0 = 2·(1 − 0.5^0.25) ≈ 0.318,
    // unless dampLimit(f) is lower.
    const float d0 = std::min(t.damp.lookup(bounded(resonanceScale * c.resonance, 0.0f, 5.0f)), limit);
    out.damping[0][lane] = d0;

    const float k = d0 - f;
    float lw = 1.0f, bw = 0.0f, hw = 0.0f;
    // Low-, high- and band-pass take a single state each; the other responses mix low, band and
    // high by these weights, a notch for example as low plus high.
    switch (r) {
    case Response::LowPass:
        break;
    case Response::HighPass:
        lw = 0.0f, hw = 1.0f;
        break;
    case Response::BandPass:
        lw = 0.0f, bw = 1.0f;
        break;
    case Response::Notch:
        hw = 1.0f;
        break;
    case Response::Bell:
        bw = gainC * k, hw = 1.0f;
        break;
    case Response::LowShelf:
    case Response::LowShelfScaled:
        lw = gainC, bw = k, hw = 1.0f;
        break;
    case Response::HighShelf:
    case Response::HighShelfScaled:
        bw = k, hw = gainC;
        break;
    case Response::AllPass:
        bw = -k, hw = 1.0f;
        break;
    }
    out.lowWeight[lane] = lw;
    out.bandWeight[lane] = bw;
    out.highWeight[lane] = hw;

    // Later stages shape the slope with little resonance of their own.
    const float stagePeak = std::max(p, 0.0f);
    for (int z = 1; z < stageCount_; ++z) {
        const float stageLimit = z == 1 ? t.dampLimit2.lookup(f) : limit;
        // Stage z takes resonance (4 − z)·0.035·peak: at peak 1, stage 1 gets 0.105, which gives a
        // damping of 2·(1 − 0.105^0.25) ≈ 0.86 before the dampLimit2 cap.
        out.damping[z][lane] = std::min(t.damp.lookup((4 - z) * 0.035f * stagePeak), stageLimit);
    }
}

void StateVariableFilter::runKernel(int laneWidth, const float* input, float* output, int count) {
    using namespace svfkernel;
    const Block block{runs_, runLengths.data, count, input, output, low, band, &clipTable_->table()};
    const Response r = response.value();
    const Output o = r == Response::LowPass    ? Output::LowPass
                     : r == Response::HighPass ? Output::HighPass
                     : r == Response::BandPass ? Output::BandPass
                                               : Output::Weighted;
    const bool oversampled = filterOversampling.value() == FilterOversampling::On;

    auto byOutput = [&]<class V, int S, bool Offsets>() {
        // The oversampled kernel takes neither the output kind nor the offsets setting.
        if (oversampled) return filterOversampled<V, S>(block);
        switch (o) {
        case Output::LowPass:
            return filter<V, S, Output::LowPass, Offsets>(block);
        case Output::HighPass:
            return filter<V, S, Output::HighPass, Offsets>(block);
        case Output::BandPass:
            return filter<V, S, Output::BandPass, Offsets>(block);
        case Output::Weighted:
            return filter<V, S, Output::Weighted, Offsets>(block);
        }
    };
    auto byStages = [&]<class V, bool Offsets>() {
        switch (stageCount_) {
        case 1:
            return byOutput.template operator()<V, 1, Offsets>();
        case 2:
            return byOutput.template operator()<V, 2, Offsets>();
        default:
            return byOutput.template operator()<V, 4, Offsets>();
        }
    };
    // The single-lane path keeps the states away from subnormals with tiny offsets; the vector path relies
    // on flush-to-zero alone.
    if (laneWidth == 1)
        byStages.template operator()<Lanes1, true>();
    else
        byStages.template operator()<Lanes4, false>();
}

void StateVariableFilter::process(const float* input, float* output, int count) {
    count = std::min(count, capacity_);
    if (count <= 0) return;
    runKernel(1, input, output, count);
}

void StateVariableFilter::processLanes(int count) {
    count = std::min(count, capacity_);
    if (count <= 0) return;
    // Stereo use, with lanes 2 and 3 idle, takes the paired kernel when there are at least two
    // sections and no oversampling; a single section still runs the four-lane path.
    if (!laneActive[2] && !laneActive[3] && stageCount_ >= 2 &&
        filterOversampling.value() == FilterOversampling::Off) {
        processPaired(count);
        return;
    }
    const float* in[4] = {laneInputs[0], laneInputs[1], laneInputs[2], laneInputs[3]};
    // Lane blocks are 32-byte aligned and padded, so four-sample groups may run past count.
    for (int i = 0; i < count; i += 4) {
        __m128 a = _mm_load_ps(in[0] + i), b = _mm_load_ps(in[1] + i);
        __m128 c = _mm_load_ps(in[2] + i), d = _mm_load_ps(in[3] + i);
        // The transpose turns four samples of four lanes into four frames, each holding one sample
        // of every lane, so each group fills 16 floats.
        _MM_TRANSPOSE4_PS(a, b, c, d);
        float* frame = interleaved_ + 4 * i;
        _mm_store_ps(frame, a);
        _mm_store_ps(frame + 4, b);
        _mm_store_ps(frame + 8, c);
        _mm_store_ps(frame + 12, d);
    }
    runKernel(4, interleaved_, interleaved_, count);
    float* out[4] = {laneOutputs[0]->data, laneOutputs[1]->data, laneOutputs[2]->data, laneOutputs[3]->data};
    for (int i = 0; i < count; i += 4) {
        const float* frame = interleaved_ + 4 * i;
        __m128 a = _mm_load_ps(frame), b = _mm_load_ps(frame + 4);
        __m128 c = _mm_load_ps(frame + 8), d = _mm_load_ps(frame + 12);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        _mm_store_ps(out[0] + i, a);
        _mm_store_ps(out[1] + i, b);
        _mm_store_ps(out[2] + i, c);
        _mm_store_ps(out[3] + i, d);
    }
}

// Left and right alone (the product's stereo filter): two sections of both channels per vector.
void StateVariableFilter::processPaired(int count) {
    const float* left = laneInputs[0];
    const float* right = laneInputs[1];
    // Lane blocks are 32-byte aligned and padded, so four-sample groups may run past count.
    for (int i = 0; i < count; i += 4) {
        const __m128 a = _mm_load_ps(left + i), b = _mm_load_ps(right + i);
        // unpacklo gives L0 R0 L1 R1 and unpackhi gives L2 R2 L3 R3, so the samples run as
        // left-right pairs.
        _mm_store_ps(interleaved_ + 2 * i, _mm_unpacklo_ps(a, b));
        _mm_store_ps(interleaved_ + 2 * i + 4, _mm_unpackhi_ps(a, b));
    }
    using namespace svfkernel;
    const Block block{runs_, runLengths.data,     count, interleaved_, interleaved_, low,
                      band,  &clipTable_->table()};
    const Response r = response.value();
    const auto byOutput = [&]<int S>() {
        switch (r) {
        case Response::LowPass:
            return filterPaired<S, Output::LowPass>(block);
        case Response::HighPass:
            return filterPaired<S, Output::HighPass>(block);
        case Response::BandPass:
            return filterPaired<S, Output::BandPass>(block);
        default:
            return filterPaired<S, Output::Weighted>(block);
        }
    };
    // processLanes calls this only with at least two stages, so every count but 2 takes the
    // four-stage kernel.
    if (stageCount_ == 2)
        byOutput.template operator()<2>();
    else
        byOutput.template operator()<4>();
    float* outLeft = laneOutputs[0]->data;
    float* outRight = laneOutputs[1]->data;
    for (int i = 0; i < count; i += 4) {
        const __m128 lo = _mm_load_ps(interleaved_ + 2 * i), hi = _mm_load_ps(interleaved_ + 2 * i + 4);
        // Left samples sit at the even positions of the pairs and right samples at the odd ones,
        // and these shuffles gather each back.
        _mm_store_ps(outLeft + i, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_store_ps(outRight + i, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}
