// The entry point for raw MIDI channel messages: whatever turns three status/data bytes into actions
// implements it (the decoder, and the plug-in instance when it forwards MIDI to its processor).
#pragma once

#include <cstdint>

class MidiMessageReceiver {
public:
    virtual ~MidiMessageReceiver() = default;
    // `bytes` points at status, data 1 and data 2. The implementer documents its thread.
    virtual void receiveMessage(const std::uint8_t* bytes) = 0;
};
