// Decoding of channel messages and bank selection.
#include "midi/MidiDecoder.h"

namespace {

// High nibbles of the channel messages.
constexpr int kNoteOff = 0x8;
constexpr int kNoteOn = 0x9;
constexpr int kPolyPressure = 0xA;
constexpr int kControlChange = 0xB;
constexpr int kProgramChange = 0xC;
constexpr int kChannelPressure = 0xD;
constexpr int kPitchBend = 0xE;

constexpr std::uint8_t kSystemReset = 0xFF;
constexpr int kBankMsb = 0;
constexpr int kBankLsb = 32;
constexpr int kAllNotesOff = 123;

// Program change and channel pressure carry one data byte; whatever follows it in the record is padding.
bool usesSecondDataByte(int kind) {
    return kind != kProgramChange && kind != kChannelPressure;
}

float sevenBit(int value) {
    return static_cast<float>(value) * MidiDecoder::kSevenBitScale;
}

} // namespace

MidiDecoder::MidiDecoder(AbstractMusicEventReceiver& receivers) : receivers_(receivers) {}

int MidiDecoder::bank(int slot) const {
    if (slot < 0 || slot >= kBankSlots) return 0;
    return banks_[static_cast<std::size_t>(slot)];
}

void MidiDecoder::receive(const MidiMessage& message) {
    const std::uint8_t bytes[3] = {message.status, message.data1, message.data2};
    receiveMessage(bytes);
}

void MidiDecoder::receiveMessage(const std::uint8_t* bytes) {
    const std::uint8_t status = bytes[0];
    const int data1 = bytes[1];
    const int data2 = bytes[2];
    AbstractChannelEventReceiver* omni = receivers_.channelReceiver(AbstractMusicEventReceiver::kOmniSlot);
    if (omni != nullptr) omni->rawMessage(status, bytes[1], bytes[2]);

    if (status >= 0xF0) {
        if (status == kSystemReset)
            if (AbstractMusicEventReceiver::ISystemReceiver* system = receivers_.systemReceiver())
                system->systemReset();
        return;
    }
    if (status < 0x80) return;
    const int kind = status >> 4;
    // A byte with bit 7 set cannot be data: the message was cut short by another status byte.
    if (data1 > 0x7F || (usesSecondDataByte(kind) && data2 > 0x7F)) return;

    const int channelSlot = (status & 0x0F) + 1;
    if (kind == kControlChange && (data1 == kBankMsb || data1 == kBankLsb)) {
        // Bank state belongs to the channel, not to whoever listens, so it follows a later channel change.
        selectBank(AbstractMusicEventReceiver::kOmniSlot, data1, data2);
        selectBank(channelSlot, data1, data2);
        return;
    }
    if (omni != nullptr) dispatch(*omni, AbstractMusicEventReceiver::kOmniSlot, kind, data1, data2);
    if (AbstractChannelEventReceiver* single = receivers_.channelReceiver(channelSlot))
        dispatch(*single, channelSlot, kind, data1, data2);
}

void MidiDecoder::selectBank(int bankSlot, int controller, int value) {
    std::int32_t& bank = banks_[static_cast<std::size_t>(bankSlot)];
    if (controller == kBankMsb)
        bank = value * 128 + (bank & 0x7F);
    else
        bank = (bank & 0x3F80) + value;
}

void MidiDecoder::dispatch(AbstractChannelEventReceiver& receiver, int bankSlot, int kind, int data1,
                           int data2) {
    switch (kind) {
    case kNoteOff:
        receiver.noteOff(data1, sevenBit(data2));
        break;
    case kNoteOn:
        // Running-status senders switch notes off with velocity 0.
        if (data2 == 0)
            receiver.noteOff(data1, 0.0f);
        else
            receiver.noteOn(data1, sevenBit(data2));
        break;
    case kPolyPressure:
        receiver.polyPressure(data1, sevenBit(data2));
        break;
    case kControlChange:
        if (data1 == kAllNotesOff)
            receiver.noteOff(0, 0.0f);
        else
            receiver.controller(data1, data2, sevenBit(data2));
        break;
    case kProgramChange:
        receiver.programChange(banks_[static_cast<std::size_t>(bankSlot)], data1);
        break;
    case kChannelPressure:
        receiver.channelPressure(sevenBit(data1));
        break;
    case kPitchBend:
        receiver.pitchBend(static_cast<float>(data1 + data2 * 128) * kFourteenBitScale - 0.5f);
        break;
    default:
        break;
    }
}
