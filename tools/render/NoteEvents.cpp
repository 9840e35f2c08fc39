// Placing notes on the timeline in the dialect the plug-in's note port takes.
#include "tools/render/NoteEvents.h"

#include <algorithm>
#include <cmath>

bool scheduleNotes(const claphost::PluginInstance& instance, std::span<const NoteSpec> notes,
                   double sampleRate, uint64_t frameCount, EventSchedule& schedule, std::string& error) {
    if (notes.empty()) return true;
    // Only the first input note port is looked at; without one, dialects is 0 and the function
    // fails.
    std::optional<clap_note_port_info_t> port =
        instance.notePortCount(true) > 0 ? instance.notePortInfo(0, true) : std::nullopt;
    const uint32_t dialects = port ? port->supported_dialects : 0;
    if (!(dialects & (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI))) {
        error = "the plug-in has no note input that takes CLAP or MIDI notes, so --note has nowhere to go";
        return false;
    }
    // CLAP notes are used whenever the port takes both dialects.
    const bool clapNotes = dialects & CLAP_NOTE_DIALECT_CLAP;
    const double seconds = double(frameCount) / sampleRate;
    for (const NoteSpec& note : notes) {
        // Start times round to the nearest frame: 0.5 s at 48000 Hz is frame 24000.
        uint64_t on = uint64_t(std::llround(note.seconds * sampleRate));
        if (on >= frameCount) {
            error = "the note at " + std::to_string(note.seconds) + " s starts after the input ends (" +
                    std::to_string(seconds) + " s)";
            return false;
        }
        // Every note lasts at least one frame, and its release is clamped to the last frame.
        // Example: 48000 frames, on at 47000 and 1 s long gives off at 47999.
        uint64_t off = std::min(on + std::max<uint64_t>(1, std::llround(note.lengthSeconds * sampleRate)),
                                frameCount - 1);
        const int16_t key = int16_t(note.key);
        if (clapNotes) {
            schedule.noteOn(on, 0, key, note.velocity);
            // off equals on only when the note starts on the last frame, and then no release is
            // scheduled.
            if (off > on) schedule.noteOff(off, 0, key, 0.0);
        } else {
            // The velocity is scaled to 1–127, with 0 raised to 1, because a MIDI note-on with
            // velocity 0 means note-off.
            uint8_t velocity = uint8_t(std::clamp(std::lround(note.velocity * 127.0), 1l, 127l));
            // The status bytes 0x90 and 0x80 are note-on and note-off on the first MIDI channel.
            schedule.midi(on, 0, 0x90, uint8_t(key), velocity);
            if (off > on) schedule.midi(off, 0, 0x80, uint8_t(key), 0);
        }
    }
    return true;
}
