// Channel selection for the processor's receiver set.
#include "midi/DefaultEventReceiver.h"

#include <algorithm>

DefaultEventReceiver::DefaultEventReceiver(IMidiEventProcessor& processor, GenericParameterOwner& parameters)
    : processor_(processor), receiver_(std::make_unique<DefaultChannelEventReceiver>(processor, parameters)) {
    // The receiver starts in slot_, which is the omni slot until the channel property changes.
    setChannelReceiver(slot_, receiver_.get());
}

DefaultEventReceiver::~DefaultEventReceiver() {
    setChannelReceiver(slot_, nullptr);
}

int DefaultEventReceiver::slotFor(int channel) {
    // Example: -3 maps to slot 0 and 20 maps to slot 16.
    return std::clamp(channel, 0, kSlotCount - 1);
}

void DefaultEventReceiver::replaceChannelReceiver(std::unique_ptr<DefaultChannelEventReceiver> receiver) {
    if (!receiver) return;
    // The new receiver is published before the move assignment destroys the old one, so the slot
    // never points at a destroyed receiver.
    setChannelReceiver(slot_, receiver.get());
    receiver_ = std::move(receiver);
}

void DefaultEventReceiver::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property != &channel) return;
    const int slot = slotFor(channel.value());
    if (slot == slot_) return;
    // Emptying the old slot before filling the new one means no event can reach the receiver
    // through both omni and a channel slot at once.
    setChannelReceiver(slot_, nullptr);
    slot_ = slot;
    setChannelReceiver(slot_, receiver_.get());
}
