// XLFOFreqController: free and synced frequency, song alignment and the transport notification.
#include "modulation/XLFOFreqController.h"

#include "modulation/XLFO.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float tolerance = 1.1920929e-7f;

float clampFactor(float factor) {
    if (std::isnan(factor)) return 1.0f;
    return std::clamp(factor, 0.5f, 2.0f);
}

} // namespace

XLFOFreqController::XLFOFreqController(wave::Environment& owner, XLFO& xlfo)
    : wave::Source(owner), syncMode(this, SyncMode::Free), frequency(owner, 1.0f),
      frequencyOffset(owner, 1.0f), syncedFrequency(owner, 0.0f), xlfo_(&xlfo) {
    frequency.parameter.setRange(0.02f, 500.0f);
    frequencyOffset.parameter.setRange(0.5f, 2.0f);
    syncedFrequency.parameter.setRange(0.0f, 1000.0f);
    xlfo.frequency.parameter.connect(this);
    setStateful(true);
}

double XLFOFreqController::division(SyncMode mode) {
    static constexpr double wholes[] = {0.0, 16.0, 8.0,   4.0,    2.0,     1.0,
                                        0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625};
    const int index = static_cast<int>(mode);
    return index >= 1 && index <= 11 ? wholes[index] : 0.0;
}

void XLFOFreqController::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    // A new division takes effect at the next block, without waiting for the host's next transport call.
    if (property == &syncMode) frequencyChanged_ = true;
}

void XLFOFreqController::reset() {
    firstAfterReset_ = true;
    frequencyChanged_ = true;
}

void XLFOFreqController::align(float factor, double wholesPerCycle) {
    // While the factor moves, the stored position holds until the song has moved half a beat, so a
    // modulated offset runs the XLFO freely instead of re-anchoring it every block.
    const bool sameFactor = std::fabs(factor - storedFactor_) <= tolerance;
    const bool jumped = std::fabs(newSongPosition_ - storedSongPosition_) >= 0.5;
    if (sameFactor || jumped || firstAfterReset_) {
        storedSongPosition_ = newSongPosition_;
        storedFactor_ = factor;
    }
    firstAfterReset_ = false;
    xlfo_->alignToSong(storedSongPosition_, storedFactor_ / wholesPerCycle, tempo_);
    changed_ = false;
}

void XLFOFreqController::produce(wave::BasicBlock<float>* block, int count, int) {
    if (block == nullptr) return;
    count = std::clamp(count, 0, block->count);
    const double wholes = division(syncMode.value());
    if (wholes <= 0.0) {
        // The next synced block realigns, wherever the song has moved meanwhile.
        storedSongPosition_ = noSongPosition;
        currentBlock = frequency.parameter.pull(count);
        return;
    }

    const wave::BasicBlock<float>* offset = frequencyOffset.parameter.pull(count);
    if (frequencyChanged_) {
        // One cycle of division 1 (a whole note) lasts four beats.
        syncedFrequency.parameter.setValue(static_cast<float>(tempo_ / (240.0 * wholes)));
        frequencyChanged_ = false;
    }
    if (changed_ && count > 0) align(clampFactor(offset->data[0]), wholes);

    const wave::BasicBlock<float>* synced = wave::pullBlock(syncedFrequency, count);
    const float* s = synced->data;
    const float* m = offset->data;
    float* out = block->data;
    if (synced->isConstant() && offset->isConstant()) {
        std::fill(out, out + count, s[0] * clampFactor(m[0]));
        block->flags = wave::BasicBlock<float>::Constant;
        return;
    }
    const int ss = synced->isConstant() ? 0 : 1;
    const int ms = offset->isConstant() ? 0 : 1;
    for (int i = 0; i < count; ++i)
        out[i] = s[i * ss] * clampFactor(m[i * ms]);
    block->flags = 0;
}
