// The shared MIDI value table and its fan-out to the sources.
#include "modulation/MidiModSourceCache.h"

#include <algorithm>

// Only velocity (0.5) and key (48) are seeded here; every other entry, including the controllers,
// mod wheel, pitch bend and aftertouch, starts at 0 from the value-initialised array.
MidiModSource::Cache::Cache() {
    values_[kVelocity] = 0.5f;
    values_[kKey] = 48.0f;
}

// Each still-registered source gets a null cache pointer, so a source outliving the cache sees
// cache() == nullptr.
MidiModSource::Cache::~Cache() {
    for (MidiModSource* source : sources_)
        source->cache_ = nullptr;
}

float MidiModSource::Cache::value(int entry) const {
    if (entry < 0 || entry >= kEntryCount) return 0.0f;
    return values_[static_cast<std::size_t>(entry)];
}

void MidiModSource::Cache::addSource(MidiModSource& source) {
    // Adding a source that is already registered leaves a single entry, so it is told of each
    // change once.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void MidiModSource::Cache::removeSource(MidiModSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

// The entry is written without a bounds check, so callers pass 0..kEntryCount-1; every registered
// source is then told, and each ignores entries it does not watch.
void MidiModSource::Cache::store(int entry, float newValue) {
    values_[static_cast<std::size_t>(entry)] = newValue;
    for (MidiModSource* source : sources_)
        source->valueChanged(entry, newValue);
}

void MidiModSource::Cache::channelPressure(float newValue) {
    store(kAftertouch, newValue);
}

void MidiModSource::Cache::polyPressure(int note, float newValue) {
    if (passesKeyFilter(note)) store(kAftertouch, newValue);
}

void MidiModSource::Cache::controller(int number, int, float normalised) {
    // Only 0..127 are controller entries; anything else would overwrite the note values.
    if (number >= 0 && number < kModWheel) store(number, normalised);
}

void MidiModSource::Cache::modWheel(float newValue) {
    store(kModWheel, newValue);
}

// A note-off changes no entry: velocity and key keep the values of the last accepted note-on.
void MidiModSource::Cache::noteOff(int, float) {}

// A note rejected by the key filter changes neither entry; velocity is stored before the key, so
// sources hear of the two in that order.
void MidiModSource::Cache::noteOn(int note, float velocity) {
    if (!passesKeyFilter(note)) return;
    store(kVelocity, velocity);
    store(kKey, static_cast<float>(note));
}

void MidiModSource::Cache::pitchBend(float newValue) {
    store(kPitchBend, newValue);
}
