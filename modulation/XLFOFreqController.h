// XLFOFreqController: the producer of an XLFO's frequency, free in Hz or synced to the host's tempo in
// note divisions, and the keeper of the synced XLFO's alignment to the host's song position.
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameterBus.h"
#include "modulation/FloatParameterSource.h"
#include "wave/Source.h"

#include <cmath>

class XLFO;

// Thread: built and wired during setup. The sync mode and the buses are written where the processor applies
// parameters, transportChanged where it receives the host's transport, produce and reset run on the audio
// thread; none of them allocates, locks or throws.
class XLFOFreqController : public wave::Source, public PropertyOwner {
public:
    // Free running, or one cycle per the given length in whole notes; stored as the "Sync Mode" index.
    enum class SyncMode : int {
        Free = 0,
        Whole16 = 1,
        Whole8 = 2,
        Whole4 = 3,
        Whole2 = 4,
        Whole1 = 5,
        Half = 6,
        Quarter = 7,
        Eighth = 8,
        Sixteenth = 9,
        ThirtySecond = 10,
        SixtyFourth = 11,
    };
    static constexpr double noSongPosition = -1000.0;

    // Whole notes per cycle; 0 for Free (and for indices outside the list, which run free).
    static double division(SyncMode mode);

    Property<SyncMode> syncMode;
    // Hz; the Frequency target drives it (connect), and in Free mode its block is the output as it is.
    FloatParameterBus frequency;
    // A factor 0.5 … 2 on the synced frequency; the Frequency Offset target drives it.
    FloatParameterBus frequencyOffset;
    // tempo / (240 · division), 0 … 1000 Hz, gliding when the tempo moves.
    FloatParameterSource syncedFrequency;

    // Drives (connects) the XLFO's frequency input and aligns that XLFO when synced.
    XLFOFreqController(wave::Environment& environment, XLFO& xlfo);

    // The host's tempo (beats per minute) and song position (beats) for the next block; non-finite values
    // keep the last good ones.
    // Called for every XLFO on every process call: kept inline.
    void transportChanged(double tempo, double songPosition) {
        if (std::isfinite(tempo) && tempo > 0.0) tempo_ = tempo;
        if (std::isfinite(songPosition)) newSongPosition_ = songPosition;
        changed_ = true;
        frequencyChanged_ = true;
    }

    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void reset() override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) override;

    double tempo() const { return tempo_; }
    bool transportPending() const { return changed_; }
    double storedSongPosition() const { return storedSongPosition_; }
    float storedFactor() const { return storedFactor_; }

private:
    void align(float factor, double wholesPerCycle);

    XLFO* xlfo_;
    double tempo_ = 120.0;
    double newSongPosition_ = 0.0;
    double storedSongPosition_ = noSongPosition;
    float storedFactor_ = 1.0f;
    bool changed_ = false;          // a transport notification waits for the next synced block
    bool frequencyChanged_ = false; // the synced frequency needs the current tempo and division
    bool firstAfterReset_ = true;
};
