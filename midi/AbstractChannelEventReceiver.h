// The typed receiver of one MIDI channel's events (or of all channels'): the decoder calls it, and by
// default it fans every event out to its MIDI listeners.
#pragma once

#include "midi/MidiListener.h"

#include <cstdint>
#include <vector>

// Thread: listeners are added and removed during setup, while nothing decodes; the event operations run on
// the audio thread and never allocate, lock or throw.
class AbstractChannelEventReceiver {
public:
    AbstractChannelEventReceiver(const AbstractChannelEventReceiver&) = delete;
    AbstractChannelEventReceiver& operator=(const AbstractChannelEventReceiver&) = delete;
    virtual ~AbstractChannelEventReceiver() = default;

    // Every message as it arrived, before decoding; ignored by default.
    virtual void rawMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    virtual void channelPressure(float value);
    virtual void polyPressure(int note, float value);
    // Controller 1 is the mod wheel: listeners hear it both ways.
    virtual void controller(int number, int value, float normalised);
    virtual void noteOff(int note, float velocity);
    virtual void noteOn(int note, float velocity);
    virtual void pitchBend(float value);
    // `bank` is the 14-bit bank number selected on the message's channel; ignored by default.
    virtual void programChange(int bank, int program);

    // Listeners are not owned; a listener is added once however often it is passed.
    void addListener(MidiListener& listener);
    bool removeListener(MidiListener& listener);
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

protected:
    AbstractChannelEventReceiver() = default;

private:
    std::vector<MidiListener*> listeners_;
};
