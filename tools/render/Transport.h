// The transport a render plays under: playing from song position 0 at a fixed tempo in 4/4, its position
// computed afresh for each block from the block's first frame, so no rounding piles up over a long file.
#pragma once

#include "clap/abi/Events.h"

#include <cstdint>

class Transport {
public:
    explicit Transport(double tempo = 120.0, uint16_t beatsPerBar = 4)
        : tempo_(tempo), beatsPerBar_(beatsPerBar) {}

    double tempo() const { return tempo_; }
    // The song position, in beats, of a frame.
    double beatsAt(uint64_t frame, double sampleRate) const {
        return double(frame) / sampleRate * tempo_ / 60.0;
    }
    // The transport event for a block starting at this frame.
    clap_event_transport_t at(uint64_t frame, double sampleRate) const;

private:
    double tempo_;
    uint16_t beatsPerBar_;
};
