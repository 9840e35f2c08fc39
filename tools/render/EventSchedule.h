// Every event of a render at its frame from the start of the file, handed to the plug-in block by block
// with times relative to each block. Parameter values come before notes at the same frame, and note-offs
// before note-ons, so a note sees the values set with it and a repeated key is released before it sounds
// again.
#pragma once

#include "tools/claphost/InputEventList.h"

#include <cstdint>
#include <vector>

class EventSchedule {
public:
    struct Event {
        enum class Kind { ParamValue, NoteOff, NoteOn, Midi }; // the order at equal frames
        uint64_t frame = 0;
        Kind kind = Kind::ParamValue;
        clap_id paramId = CLAP_INVALID_ID;
        void* cookie = nullptr;
        double value = 0.0; // parameter value or note velocity
        int16_t port = 0, channel = 0, key = 0;
        uint8_t midi[3] = {};
    };

    void paramValue(uint64_t frame, clap_id paramId, double value, void* cookie = nullptr);
    void noteOn(uint64_t frame, int16_t port, int16_t key, double velocity);
    void noteOff(uint64_t frame, int16_t port, int16_t key, double velocity);
    void midi(uint64_t frame, uint16_t port, uint8_t status, uint8_t data1, uint8_t data2);

    // Adds the events of frames [blockStart, blockStart + frames) to the list.
    void fill(uint64_t blockStart, uint32_t frames, claphost::InputEventList& list);

    // In frame order.
    const std::vector<Event>& events();

private:
    void add(const Event& event);
    void sort();

    std::vector<Event> events_;
    bool sorted_ = true;
};
