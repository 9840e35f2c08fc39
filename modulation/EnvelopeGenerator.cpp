// EnvelopeGenerator: stage shapes, reading the inputs at update points, trigger handling and the
// per-sample stage machine.
#include "modulation/EnvelopeGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float tolerance = 1.1920929e-7f;
// A stage ends once its position reaches this.
constexpr double stageEnd = 0.9999999;
// About 64 samples of 44.1 kHz, in seconds: the update interval of EveryShortestAttack.
constexpr float shortestAttack = 0.0014512471f;

// One row per curve setting: key is the setting and c the five coefficients that Curve evaluates
// at that key; forValue needs the rows sorted by rising key.
struct CurveRow {
    float key;
    std::array<float, 5> c;
};
constexpr CurveRow curveRows[] = {
    {-1.0f, {0.3f, 0.4f, 0.3f, 0.0f, 0.0f}},        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
    {0.2f, {-3.0f, 10.0f, -12.625f, 6.625f, 0.0f}}, {0.5f, {0.0f, 0.0f, 0.0f, -1.0f, 2.0f}},
    {0.6f, {-0.525f, 1.45f, -0.825f, -1.6f, 2.5f}}, {1.0f, {0.3f, -1.9f, 4.9f, -6.3f, 4.0f}},
};

// Rounds up to a multiple of 4: 0 stays 0, 1 to 4 give 4, 5 gives 8; delay and attack lengths go
// through it, matching the groups of 4 samples that events and the hold act on.
int roundUp4(int n) {
    return (n + 3) & ~3;
}

// Whole samples of a time, bounded so that counters never overflow.
int samplesFor(double seconds, double rate) {
    const double samples = seconds * rate;
    // Under one sample counts as none, and NaN fails the comparison and gives 0 too; the cap of
    // 2^28 samples (about 6087 s at 44.1 kHz) lies far above the 100 s input maximum and keeps
    // later sums such as roundUp4 inside int.
    return samples >= 1.0 ? static_cast<int>(std::min(samples, 268435456.0)) : 0;
}

// Into [low, high]; NaN keeps the fallback, so a bad input holds the last clean value until it recovers.
float sanitize(float value, float low, float high, float fallback) {
    // Example: sanitize(150, 0, 100, 5) gives 100, sanitize(-3, 0, 100, 5) gives 0 and
    // sanitize(NaN, 0, 100, 5) gives 5.
    if (value >= low) return value <= high ? value : high;
    return value < low ? low : fallback;
}

} // namespace

// Settings at or below the first key, and NaN, take the first row; those at or above the last key
// take the last row; between them each coefficient is interpolated linearly. Example: 0.3 lies
// between keys 0.2 and 0.5, so f = 1/3 and c[0] = -3 + (0 - -3) / 3 = -2.
EnvelopeGenerator::Curve EnvelopeGenerator::Curve::forValue(float value) {
    constexpr int last = static_cast<int>(std::size(curveRows)) - 1;
    Curve curve;
    if (!(value > curveRows[0].key)) {
        curve.c = curveRows[0].c;
    } else if (value >= curveRows[last].key) {
        curve.c = curveRows[last].c;
    } else {
        int k = 0;
        // The loop cannot run past the last row, because here value lies below that row's key.
        while (value >= curveRows[k + 1].key)
            ++k;
        const CurveRow& a = curveRows[k];
        const CurveRow& b = curveRows[k + 1];
        const float f = (value - a.key) / (b.key - a.key);
        for (std::size_t i = 0; i < curve.c.size(); ++i)
            curve.c[i] = a.c[i] + (b.c[i] - a.c[i]) * f;
    }
    return curve;
}

float EnvelopeGenerator::Curve::risingValue(float decayValue) {
    if (decayValue >= 0.0f && decayValue <= 0.6f) return decayValue / 3.0f;
    if (decayValue > 0.6f && decayValue <= 1.0f) return (decayValue - 0.6f) * 2.0f + 0.2f;
    return decayValue;
}

// Bisects the position until the interval is under 0.001 wide, which takes 10 halvings, and
// answers its midpoint; this needs the curve to rise over 0..1. Zero, negatives and NaN give 0,
// and 1 or more gives 1.
float EnvelopeGenerator::Curve::positionOf(float y) const {
    if (!(y > 0.0f)) return 0.0f;
    if (y >= 1.0f) return 1.0f;
    float low = 0.0f, high = 1.0f;
    while (high - low > 0.001f) {
        const float middle = 0.5f * (low + high);
        if ((*this)(middle) < y)
            low = middle;
        else
            high = middle;
    }
    return 0.5f * (low + high);
}

EnvelopeGenerator::EnvelopeGenerator(wave::Environment& owner)
    : wave::Source(owner), holdTime(owner, 0.0f), delayTime(owner, 0.0f), attackTime(owner, 0.00145f),
      attackCurve(owner, 0.2f), decayTime(owner, 0.00145f), decayCurve(owner, 0.6f),
      sustainLevel(owner, 1.0f), releaseTime(owner, 0.00145f), releaseCurve(owner, 0.6f),
      outputGain(owner, 1.0f), retriggerMode(this, RetriggerMode::FromCurrentOutput),
      range(this, Range::Unipolar), updateMode(this, UpdateMode::Every64Samples),
      trigger(owner), buses_{&holdTime,   &delayTime,    &attackTime,  &attackCurve, &decayTime,
                             &decayCurve, &sustainLevel, &releaseTime, &releaseCurve} {
    holdTime.parameter.setRange(0.0f, 100.0f);
    delayTime.parameter.setRange(0.0f, 100.0f);
    for (FloatParameterBus* time : {&attackTime, &decayTime, &releaseTime})
        time->parameter.setRange(0.00145f, 100.0f);
    for (FloatParameterBus* curve : {&attackCurve, &decayCurve, &releaseCurve})
        curve->parameter.setRange(-1.0f, 1.0f);
    sustainLevel.parameter.setRange(0.0f, 1.0f);
    outputGain.parameter.setRange(-2.0f, 2.0f);
    // Lengths, rates and shapes come from the initial settings before any input has been read, and
    // reset() then leaves the envelope idle with the first produce forced to read the inputs.
    applySettings(settings_);
    setStateful(true);
    reset();
}

// Only the update mode matters here; the countdown is cut to the new interval, so a shorter
// interval takes effect at once instead of after the rest of the old wait.
void EnvelopeGenerator::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &updateMode) {
        computeInterval();
        untilUpdate_ = std::min(untilUpdate_, updateInterval_);
    }
}

void EnvelopeGenerator::computeInterval() {
    if (updateMode.value() == UpdateMode::Every64Samples) {
        updateInterval_ = 64;
        return;
    }
    // In single precision on purpose: 44.1 kHz gives exactly the 64 samples of the shortest attack.
    const float samples = environment->sampleRate * shortestAttack;
    // Otherwise the interval is the shortest attack in samples, cut down to a multiple of 4, at
    // least 4 and capped near 1e6; NaN or a tiny rate gives 4. Example: 48 kHz gives 69.66
    // samples, so 68.
    updateInterval_ = samples >= 4.0f ? static_cast<int>(std::min(samples, 1.0e6f)) & ~3 : 4;
}

// The trigger input drives the envelope unless mode is Midi, in which case midiTrigger and
// midiRelease do; either way a running envelope and a pending start are dropped.
void EnvelopeGenerator::setTriggering(Triggering mode) {
    trigger.enabled.assign(mode != Triggering::Midi);
    trigger.reset();
    returnToIdle();
}

void EnvelopeGenerator::midiTrigger() {
    // The start waits for the next produce, which begins the envelope at sample 0 of that block.
    pending_ = true;
}

void EnvelopeGenerator::midiRelease() {
    // A release also cancels a start that has not happened yet, and forceUpdate_ makes the next
    // produce read the inputs.
    pending_ = false;
    gateOff();
    forceUpdate_ = true;
}

// Idle looks like the end of a release (position 1, output 0), so render simply fills y_ -
// offset().
void EnvelopeGenerator::returnToIdle() {
    state_ = ActiveState::Idle;
    stage_ = Stage::Release;
    releasePosition_ = 1.0;
    gate_ = false;
    pending_ = false;
    y_ = 0.0f;
}

bool EnvelopeGenerator::isIdle() {
    // A pending start counts as busy, so an envelope about to start is not reported idle.
    return state_ != ActiveState::Running && !pending_;
}

void EnvelopeGenerator::reset() {
    returnToIdle();
    trigger.reset();
    // Matches the idle output: y_ is 0, less the offset.
    lastOutput_ = -offset();
    reportedGate_ = false;
    // The largest count lets the first gate change be recorded at once.
    sinceReport_ = std::numeric_limits<std::int32_t>::max();
    computeInterval();
    // untilUpdate_ at 0 together with forceUpdate_ makes the first produce read the inputs at
    // sample 0.
    untilUpdate_ = 0;
    forceUpdate_ = true;
}

void EnvelopeGenerator::sampleRateReset() {
    // Positions are fractions of their stage, so a running envelope carries on at the new rate.
    computeInterval();
    untilUpdate_ = std::min(untilUpdate_, updateInterval_);
    forceUpdate_ = true;
}

void EnvelopeGenerator::readInputs(int position) {
    Settings next = settings_;
    // One field after the other in the order of buses_, so the settings can stay in registers.
    const auto read = [&](std::size_t k, float& field) {
        const wave::BasicBlock<float>* block = blocks_[k];
        // An input with no block keeps its previous value.
        if (block == nullptr) return;
        const FloatParameter& input = buses_[k]->parameter;
        // Each value is clamped to its parameter's range; a NaN keeps the previous value.
        field = sanitize(block->data[block->isConstant() ? 0 : position], input.minimum(), input.maximum(), field);
    };
    read(0, next.hold);
    read(1, next.delay);
    read(2, next.attack);
    read(3, next.attackCurve);
    read(4, next.decay);
    read(5, next.decayCurve);
    read(6, next.sustain);
    read(7, next.release);
    read(8, next.releaseCurve);
    // Settings that hold still (an idle EG's, mostly) change nothing when applied again.
    const Settings& now = settings_;
    // The first read always applies, and so does any change of sample rate, because every length
    // depends on it.
    if (settingsRead_ && environment->sampleRate == settingsRate_ && next.hold == now.hold &&
        next.delay == now.delay && next.attack == now.attack && next.attackCurve == now.attackCurve &&
        next.decay == now.decay && next.decayCurve == now.decayCurve && next.sustain == now.sustain &&
        next.release == now.release && next.releaseCurve == now.releaseCurve)
        return;
    applySettings(next);
}

void EnvelopeGenerator::applySettings(const Settings& next) {
    const double sampleRate = environment->sampleRate;
    const double rate = sampleRate >= 1.0 ? sampleRate : 1.0; // NaN too
    const bool first = !settingsRead_;
    const bool running = state_ == ActiveState::Running;
    settingsRead_ = true;
    settingsRate_ = environment->sampleRate;

    const int delaySamples = roundUp4(samplesFor(next.delay, rate));
    // A running delay is only ever shortened: a longer delay applies from the next trigger.
    if (running && stage_ == Stage::Delay) delayRemaining_ = std::min(delayRemaining_, delaySamples);
    delaySamples_ = delaySamples;

    // Example: an attack of 0.01 s at 44.1 kHz is 441 samples, rounded up to 444.
    const int attackSamples = roundUp4(samplesFor(next.attack, rate));
    if (first || attackSamples != attackSamples_) {
        attackSamples_ = attackSamples;
        if (running && stage_ == Stage::Delay) {
            attackRemaining_ = attackSamples;
            attackRate_ = attackSamples > 0 ? 1.0 / attackSamples : 1.0;
        } else if (running && stage_ == Stage::Attack) {
            // The attack keeps its position and covers the rest at the new speed.
            const double rest = 1.0 - attackPosition_;
            // Example: at position 0.5 with a new length of 1000 samples, 500 samples remain and
            // the rate becomes 0.5 / 500 = 0.001 per sample.
            attackRemaining_ = roundUp4(static_cast<int>(std::ceil(rest * attackSamples)));
            attackRate_ = attackRemaining_ > 0 ? rest / attackRemaining_ : 1.0;
        }
    }
    holdSamples_ = samplesFor(next.hold, rate);
    // A rate is the stage position gained per sample, so the stage lasts about 1 / rate samples;
    // times below tolerance finish the stage in one sample.
    decayRate_ = next.decay < tolerance ? 1.0 : 1.0 / (next.decay * rate);
    releaseRate_ = next.release < tolerance ? 1.0 : 1.0 / (next.release * rate);

    // New shapes take over mid-stage at the position that gives the same value, so the output never jumps.
    if (first || next.attackCurve != settings_.attackCurve) {
        const Curve shape = Curve::forValue(next.attackCurve);
        if (running && stage_ == Stage::Attack) {
            attackPosition_ = shape.positionOf(attackShape_(static_cast<float>(attackPosition_)));
            // The rate then spreads what remains of the new position over the samples still left,
            // so the attack still ends on time.
            if (attackRemaining_ > 0) attackRate_ = (1.0 - attackPosition_) / attackRemaining_;
        }
        attackShape_ = shape;
    }
    if (first || next.decayCurve != settings_.decayCurve) {
        const Curve falling = Curve::forValue(next.decayCurve);
        const Curve rising = Curve::forValue(Curve::risingValue(next.decayCurve));
        if (running && stage_ == Stage::Decay) {
            // The decay may be rising toward a sustain above the current level, so the old and new
            // shapes are taken from the matching pair.
            const Curve& before = decayRising_ ? risingShape_ : decayShape_;
            const Curve& after = decayRising_ ? rising : falling;
            decayPosition_ = after.positionOf(before(static_cast<float>(decayPosition_)));
        }
        decayShape_ = falling;
        risingShape_ = rising;
    }
    if (first || next.releaseCurve != settings_.releaseCurve) {
        const Curve shape = Curve::forValue(next.releaseCurve);
        if (running && stage_ == Stage::Release)
            releasePosition_ = shape.positionOf(releaseShape_(static_cast<float>(releasePosition_)));
        releaseShape_ = shape;
    }

    // Sustain is compared before settings_ is overwritten; only a decay in progress is redirected,
    // while the sustain stage reads the level anew on each call.
    const bool sustainMoved = next.sustain != settings_.sustain;
    settings_ = next;
    if (sustainMoved && running && stage_ == Stage::Decay) retargetDecay();
}

void EnvelopeGenerator::retargetDecay() {
    const float sustain = settings_.sustain;
    if (y_ >= sustain) {
        // Still falling from the peak: the span to the new level, at the position of the current output.
        decayRising_ = false;
        decaySpan_ = std::max(static_cast<float>(stageEnd) - sustain, 0.0f);
        decayPosition_ = decaySpan_ > tolerance ? decayShape_.positionOf((1.0f - y_) / decaySpan_) : 1.0;
    } else if (!decayRising_) {
        decayRising_ = true;
        risingFrom_ = y_;
        decayPosition_ = 0.0;
    } else {
        const float span = sustain - risingFrom_;
        decayPosition_ = span > tolerance ? risingShape_.positionOf((y_ - risingFrom_) / span) : 1.0;
    }
}

void EnvelopeGenerator::start() {
    // The attack rises from startValue_ to 1; FromCurrentOutput takes the present level, so a
    // retrigger continues from where the output stands.
    startValue_ = retriggerMode.value() == RetriggerMode::FromCurrentOutput ? y_ : 0.0f;
    delayRemaining_ = delaySamples_;
    attackRemaining_ = attackSamples_;
    attackRate_ = attackSamples_ > 0 ? 1.0 / attackSamples_ : 1.0;
    attackPosition_ = decayPosition_ = releasePosition_ = 0.0;
    decayRising_ = false;
    decaySpan_ = std::max(static_cast<float>(stageEnd) - settings_.sustain, 0.0f);
    state_ = ActiveState::Running;
    stage_ = Stage::Delay;
    gate_ = true;
    sinceGateOff_ = 0;
}

void EnvelopeGenerator::gateOff() {
    // Only the first gate-off counts; the hold countdown starts here, and render moves to release
    // once it runs out.
    if (!gate_) return;
    gate_ = false;
    sinceGateOff_ = 0;
}

void EnvelopeGenerator::beginDecay() {
    stage_ = Stage::Decay;
    decayPosition_ = 0.0;
    decayRising_ = false;
    decaySpan_ = std::max(static_cast<float>(stageEnd) - settings_.sustain, 0.0f);
}

void EnvelopeGenerator::beginRelease() {
    stage_ = Stage::Release;
    releaseFrom_ = y_;
    releasePosition_ = 0.0;
}

// blockVaries_ is set only when a fill after the block's first sample differs from that sample, so
// a block made of equal fills can be flagged constant.
void EnvelopeGenerator::fill(float* out, int count, float value) {
    if (count <= 0) return;
    std::fill(out, out + count, value);
    if (out != blockStart_ && value != blockStart_[0]) blockVaries_ = true;
}

// Renders up to count samples of the current stage and answers how many; 0 when the stage ended at once.
int EnvelopeGenerator::renderStage(float* out, int count) {
    const float off = offset();
    const float sustain = settings_.sustain;
    switch (stage_) {
    case Stage::Delay: {
        // When delayRemaining_ is already 0 this holds 0 samples and moves to Attack, and render's
        // loop calls again.
        const int held = std::min(count, delayRemaining_);
        fill(out, held, y_ - off);
        delayRemaining_ -= held;
        if (delayRemaining_ == 0) stage_ = Stage::Attack;
        return held;
    }
    case Stage::Attack:
        blockVaries_ = true;
        for (int i = 0; i < count; ++i) {
            attackPosition_ += attackRate_;
            // The attack ends when its samples run out or its position reaches stageEnd; the last
            // sample is exactly 1 and the decay starts on the next one.
            if (--attackRemaining_ <= 0 || attackPosition_ >= stageEnd) {
                attackPosition_ = 1.0;
                y_ = 1.0f;
                out[i] = y_ - off;
                beginDecay();
                return i + 1;
            }
            y_ = startValue_ + (1.0f - startValue_) * attackShape_(static_cast<float>(attackPosition_));
            out[i] = y_ - off;
        }
        return count;
    case Stage::Decay:
        blockVaries_ = true;
        for (int i = 0; i < count; ++i) {
            decayPosition_ += decayRate_;
            // Example: a decay of 0.1 s at 44.1 kHz has a rate of 1/4410, so the sustain level is
            // reached after about 4410 samples.
            if (decayPosition_ >= stageEnd) {
                y_ = sustain;
                out[i] = y_ - off;
                stage_ = Stage::Sustain;
                return i + 1;
            }
            const float t = static_cast<float>(decayPosition_);
            // A falling decay drops from 1 by decaySpan_ times the shape and ends near the
            // sustain; a rising one moves from risingFrom_ to the sustain by the rising shape.
            y_ = decayRising_ ? risingFrom_ + (sustain - risingFrom_) * risingShape_(t)
                              : 1.0f - decaySpan_ * decayShape_(t);
            out[i] = y_ - off;
        }
        return count;
    case Stage::Sustain:
        // Sustain takes the current setting on each call, so a new level shows from the next
        // rendered sample.
        y_ = sustain;
        fill(out, count, y_ - off);
        return count;
    case Stage::Release:
        blockVaries_ = true;
        for (int i = 0; i < count; ++i) {
            releasePosition_ += releaseRate_;
            // Finished stops the stage machine; from then on render fills y_ - offset(), which is
            // the offset negated.
            if (releasePosition_ >= stageEnd) {
                releasePosition_ = 1.0;
                y_ = 0.0f;
                out[i] = -off;
                state_ = ActiveState::Finished;
                return i + 1;
            }
            // Release scales the level it started from down by the shape, so it ends at 0 whatever
            // releaseFrom_ was.
            y_ = releaseFrom_ * (1.0f - releaseShape_(static_cast<float>(releasePosition_)));
            out[i] = y_ - off;
        }
        return count;
    }
    return count;
}

void EnvelopeGenerator::render(float* out, int count) {
    int i = 0;
    while (i < count) {
        if (state_ != ActiveState::Running) {
            fill(out + i, count - i, y_ - offset());
            return;
        }
        int n = count - i;
        // After the gate went off, the stages carry on for the hold time (in whole groups of 4 samples).
        const bool holding = !gate_ && stage_ != Stage::Release;
        if (holding) {
            // Example: a hold of 1001 samples with 600 already done leaves (1001 & ~3) - 600 = 400
            // samples.
            const int left = (holdSamples_ & ~3) - sinceGateOff_;
            if (left <= 0) {
                beginRelease();
                // beginRelease changes the stage, so the loop comes round without rendering, and
                // holding is then false.
                continue;
            }
            n = std::min(n, left);
        }
        const int done = renderStage(out + i, n);
        if (holding) sinceGateOff_ += done;
        i += done;
    }
}

void EnvelopeGenerator::produce(wave::BasicBlock<float>* block, int count, int) {
    count = std::clamp(count, 0, block->count);
    for (std::size_t k = 0; k < blocks_.size(); ++k)
        blocks_[k] = buses_[k]->parameter.pull(count);
    const wave::BasicBlock<float>* gain = outputGain.parameter.pull(count);
    trigger.evaluate(count);
    const std::vector<Trigger::Event>& events = trigger.events();
    const bool sustaining = state_ == ActiveState::Running && stage_ == Stage::Sustain && gate_;
    // The fast path needs no pending start, no events and a constant gain, with the envelope
    // either not running or sustaining with the gate on, whose level moves only through the
    // sustain input.
    if (!pending_ && (state_ != ActiveState::Running || sustaining) && events.empty() && gain->isConstant()) {
        produceAtRest(block, count, gain->data[0]);
        report(count);
        return;
    }
    // The general path overwrites the block, so the next rest block must write all its samples
    // again.
    restFilled_ = 0;

    float* out = block->data;
    blockStart_ = out;
    blockVaries_ = false;
    if (pending_) {
        pending_ = false;
        // The inputs are read at sample 0 first, so the start uses the current delay and attack.
        refreshInputs(0);
        start();
    }
    std::size_t next = 0;
    int position = 0;
    while (position < count) {
        if (forceUpdate_ || untilUpdate_ <= 0) refreshInputs(position);
        // Events act on whole groups of 4 samples.
        for (; next < events.size() && (events[next].position & ~3) <= position; ++next) {
            if (events[next].type == Trigger::EventType::On)
                start();
            else
                gateOff();
        }
        // Each piece ends at the next update point, the next event's group or the block end;
        // untilUpdate_ carries its countdown over into the next block.
        int end = std::min(count, position + untilUpdate_);
        if (next < events.size()) end = std::min(end, events[next].position & ~3);
        render(out + position, end - position);
        untilUpdate_ -= end - position;
        position = end;
    }
    if (count > 0) lastOutput_ = y_ - offset();
    // Constant only when every rendered piece was a fill equal to the block's first sample.
    block->flags = blockVaries_ ? 0 : wave::BasicBlock<float>::Constant;

    // The output gain; a constant 1 leaves the block untouched.
    if (gain->isConstant()) {
        const float g = sanitize(gain->data[0], -2.0f, 2.0f, 0.0f);
        if (g != 1.0f)
            for (int i = 0; i < count; ++i)
                out[i] *= g;
    } else {
        for (int i = 0; i < count; ++i)
            out[i] *= sanitize(gain->data[i], -2.0f, 2.0f, 0.0f);
        // A varying gain makes even a constant envelope vary.
        block->flags = 0;
    }

    report(count);
}

void EnvelopeGenerator::report(int count) {
    // Adding in 64 bits and then capping at the int32 maximum keeps the count from overflowing.
    sinceReport_ = std::min<std::int64_t>(sinceReport_ + count, std::numeric_limits<std::int32_t>::max());
    // A gate change is recorded in reportedGate_ only once at least 0.1 s has passed since the
    // last one: 4410 samples at 44.1 kHz.
    if (gate_ != reportedGate_ && sinceReport_ >= static_cast<std::int64_t>(environment->sampleRate * 0.1f)) {
        reportedGate_ = gate_;
        sinceReport_ = 0;
    }
}

// An envelope at rest, or sustaining with the gate on, with nothing to start or release it holds its level;
// update points only re-read the inputs, where a new sustain may move the level. The same samples as the
// general path, without its stage machine; a constant block whose samples already hold the value is not
// written again.
void EnvelopeGenerator::produceAtRest(wave::BasicBlock<float>* block, int count, float gainSample) {
    // Here running can only mean sustaining with the gate on, by the test in produce.
    const bool sustaining = state_ == ActiveState::Running;
    float* out = block->data;
    const float g = sanitize(gainSample, -2.0f, 2.0f, 0.0f);
    float first = 0.0f, value = 0.0f;
    int from = 0;
    bool varies = false;
    int position = 0;
    while (position < count) {
        if (forceUpdate_ || untilUpdate_ <= 0) refreshInputs(position);
        if (sustaining) y_ = settings_.sustain;
        const float v = y_ - offset();
        // Runs of equal values are written out only when the value changes, and varies is set once
        // a later run differs from the first. Example: a sustain that moves from 0.5 to 0.6 at
        // sample 64 writes 0.5 to samples 0-63 and then 0.6 to the rest.
        if (position == 0) {
            first = value = v;
        } else if (v != value) {
            std::fill(out + from, out + position, value);
            from = position;
            value = v;
            varies = varies || v != first;
        }
        const int end = std::min(count, position + untilUpdate_);
        untilUpdate_ -= end - position;
        position = end;
    }
    if (count > 0) lastOutput_ = y_ - offset();
    if (varies) {
        std::fill(out + from, out + count, value);
        if (g != 1.0f)
            for (int i = 0; i < count; ++i)
                out[i] *= g;
        block->flags = 0;
        restFilled_ = 0;
        return;
    }
    const float held = g != 1.0f ? first * g : first;
    // The block is rewritten when it is a different block, the value changed or fewer samples were
    // written last time; !(==) also rewrites it when the value is NaN.
    if (block != restBlock_ || !(held == restValue_) || restFilled_ < count) {
        std::fill(out, out + count, held);
        restBlock_ = block;
        restValue_ = held;
        restFilled_ = count;
    }
    block->flags = wave::BasicBlock<float>::Constant;
}
