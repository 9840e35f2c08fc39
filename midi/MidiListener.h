// The interface of whatever wants decoded MIDI after the channel filter: the MIDI modulation sources'
// shared cache. Values arrive already scaled: pressures, controllers, the mod wheel and velocities 0..1,
// pitch bend -0.5..+0.5.
#pragma once

// Thread: every call comes from the audio thread while decoding; implementations must not allocate, lock
// or throw.
class MidiListener {
public:
    virtual ~MidiListener() = default;
    virtual void channelPressure(float value) = 0;
    virtual void polyPressure(int note, float value) = 0;
    // `value` is the controller's 7-bit value, `normalised` the same as 0..1.
    virtual void controller(int number, int value, float normalised) = 0;
    virtual void modWheel(float value) = 0;
    virtual void noteOff(int note, float velocity) = 0;
    virtual void noteOn(int note, float velocity) = 0;
    virtual void pitchBend(float value) = 0;
};
