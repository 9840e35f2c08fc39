// Response curves, the mapping of MIDI values onto the source's range, smoothing and rendering.
#include "modulation/MidiModSource.h"

#include "modulation/MidiModSourceCache.h"

#include <algorithm>
#include <cmath>

namespace {

// The value spans −1 … 1 but measures its steps against 0.5, so a step of 0.15 already gets the
// shortest automatic smoothing time.
constexpr float kValueStepScale = 0.5f;
constexpr double kPi = 3.14159265358979323846;
// Key 120 is the top of the key-tracking scale, key 60 its middle.
constexpr float kTopKey = 120.0f;

// Every curve maps a magnitude of 0 to 0 and 1 to 1. For Exp, both pieces give about 0.024 at 0.1,
// so the curve is continuous there.
float shapeMagnitude(MidiModSource::ResponseCurve curve, double x) {
    switch (curve) {
    case MidiModSource::ResponseCurve::Linear:
        return static_cast<float>(x);
    case MidiModSource::ResponseCurve::Exp:
        // -32.4 dB at 0.1 rising to 0 dB at 1, continued linearly down to 0.
        if (x <= 0.1) return static_cast<float>(x * 0.23988324);
        return static_cast<float>(std::pow(10.0, (x - 1.0) * 36.0 / 20.0));
    case MidiModSource::ResponseCurve::Log:
        return static_cast<float>(std::log1p(10.0 * x) * 0.417032390832901); // 1 / ln 11
    case MidiModSource::ResponseCurve::Sqr:
        return static_cast<float>(x * x);
    case MidiModSource::ResponseCurve::Sqrt:
        return static_cast<float>(std::sqrt(x));
    case MidiModSource::ResponseCurve::Sine:
        return static_cast<float>((1.0 - std::cos(kPi * x)) * 0.5);
    }
    // This fallback is reached only for a value outside the enumerators; it is shaped linearly.
    return static_cast<float>(x);
}

} // namespace

MidiModSource::MidiModSource(wave::Environment& environment, Cache& cache)
    : wave::Source(environment), value(environment, 0.0f), outputGain(environment, 1.0f), cache_(&cache) {
    value.setRange(-1.0f, 1.0f, kValueStepScale);
    outputGain.parameter.setRange(0.0f, 1.0f);
    // Stateful, so that a reset of the graph reaches zero-on-reset; never idle-relevant (always idle).
    setStateful(true);
    cache.addSource(*this);
    rereadWatchedEntry();
}

MidiModSource::~MidiModSource() {
    if (cache_ != nullptr) cache_->removeSource(*this);
}

// The curve shapes the magnitude and the sign is put back, so Sqr of −0.5 gives −0.25. NaN passes
// through unchanged.
float MidiModSource::shape(ResponseCurve curve, float x) {
    if (std::isnan(x)) return x;
    const float magnitude = shapeMagnitude(curve, std::fabs(static_cast<double>(x)));
    return x < 0.0f ? -magnitude : magnitude;
}

// A controller is watched by its number, but only when it lies below kModWheel. The other inputs
// use the entries from kModWheel onward in enum order. −1 means nothing is watched.
int MidiModSource::watchedEntry() const {
    const int which = static_cast<int>(input.value());
    if (which == static_cast<int>(MidiInput::Controller)) {
        const int number = controllerNumber.value();
        return number >= 0 && number < Cache::kModWheel ? number : -1;
    }
    if (which < 0 || which > static_cast<int>(MidiInput::Controller)) return -1;
    return Cache::kModWheel + which;
}

// For key tracking, the key is divided by 120, so key 60 reads 0.5. The bipolar range subtracts
// the shape of 0.5, so a linear key 90 gives 0.75 − 0.5 = 0.25. The bipolar velocity range maps 0
// … 1 onto −1 … 1, and the negative range onto −1 … 0.
float MidiModSource::targetFor(float newValue) const {
    const ResponseCurve curve = responseCurve.value();
    switch (input.value()) {
    case MidiInput::PitchBend:
        return shape(curve, 2.0f * newValue);
    case MidiInput::Velocity: {
        const float w = shape(curve, newValue);
        if (range.value() == Range::Bipolar) return 2.0f * w - 1.0f;
        if (range.value() == Range::Negative) return w - 1.0f;
        return w;
    }
    case MidiInput::KeyTrack: {
        const float w = shape(curve, newValue / kTopKey);
        if (range.value() == Range::Bipolar) return w - shape(curve, 0.5f);
        if (range.value() == Range::Negative) return w - 1.0f;
        return w;
    }
    default:
        return shape(curve, newValue);
    }
}

// Only the watched entry counts, and any message for it lifts the reset's zero. Continuous inputs
// glide with the automatic time. Velocity and key tracking either wait in pending_ when the cache
// handles keys at the note, or glide over noteSmoothingMs.
void MidiModSource::valueChanged(int entry, float newValue) {
    if (entry < 0 || entry != watchedEntry()) return;
    zeroed_ = false;
    const float target = targetFor(newValue);
    const MidiInput which = input.value();
    if (which != MidiInput::Velocity && which != MidiInput::KeyTrack) {
        value.setValue(target);
        return;
    }
    if (cache_ != nullptr && cache_->keyHandlingMode == KeyHandlingMode::AtNote) {
        pending_ = target;
        hasPending_ = true;
        return;
    }
    value.setValue(target, noteSmoothingMs);
}

// Each pending value is applied at most once.
void MidiModSource::applyPendingValue() {
    if (!hasPending_) return;
    hasPending_ = false;
    value.setValue(pending_, noteSmoothingMs);
}

// While zeroed, a property change does not bring back the old cached value; only a new message for
// the watched entry does.
void MidiModSource::rereadWatchedEntry() {
    if (zeroed_ || cache_ == nullptr) return;
    const int entry = watchedEntry();
    if (entry >= 0) valueChanged(entry, cache_->value(entry));
}

void MidiModSource::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    // Whatever selects or shapes the value takes effect at once, not only at the next MIDI message.
    if (property == &input || property == &controllerNumber || property == &responseCurve ||
        property == &range)
        rereadWatchedEntry();
}

// For velocity in the negative or bipolar range, this undoes the range mapping: (w − 1) + 1 and
// ((2w − 1) + 1)/2 both give back w, and the magnitude is shown.
float MidiModSource::displayValue() const {
    float shown = value.currentValue();
    if (input.value() == MidiInput::Velocity && !zeroed_ && range.value() != Range::Positive) {
        shown += 1.0f;
        if (range.value() == Range::Bipolar) shown *= 0.5f;
    }
    return std::fabs(shown);
}

// Only velocity, aftertouch and key tracking return to zero, with a jump of time 0, and only when
// zeroOnReset is set.
void MidiModSource::reset() {
    if (!zeroOnReset.value()) return;
    const MidiInput which = input.value();
    if (which != MidiInput::Velocity && which != MidiInput::Aftertouch && which != MidiInput::KeyTrack)
        return;
    value.setValue(0.0f, 0.0f);
    // A glide already heading for 0 is not a change to setValue; re-setting the range ends it.
    if (value.isRamping()) value.setRange(value.minimum(), value.maximum(), value.stepScale());
    zeroed_ = true;
}

// The output is the shaped value times the gain. A null block means the source's own block is
// used, and count is limited to the smallest of the three blocks.
void MidiModSource::produce(wave::BasicBlock<float>* block, int count, int) {
    const wave::BasicBlock<float>* shaped = value.render(count);
    const wave::BasicBlock<float>* gain = outputGain.parameter.render(count);
    // Full gain is the usual case: hand out the value's block itself.
    if (gain->isConstant() && gain->data[0] == 1.0f) {
        currentBlock = shaped;
        return;
    }
    if (block == nullptr) block = ownBlock.get();
    count = std::clamp(count, 0, std::min({block->count, shaped->count, gain->count}));
    float* out = block->data;
    if (gain->isConstant()) {
        const float g = gain->data[0];
        for (int i = 0; i < count; ++i)
            out[i] = shaped->data[i] * g;
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = shaped->data[i] * gain->data[i];
    }
    // The result is constant only when both inputs are.
    block->flags = shaped->isConstant() && gain->isConstant() ? wave::BasicBlock<float>::Constant : 0;
    currentBlock = block;
}
