// Turns three-byte MIDI channel messages into typed calls on the receiver set: the omni slot first, then
// the slot of the message's channel. It also keeps the bank number each channel selected with controllers
// 0 and 32, which program changes carry.
#pragma once

#include "midi/AbstractMusicEventReceiver.h"
#include "midi/MidiMessage.h"
#include "midi/MidiMessageReceiver.h"

#include <array>
#include <cstdint>

// Thread: audio thread only (the processing frame hands it each message in time order); never allocates,
// locks or throws. Malformed input (running-status data without a status byte, data bytes with bit 7 set,
// system messages other than reset) is dropped.
class MidiDecoder : public MidiMessageReceiver {
public:
    // Single-precision scale factors: 7-bit and 14-bit values to their ranges.
    static constexpr float kSevenBitScale = 0.0078740157f;    // 1/127
    static constexpr float kFourteenBitScale = 6.1038882e-5f; // 1/16383

    // Bank-number slots: 0 collects every channel (omni), 1-16 the MIDI channels.
    static constexpr int kBankSlots = AbstractMusicEventReceiver::kSlotCount;

    // The receiver set is not owned and must outlive the decoder.
    explicit MidiDecoder(AbstractMusicEventReceiver& receivers);

    void receiveMessage(const std::uint8_t* bytes) override;
    void receive(const MidiMessage& message);

    // The 14-bit bank number (MSB in bits 7-13, LSB in bits 0-6) of a slot; 0 outside 0..16.
    int bank(int slot) const;

private:
    void dispatch(AbstractChannelEventReceiver& receiver, int bankSlot, int kind, int data1, int data2);
    void selectBank(int bankSlot, int controller, int value);

    AbstractMusicEventReceiver& receivers_;
    std::array<std::int32_t, kBankSlots> banks_{};
};
