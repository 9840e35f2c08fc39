// Trigger: the level trigger of an envelope generator. It watches a level signal and reports, per block,
// where the level rises above a threshold (on) and where it has stayed below half the threshold for longer
// than a hold time (off).
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameter.h"
#include "wave/Output.h"
#include "wave/Producer.h"

#include <cstdint>
#include <vector>

// Thread: built and connected during setup; the properties and the threshold change where the processor
// applies parameters (the audio thread); evaluate and events on the audio thread.
class Trigger : public PropertyOwner, public wave::Output {
public:
    // How the threshold is given; stored.
    enum class GainChangeDomain : int {
        LinearGain = 0, // a linear level, 0 … 1
        Decibels = 1,   // dB, −180 … 0
    };
    enum class EventType : std::int32_t { Off = 0, On = 1 };
    struct Event {
        EventType type;
        std::int32_t position; // sample within the block
    };
    // One block never holds more events than samples.
    static constexpr int eventCapacity = 1024;

    wave::Producer* input = nullptr; // the level signal
    Property<float> holdTime;        // ms below the release level before an off event
    Property<bool> enabled;
    FloatParameter threshold; // default 0.9
    Property<GainChangeDomain> gainChangeDomain;

    explicit Trigger(wave::Environment& environment);

    void setInput(wave::Producer* producer) { input = producer; }
    // Computes this frame's events; later calls in the same frame return at once.
    void evaluate(int count);
    // The last evaluation's events, in sample order.
    const std::vector<Event>& events() const { return events_; }
    bool isTriggered() const { return triggered_; }
    // Forgets a level that was above the threshold (the generator's reset).
    void reset();
    // Samples the level must stay below the release level before it counts as gone.
    int holdSamples();

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    void scan(const float* level, int count, float on, float off, int hold);

    std::vector<Event> events_;
    bool triggered_ = false;
    int belowCount_ = 0;
    int evaluatedFrame_;
    int holdSamples_ = 1;
    float holdRate_ = 0.0f; // the sample rate holdSamples_ was computed for
};
