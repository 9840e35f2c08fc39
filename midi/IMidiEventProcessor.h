// What the default channel receiver needs of the processor it belongs to: the note handlers that track
// held notes and trigger note-driven modulation, and the record of the last controller (MIDI learn reads
// it).
#pragma once

// Thread: every call comes from the audio thread while decoding; must not allocate, lock or throw.
class IMidiEventProcessor {
public:
    virtual ~IMidiEventProcessor() = default;
    virtual void midiNoteOn(int note, float velocity) = 0;
    virtual void midiNoteOff(int note, float velocity) = 0;
    virtual void midiControllerReceived(int number) = 0;
};
