// EnvelopeFollower: level in dB above −60, one-pole smoothing with a 90 % step response after the attack or
// release time, and the output gain.
#include "modulation/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float tolerance = 1.1920929e-7f;
constexpr double ln10 = 2.302585092994046;
constexpr float shortestTime = 0.0005f;
constexpr float longestTime = 10.0f;
// The loudest finite float is about +770 dB; clamping there keeps an infinite sample from sticking.
constexpr float loudest = 60.0f + 770.64f;
constexpr float decibelsPerNeper = 8.6858896f; // 20 / ln 10: logf is the fastest logarithm at hand

float sanitize(float value, float low, float high, float fallback) {
    if (value >= low) return value <= high ? value : high;
    return value < low ? low : fallback;
}

// The level of one sample in dB above −60, never below 0.
float shiftedLevel(float x) {
    const float magnitude = std::fabs(x);
    // −60 dB and below read as 0 without a logarithm; NaN fails the comparison and reads as silence too.
    if (!(magnitude > 0.001f)) return 0.0f;
    return std::min(decibelsPerNeper * std::log(magnitude) + 60.0f, loudest);
}

} // namespace

float EnvelopeFollower::Coefficient::forLength(float samples) {
    if (!(std::fabs(samples - length) <= tolerance)) {
        length = samples;
        // expm1 in double: for long times the coefficient is tiny, and 1 − exp in float would lose most of
        // it.
        value = static_cast<float>(-std::expm1(-ln10 / static_cast<double>(samples)));
    }
    return value;
}

EnvelopeFollower::EnvelopeFollower(wave::Environment& owner, wave::Producer* source)
    : wave::Filter(owner, source), attackTime(owner, shortestTime), releaseTime(owner, 0.1f),
      outputGain(owner, 1.0f) {
    attackTime.parameter.setRange(shortestTime, longestTime);
    releaseTime.parameter.setRange(shortestTime, longestTime);
    outputGain.parameter.setRange(-2.0f, 2.0f);
}

void EnvelopeFollower::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                               int) {
    count = std::min(count, out->count);
    const wave::BasicBlock<float>* attack = attackTime.parameter.pull(count);
    const wave::BasicBlock<float>* release = releaseTime.parameter.pull(count);
    const wave::BasicBlock<float>* gain = outputGain.parameter.pull(count);
    const float rate = environment->sampleRate >= 1.0f ? environment->sampleRate : 1.0f; // NaN too
    const int as = attack->isConstant() ? 0 : 1;
    const int rs = release->isConstant() ? 0 : 1;
    const int xs = in->isConstant() ? 0 : 1;
    const float constantLevel = shiftedLevel(in->data[0]);
    // A NaN time reads as the shortest, so the follower keeps moving and recovers with the input.
    auto samples = [rate](const wave::BasicBlock<float>* time, int i) {
        return sanitize(time->data[i], shortestTime, longestTime, shortestTime) * rate;
    };

    float level = level_;
    float* y = out->data;
    for (int i = 0; i < count; ++i) {
        const float u = xs == 0 ? constantLevel : shiftedLevel(in->data[i]);
        const float difference = u - level;
        const float a = difference > 0.0f ? attack_.forLength(samples(attack, i * as))
                                          : release_.forLength(samples(release, i * rs));
        level += a * difference;
        y[i] = level * (1.0f / 60.0f);
    }
    level_ = level;
    out->flags = 0;

    if (gain->isConstant()) {
        const float g = sanitize(gain->data[0], -2.0f, 2.0f, 0.0f);
        if (g != 1.0f)
            for (int i = 0; i < count; ++i)
                y[i] *= g;
    } else {
        for (int i = 0; i < count; ++i)
            y[i] *= sanitize(gain->data[i], -2.0f, 2.0f, 0.0f);
    }
}
