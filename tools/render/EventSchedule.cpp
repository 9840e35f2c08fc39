// Keeping a render's events in frame order and cutting them into blocks.
#include "tools/render/EventSchedule.h"

#include <algorithm>

void EventSchedule::add(const Event& event) {
    // sorted_ stays true only while every event comes at a later frame than the last one, or at
    // the same frame with a kind not before it; one add out of that order clears it until sort().
    // Example: noteOn at frame 10, then paramValue at frame 10 clears it, since ParamValue comes
    // before NoteOn.
    sorted_ = sorted_ && (events_.empty() || events_.back().frame < event.frame ||
                          (events_.back().frame == event.frame && events_.back().kind <= event.kind));
    events_.push_back(event);
}

void EventSchedule::sort() {
    if (sorted_) return;
    // The stable sort keeps events of equal frame and kind in the order they were added, so two
    // values set for one parameter at one frame reach the plug-in in that order.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.kind < b.kind;
    });
    sorted_ = true;
}

const std::vector<EventSchedule::Event>& EventSchedule::events() {
    // Sorting happens lazily here, so a later add and sort can reorder the vector behind the
    // returned reference.
    sort();
    return events_;
}

void EventSchedule::paramValue(uint64_t frame, clap_id paramId, double value, void* cookie) {
    Event event;
    event.frame = frame;
    event.kind = Event::Kind::ParamValue;
    event.paramId = paramId;
    event.cookie = cookie;
    event.value = value;
    add(event);
}

void EventSchedule::noteOn(uint64_t frame, int16_t port, int16_t key, double velocity) {
    Event event;
    event.frame = frame;
    event.kind = Event::Kind::NoteOn;
    event.port = port;
    event.key = key;
    event.value = velocity;
    add(event);
}

void EventSchedule::noteOff(uint64_t frame, int16_t port, int16_t key, double velocity) {
    Event event;
    event.frame = frame;
    event.kind = Event::Kind::NoteOff;
    event.port = port;
    event.key = key;
    event.value = velocity;
    add(event);
}

void EventSchedule::midi(uint64_t frame, uint16_t port, uint8_t status, uint8_t data1, uint8_t data2) {
    Event event;
    event.frame = frame;
    event.kind = Event::Kind::Midi;
    // The port is kept as int16_t and cast back to uint16_t in fill, which gives the same value
    // for every uint16_t port.
    event.port = int16_t(port);
    event.midi[0] = status;
    event.midi[1] = data1;
    event.midi[2] = data2;
    add(event);
}

void EventSchedule::fill(uint64_t blockStart, uint32_t frames, claphost::InputEventList& list) {
    sort();
    // lower_bound relies on the order sort() has just established; it jumps past events of earlier
    // blocks to the first at or after blockStart.
    auto first = std::lower_bound(events_.begin(), events_.end(), blockStart,
                                  [](const Event& event, uint64_t frame) { return event.frame < frame; });
    for (auto at = first; at != events_.end() && at->frame < blockStart + frames; ++at) {
        // The time is the offset inside the block. Example: blockStart 512, frames 256, an event
        // at frame 700 gets time 188.
        uint32_t time = uint32_t(at->frame - blockStart);
        switch (at->kind) {
        case Event::Kind::ParamValue:
            list.paramValue(time, at->paramId, at->value, at->cookie);
            break;
        case Event::Kind::NoteOn:
            // channel is 0 for every event added here, as none of the adders sets it.
            list.noteOn(time, at->key, at->value, at->channel, at->port);
            break;
        case Event::Kind::NoteOff:
            list.noteOff(time, at->key, at->value, at->channel, at->port);
            break;
        case Event::Kind::Midi:
            list.midi(time, at->midi[0], at->midi[1], at->midi[2], uint16_t(at->port));
            break;
        }
    }
}
