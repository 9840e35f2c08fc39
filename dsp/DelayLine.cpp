// DelayLine: the glide of the delay time, the choice between the whole-sample copy and the per-sample
// reads, and the interpolated, all-pass and cross-fading reads.
#include "dsp/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

DelayLine::DelayLine(wave::Environment& owner, wave::Producer* source)
    : DelayLineBase(owner, source), delayTime(owner, 0.0f),
      delayInterpretation(this, DelayInterpretation::Milliseconds), readType(this, ReadType::Interpolated),
      smoothingEnabled(this, true), glideFrequency(this, defaultGlideFrequency) {
    // Stateful, so that the environment's resets and sample-rate changes reach reset.
    setStateful(true);
    reset();
}

void DelayLine::setMaximumDelay(float ms) {
    maximumDelayMs = ms > 0.0f ? ms : 0.0f;
    reset();
}

void DelayLine::reset() {
    resizeRing();
    targetValue_ = std::numeric_limits<float>::quiet_NaN(); // the rate, range or unit may have changed
    const bool inSamples = delayInterpretation.value() == DelayInterpretation::Samples;
    delayTime.setRange(0.0f, inSamples ? static_cast<float>(maximumDelaySamples()) : maximumDelayMs);
    updateSmoothing();
    resetFades();
    clearRing();
    allPassOutput_ = 0.0f;
}

double DelayLine::coefficient() const {
    double ratio = static_cast<double>(glideFrequency.value()) / environment->sampleRate;
    ratio = ratio > 0.0 ? std::min(ratio, 1.0) : 0.0;
    // Above g ≈ 0.83 the recurrence is unstable; only glide frequencies of several kHz get there, and
    // computeDelays restarts a glide that has left the finite numbers.
    return std::min(2.0 * std::sin(std::numbers::pi * ratio), 0.95);
}

void DelayLine::updateSmoothing() {
    glide_.coefficient = coefficient();
    glide_.restart = true;
    for (DelayLine* line : linkedLines) {
        line->glide_.coefficient = glide_.coefficient;
        line->glide_.restart = true;
    }
}

void DelayLine::resetFades() {
    fade_ = Fade{};
    for (DelayLine* line : linkedLines)
        line->fade_ = Fade{};
}

void DelayLine::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &delayInterpretation)
        reset();
    else if (property == &readType) {
        if (readType.value() == ReadType::FadeCurved) resetFades();
    } else if (property == &smoothingEnabled || property == &glideFrequency)
        updateSmoothing(); // a glide switched back on starts where the delay is, not where it was left
}

double DelayLine::samplesOf(float value) const {
    double samples = value;
    if (delayInterpretation.value() == DelayInterpretation::Milliseconds)
        samples = samples * environment->sampleRate / 1000.0;
    if (!(samples > 0.0)) return 0.0; // also NaN
    return std::min(samples, static_cast<double>(maximumDelaySamples()));
}

int DelayLine::targetOf(float value) const {
    const double samples = samplesOf(value);
    const bool inSamples = delayInterpretation.value() == DelayInterpretation::Samples;
    return static_cast<int>(inSamples ? samples + 0.5 : samples); // truncation is floor here: samples ≥ 0
}

void DelayLine::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                        int mode) {
    // After a gap, a reset or a parameter jump the delay jumps to its target instead of gliding there.
    const bool gap = environment->currentTime != continuationTime;
    if (gap || continuationTime <= environment->discontinuityTime) {
        glide_.restart = true;
        fade_.running = false;
        if (gap) allPassOutput_ = 0.0f; // the ring it followed is about to be cleared
    }
    DelayLineBase::process(in, out, count, mode);
}

void DelayLine::readDelayed(wave::BasicBlock<float>* out, int count, int) {
    const wave::BasicBlock<float>* time = delayTime.pull(count);
    // The time mostly holds still: its whole-sample target is worked out again only when it moves.
    if (!(time->data[0] == targetValue_ && environment->sampleRate == targetRate_)) {
        targetValue_ = time->data[0];
        targetRate_ = environment->sampleRate;
        target_ = targetOf(targetValue_);
    }
    const int first = target_;
    const ReadType type = readType.value();
    if (type == ReadType::FadeLinear) {
        readFade(first, false, out, count);
        return;
    }
    const bool moving = !time->isConstant() ||
                        (smoothingEnabled.value() && !glide_.restart &&
                         std::fabs(glide_.position - first) >= settledDistance) ||
                        (type == ReadType::FadeCurved && fade_.running);
    if (!moving) {
        readWhole(first, out, count);
        return;
    }
    computeDelays(time, count);
    switch (type) {
    case ReadType::FadeCurved:
        readFade(static_cast<int>(delayValues.data[0]), true, out, count);
        return;
    case ReadType::AllPassInterpolated:
        readAllPass(out->data, count);
        break;
    default:
        delay.readInterpolated(delayValues.data, out->data, count);
        break;
    }
    out->flags = 0;
}

void DelayLine::computeDelays(const wave::BasicBlock<float>* time, int count) {
    float* delays = delayValues.data;
    const float* x = time->data;
    const bool constant = time->isConstant();
    if (!smoothingEnabled.value()) {
        if (constant)
            std::fill(delays, delays + count, static_cast<float>(samplesOf(x[0])));
        else
            for (int i = 0; i < count; ++i)
                delays[i] = static_cast<float>(samplesOf(x[i]));
        return;
    }
    double e = glide_.position;
    double v = glide_.velocity;
    if (glide_.restart) {
        e = targetOf(x[0]);
        v = 0.0;
        glide_.restart = false;
    }
    const double g = glide_.coefficient;
    const double longest = maximumDelaySamples();
    // v + g·(t − d·v − e_new) with e_new = e + g·v, regrouped so that e and v both follow from the old pair:
    // the two updates run side by side and the per-sample dependency chain is about half as long.
    const double keep = 1.0 - g * damping - g * g;
    const auto step = [&](double target) {
        const double next = e + g * v;
        v = keep * v + g * (target - e);
        e = next;
        return static_cast<float>(e > 0.0 ? std::min(e, longest) : 0.0);
    };
    if (constant) {
        const double target = targetOf(x[0]);
        for (int i = 0; i < count; ++i)
            delays[i] = step(target);
    } else {
        for (int i = 0; i < count; ++i)
            delays[i] = step(targetOf(x[i]));
    }
    glide_.position = e;
    glide_.velocity = v;
    if (!std::isfinite(e) || !std::isfinite(v)) glide_.restart = true;
}

void DelayLine::readWhole(int tap, wave::BasicBlock<float>* out, int count) {
    float last = 0.0f;
    if (tap == 0) {
        currentBlock = written_; // exactly the input: no copy needed
        if (count > 0) last = written_->data[written_->isConstant() ? 0 : count - 1];
    } else {
        delay.read(tap, out->data, count);
        out->flags = 0;
        if (count > 0) last = out->data[count - 1];
    }
    // The other reads continue from what was heard when the delay moves again: at a whole-sample delay the
    // all-pass is a plain delay whose last output is this sample.
    allPassOutput_ = std::isfinite(last) ? last : 0.0f;
    if (!fade_.running) {
        fade_.current = tap;
        fade_.started = true;
    }
}

void DelayLine::readAllPass(float* out, int count) {
    const float* ring = delay.ring.data;
    if (ring == nullptr || delay.size <= count + 1) {
        std::fill(out, out + count, 0.0f);
        allPassOutput_ = 0.0f;
        return;
    }
    // The fraction stays in [0.618, 1.618), where the coefficient |a| ≤ 0.24 keeps the filter far from its
    // pole; the shortest delay is therefore 0.618 samples. The oldest sample read stays inside the ring.
    constexpr float lowest = 0.618f;
    const float highest = std::max(
        std::min(static_cast<float>(maximumDelaySamples()), static_cast<float>(delay.size - count - 1)),
        lowest);
    const float* delays = delayValues.data;
    const int mask = delay.mask;
    const int base = delay.writePosition - count;
    float y = allPassOutput_;
    for (int i = 0; i < count; ++i) {
        float d = std::min(delays[i], highest);
        if (!(d >= lowest)) d = lowest;
        int whole = static_cast<int>(d);
        float fraction = d - static_cast<float>(whole);
        if (fraction < lowest) {
            --whole;
            fraction += 1.0f;
        }
        const float a = (1.0f - fraction) / (1.0f + fraction);
        const int newer = (base + i - whole) & mask;
        y = (ring[newer] - y) * a + ring[(newer - 1) & mask];
        out[i] = y;
        if (!std::isfinite(y)) y = 0.0f; // one bad input sample must not silence the line for good
    }
    allPassOutput_ = y;
}

void DelayLine::readFade(int target, bool curved, wave::BasicBlock<float>* out, int count) {
    Fade& f = fade_;
    if (!f.started) {
        f.current = target;
        f.started = true;
    } else if (!f.running && (curved || target != f.current)) {
        // The curved fade starts even towards the same tap: while it runs, newer targets wait.
        f.old = f.current;
        f.current = target;
        f.position = 0;
        f.length = std::max(1, samplesFor(curved ? curvedFadeMs : linearFadeMs, environment->sampleRate));
        f.running = true;
    }
    if (!f.running) {
        readWhole(f.current, out, count);
        return;
    }
    float* y = out->data;
    delay.read(f.current, y, count);
    out->flags = 0;
    const int faded = std::min(count, f.length - f.position);
    if (f.old != f.current) {
        float* old = delay.scratch.data;
        delay.read(f.old, old, count);
        const double length = f.length;
        if (curved) {
            // w = 10^(−1.8·k/L) down to B = 1 − k/L = 0.1, then a straight line to 0 (they meet there).
            const double ratio = std::pow(10.0, -1.8 / length);
            double w = std::pow(10.0, -1.8 * f.position / length);
            for (int i = 0; i < faded; ++i, w *= ratio) {
                const double b = 1.0 - (f.position + i) / length;
                const float weight = static_cast<float>(b > 0.1 ? w : 0.23988324 * b);
                y[i] = (1.0f - weight) * y[i] + weight * old[i];
            }
        } else {
            for (int i = 0; i < faded; ++i) {
                const float weight = static_cast<float>((f.position + i) / length);
                y[i] = old[i] * (1.0f - weight) + y[i] * weight;
            }
        }
    }
    f.position += faded;
    if (f.position >= f.length) f.running = false;
}
