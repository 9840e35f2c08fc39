// The MIDI modulation source: one incoming MIDI value (mod wheel, pitch bend, velocity, aftertouch, key
// position or a controller), shaped by a response curve and smoothed into a control signal. All sources of
// a processor read their values from one shared cache (MidiModSourceCache.h), which listens to the
// decoded MIDI and tells them what changed. Its settings are the ones parameters choose and presets store.
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameter.h"
#include "modulation/FloatParameterBus.h"
#include "wave/Source.h"

// Thread: built and attached during setup. Settings, MIDI values (through the cache), pending values,
// rendering and the display value all belong to the audio thread; nothing there allocates, locks or
// throws.
class MidiModSource : public wave::Source, public PropertyOwner {
public:
    // The MIDI value the source follows; stored as the source's Input index.
    enum class MidiInput : int {
        ModWheel = 0,
        PitchBend = 1,
        Velocity = 2,
        Aftertouch = 3,
        KeyTrack = 4,
        Controller = 5, // the source's Controller Number
    };

    // The shaping of the value; stored as the source's "Response Curve" index.
    enum class ResponseCurve : int {
        Linear = 0,
        Exp = 1,
        Log = 2,
        Sqr = 3,
        Sqrt = 4,
        Sine = 5,
    };

    // Where velocity and key values lie: Negative -1..0, Bipolar -1..1 (key 60 and the middle velocity
    // at 0), Positive 0..1. The product keeps Bipolar.
    enum class Range : int {
        Negative = 0,
        Bipolar = 1,
        Positive = 2,
    };

    // When velocity and key values take effect: at once, or held back until the processor applies them
    // at the note (applyPendingValue). The product uses Immediate.
    enum class KeyHandlingMode : int {
        Immediate = 0,
        AtNote = 1,
    };

    class Cache;

    // Registers with `cache`, which must stay alive as long as the source or detach it on destruction.
    MidiModSource(wave::Environment& environment, Cache& cache);
    ~MidiModSource() override;

    // Response curve f, odd-symmetric: f(-x) = -f(x).
    static float shape(ResponseCurve curve, float x);

    Property<MidiInput> input{this, MidiInput::ModWheel};
    Property<int> controllerNumber{this, 0};
    Property<Range> range{this, Range::Bipolar};
    Property<ResponseCurve> responseCurve{this, ResponseCurve::Linear};
    // Velocity, aftertouch and key values return to 0 when the graph is reset.
    Property<bool> zeroOnReset{this, false};
    // Glide time of velocity and key values in ms; negative = the automatic time of FloatParameter.
    float noteSmoothingMs = -1.0f;
    // The shaped value, -1..1; its step scale 0.5 lets changes of 0.15 or more glide in the shortest time.
    FloatParameter value;
    // Scales the rendered output, 0..1.
    FloatParameterBus outputGain;

    // The cache entry this source follows, or -1 when the settings name none.
    int watchedEntry() const;
    // Called by the cache after `entry` changed to `newValue`; ignored unless it is the watched entry.
    void valueChanged(int entry, float newValue);

    bool hasPendingValue() const { return hasPending_; }
    float pendingValue() const { return pending_; }
    // Lets a held-back velocity or key value take effect with the note smoothing time.
    void applyPendingValue();

    // Whether a zero-on-reset zeroed the value and no MIDI value has arrived since.
    bool wasZeroedByReset() const { return zeroed_; }
    // What source displays show: the value's magnitude, velocity mapped back onto 0..1 where its range
    // made it bipolar or negative.
    float displayValue() const;
    Cache* cache() const { return cache_; }

    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void reset() override;
    // A new sample rate changes no MIDI value.
    void sampleRateReset() override {}

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    friend class Cache;
    float targetFor(float newValue) const;
    void rereadWatchedEntry();

    Cache* cache_;
    float pending_ = 0.0f;
    bool hasPending_ = false;
    bool zeroed_ = false;
};
