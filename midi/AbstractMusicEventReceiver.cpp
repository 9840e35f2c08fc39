// Slot access of the receiver set.
#include "midi/AbstractMusicEventReceiver.h"

AbstractChannelEventReceiver* AbstractMusicEventReceiver::channelReceiver(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    // The acquire load pairs with the exchange in setChannelReceiver, so a reader sees the new
    // receiver fully set up.
    return slots_[static_cast<std::size_t>(slot)].load(std::memory_order_acquire);
}

void AbstractMusicEventReceiver::setChannelReceiver(int slot, AbstractChannelEventReceiver* receiver) {
    if (slot < 0 || slot >= kSlotCount) return;
    AbstractChannelEventReceiver* previous =
        slots_[static_cast<std::size_t>(slot)].exchange(receiver, std::memory_order_acq_rel);
    // The watcher hears only of a real change: storing the pointer a slot already holds stays
    // silent.
    if (previous != receiver && watcher_ != nullptr) watcher_->channelReceiverChanged(slot, receiver);
}
