// The latest value of every MIDI input, shared by all MIDI modulation sources of a processor: it listens
// to the decoded MIDI and tells every registered source which entry changed, so a source can switch its
// input and pick up the current value at once.
#pragma once

#include "midi/MidiListener.h"
#include "modulation/MidiModSource.h"

#include <array>
#include <vector>

// Entries: 0-127 controllers, then mod wheel, pitch bend, velocity of the last note, aftertouch and the key
// of the last note. Velocity starts in the middle and the key at 48, so note-derived sources start near
// their centre before any note.
// Thread: sources are added and removed during setup; the MIDI operations run on the audio thread and
// never allocate, lock or throw.
class MidiModSource::Cache : public MidiListener {
public:
    static constexpr int kEntryCount = 133;
    static constexpr int kModWheel = 128;
    static constexpr int kPitchBend = 129;
    static constexpr int kVelocity = 130;
    static constexpr int kAftertouch = 131;
    static constexpr int kKey = 132;
    static constexpr int kAnyKey = -1;

    Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    ~Cache() override;

    // 0 for an entry outside the table.
    float value(int entry) const;

    // Notes and polyphonic pressure of other keys are ignored unless this is kAnyKey.
    int keyFilter = kAnyKey;
    KeyHandlingMode keyHandlingMode = KeyHandlingMode::Immediate;

    void addSource(MidiModSource& source);
    void removeSource(MidiModSource& source);
    int sourceCount() const { return static_cast<int>(sources_.size()); }

    void channelPressure(float value) override;
    void polyPressure(int note, float value) override;
    void controller(int number, int value, float normalised) override;
    void modWheel(float value) override;
    void noteOff(int note, float velocity) override;
    void noteOn(int note, float velocity) override;
    void pitchBend(float value) override;

private:
    bool passesKeyFilter(int key) const { return keyFilter == kAnyKey || key == keyFilter; }
    void store(int entry, float value);

    std::array<float, kEntryCount> values_{};
    std::vector<MidiModSource*> sources_;
};
