// The default fan-out of channel events to the MIDI listeners.
#include "midi/AbstractChannelEventReceiver.h"

#include <algorithm>

// rawMessage is a no-op by default.
void AbstractChannelEventReceiver::rawMessage(std::uint8_t, std::uint8_t, std::uint8_t) {}

void AbstractChannelEventReceiver::channelPressure(float value) {
    // Listeners are called in the order they were added. The loop only reads the vector, so the
    // audio thread never allocates here.
    for (MidiListener* listener : listeners_)
        listener->channelPressure(value);
}

void AbstractChannelEventReceiver::polyPressure(int note, float value) {
    for (MidiListener* listener : listeners_)
        listener->polyPressure(note, value);
}

// Every listener first hears the generic controller call. For controller 1 only, a second pass
// then sends modWheel. For example, number 1 with normalised 0.5 gives all controller(1, value,
// 0.5) calls before any modWheel(0.5) call.
void AbstractChannelEventReceiver::controller(int number, int value, float normalised) {
    for (MidiListener* listener : listeners_)
        listener->controller(number, value, normalised);
    // Any controller other than 1 stops after the generic pass.
    if (number != 1) return;
    for (MidiListener* listener : listeners_)
        listener->modWheel(normalised);
}

void AbstractChannelEventReceiver::noteOff(int note, float velocity) {
    for (MidiListener* listener : listeners_)
        listener->noteOff(note, velocity);
}

void AbstractChannelEventReceiver::noteOn(int note, float velocity) {
    for (MidiListener* listener : listeners_)
        listener->noteOn(note, velocity);
}

void AbstractChannelEventReceiver::pitchBend(float value) {
    for (MidiListener* listener : listeners_)
        listener->pitchBend(value);
}

void AbstractChannelEventReceiver::programChange(int, int) {}

void AbstractChannelEventReceiver::addListener(MidiListener& listener) {
    // Listeners are matched by address, so passing the same listener again leaves one entry.
    // push_back may allocate, which is why adding belongs to setup.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

// Returns false for a listener that was never added. erase keeps the remaining listeners in their
// order.
bool AbstractChannelEventReceiver::removeListener(MidiListener& listener) {
    auto found = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (found == listeners_.end()) return false;
    listeners_.erase(found);
    return true;
}
