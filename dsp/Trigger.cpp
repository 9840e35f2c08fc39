// Trigger: hold time in samples, the threshold domains and the per-sample on/off detection.
#include "dsp/Trigger.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr float tolerance = 1.1920929e-7f;

} // namespace

Trigger::Trigger(wave::Environment& owner)
    : wave::Output(owner), holdTime(this, 0.0f), enabled(this, true), threshold(owner, 0.9f),
      gainChangeDomain(this, GainChangeDomain::LinearGain),
      evaluatedFrame_(static_cast<int>(static_cast<unsigned>(owner.frameCounter) - 1u)) {
    threshold.setRange(0.0f, 1.0f);
    events_.reserve(eventCapacity);
    holdTime.assign(15.0f);
}

void Trigger::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &holdTime) {
        holdRate_ = 0.0f; // recomputed on the next use
    } else if (property == &gainChangeDomain) {
        if (gainChangeDomain.value() == GainChangeDomain::Decibels)
            threshold.setRange(-180.0f, 0.0f);
        else
            threshold.setRange(0.0f, 1.0f);
    }
}

int Trigger::holdSamples() {
    const float rate = environment->sampleRate;
    if (rate != holdRate_) {
        holdRate_ = rate;
        // In double and bounded, so an infinite hold cannot overflow the conversion.
        const double samples = std::floor(static_cast<double>(rate) * 0.001 * holdTime.value());
        holdSamples_ = samples >= 2.0 ? static_cast<int>(std::min(samples, 1.0e9)) : 1;
    }
    return holdSamples_;
}

void Trigger::reset() {
    triggered_ = false;
    belowCount_ = 0;
}

namespace {

// First index in [from, count) whose magnitude is above `on`, or count. NaN is never above.
int firstAbove(const float* x, int from, int count, float on) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 limit = _mm_set1_ps(on);
    int i = from;
    // Sixteen samples per test while nothing is near the threshold, four once something is.
    for (; i + 16 <= count; i += 16) {
        auto above = [&](int at) { return _mm_cmpgt_ps(_mm_and_ps(_mm_loadu_ps(x + at), magnitude), limit); };
        const __m128 any = _mm_or_ps(_mm_or_ps(above(i), above(i + 4)), _mm_or_ps(above(i + 8), above(i + 12)));
        if (_mm_movemask_ps(any) != 0) break;
    }
    for (; i + 4 <= count; i += 4) {
        const int above = _mm_movemask_ps(_mm_cmpgt_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), limit));
        if (above != 0) return i + std::countr_zero(static_cast<unsigned>(above));
    }
    for (; i < count; ++i)
        if (std::fabs(x[i]) > on) return i;
    return count;
}

// First index in [from, count) whose magnitude is not at or above `off` (NaN included), or count.
int firstBelow(const float* x, int from, int count, float off) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 limit = _mm_set1_ps(off);
    int i = from;
    // Sixteen samples per test while the level stays up, four once one of them falls.
    for (; i + 16 <= count; i += 16) {
        auto atOrAbove = [&](int at) {
            return _mm_cmpge_ps(_mm_and_ps(_mm_loadu_ps(x + at), magnitude), limit);
        };
        const __m128 all = _mm_and_ps(_mm_and_ps(atOrAbove(i), atOrAbove(i + 4)),
                                      _mm_and_ps(atOrAbove(i + 8), atOrAbove(i + 12)));
        if (_mm_movemask_ps(all) != 0xF) break;
    }
    for (; i + 4 <= count; i += 4) {
        const int atOrAbove = _mm_movemask_ps(_mm_cmpge_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), limit));
        if (atOrAbove != 0xF) return i + std::countr_zero(static_cast<unsigned>(~atOrAbove & 0xF));
    }
    for (; i < count; ++i)
        if (!(std::fabs(x[i]) >= off)) return i;
    return count;
}

// Last index in [from, count) whose magnitude is at or above `off` (NaN is not), or from − 1.
int lastAtOrAbove(const float* x, int from, int count, float off) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 limit = _mm_set1_ps(off);
    int i = count;
    for (; i - 4 >= from; i -= 4) {
        const int atOrAbove = _mm_movemask_ps(_mm_cmpge_ps(_mm_and_ps(_mm_loadu_ps(x + i - 4), magnitude), limit));
        if (atOrAbove != 0) return i - 4 + 31 - std::countl_zero(static_cast<unsigned>(atOrAbove));
    }
    for (--i; i >= from; --i)
        if (std::fabs(x[i]) >= off) return i;
    return from - 1;
}

} // namespace

// The per-sample rule of evaluate for a varying level against a steady threshold, jumping from one change of
// state to the next: most blocks hold no event at all.
void Trigger::scan(const float* level, int count, float on, float off, int hold) {
    int i = 0;
    while (i < count) {
        if (!triggered_) {
            i = firstAbove(level, i, count, on);
            if (i == count) return;
            triggered_ = true;
            belowCount_ = 0;
            events_.push_back({EventType::On, i});
            ++i;
            continue;
        }
        if (belowCount_ + (count - i) <= hold) {
            // No stretch below the release level can outlast the hold in what is left: only the samples
            // below it at the end count on.
            const int last = lastAtOrAbove(level, i, count, off);
            belowCount_ = last >= i ? count - 1 - last : belowCount_ + (count - i);
            return;
        }
        const int below = firstBelow(level, i, count, off);
        if (below > i) belowCount_ = 0;
        i = below;
        // A stretch below the release level: counted sample by sample up to the hold.
        while (i < count && !(std::fabs(level[i]) >= off)) {
            if (++belowCount_ > hold) {
                triggered_ = false;
                belowCount_ = 0;
                events_.push_back({EventType::Off, i});
                break;
            }
            ++i;
        }
        if (!triggered_) ++i;
    }
}

void Trigger::evaluate(int count) {
    const int frame = environment->frameCounter;
    if (evaluatedFrame_ == frame) return;
    evaluatedFrame_ = frame;
    const wave::BasicBlock<float>* in = input != nullptr ? wave::pullBlock(*input, count) : nullptr;
    events_.clear();
    if (in == nullptr || !enabled.value()) return;
    count = std::clamp(count, 0, std::min(in->count, eventCapacity));

    const wave::BasicBlock<float>* t = threshold.pull(count);
    const bool decibels = gainChangeDomain.value() == GainChangeDomain::Decibels;
    auto linear = [decibels](float v) { return decibels ? std::pow(10.0f, v * 0.05f) : v; };
    const bool constantThreshold = t->isConstant();
    const float fixedThreshold = linear(t->data[0]);
    const float* level = in->data;
    const int step = in->isConstant() ? 0 : 1;
    const int hold = holdSamples();

    if (constantThreshold && step == 1) {
        scan(level, count, fixedThreshold + tolerance, 0.5f * fixedThreshold + tolerance, hold);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The level is a magnitude; taking it here also lets a raw signal drive the trigger.
        const float x = std::fabs(level[i * step]);
        const float limit = constantThreshold ? fixedThreshold : linear(t->data[i]);
        if (!triggered_) {
            if (x > limit + tolerance) {
                triggered_ = true;
                belowCount_ = 0;
                events_.push_back({EventType::On, i});
            }
        } else if (x >= 0.5f * limit + tolerance) {
            belowCount_ = 0;
        } else if (++belowCount_ > hold) {
            // A NaN level counts as below, so it ends a trigger instead of holding it forever.
            triggered_ = false;
            belowCount_ = 0;
            events_.push_back({EventType::Off, i});
        }
    }
}
