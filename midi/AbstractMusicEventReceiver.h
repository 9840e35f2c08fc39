// The set of receivers the MIDI decoder feeds: an optional system-message receiver and 17 channel slots,
// slot 0 hearing every channel ("omni") and slot n hearing MIDI channel n (1-16).
#pragma once

#include "midi/AbstractChannelEventReceiver.h"

#include <array>
#include <atomic>

// Thread: slots may be changed on the main thread while the audio thread decodes (a slot is one atomic
// pointer, so a message is either seen by the old occupant or by the new one); the receivers a slot points
// at must outlive their stay in it. The watcher is told on the thread that changed the slot.
class AbstractMusicEventReceiver {
public:
    static constexpr int kOmniSlot = 0;
    static constexpr int kSlotCount = 17;

    // Receives system messages; only system reset is of interest.
    class ISystemReceiver {
    public:
        virtual ~ISystemReceiver() = default;
        // Audio thread.
        virtual void systemReset() = 0;
    };

    // Told whenever a slot's pointer changes.
    class ISlotWatcher {
    public:
        virtual ~ISlotWatcher() = default;
        virtual void channelReceiverChanged(int slot, AbstractChannelEventReceiver* receiver) = 0;
    };

    AbstractMusicEventReceiver(const AbstractMusicEventReceiver&) = delete;
    AbstractMusicEventReceiver& operator=(const AbstractMusicEventReceiver&) = delete;
    virtual ~AbstractMusicEventReceiver() = default;

    // Any thread; null for an empty slot or a slot outside 0..16.
    AbstractChannelEventReceiver* channelReceiver(int slot) const;
    // Slots outside 0..16 are ignored.
    void setChannelReceiver(int slot, AbstractChannelEventReceiver* receiver);

    ISystemReceiver* systemReceiver() const { return system_.load(std::memory_order_acquire); }
    void setSystemReceiver(ISystemReceiver* receiver) { system_.store(receiver, std::memory_order_release); }
    // Setup: at most one watcher, not owned; null removes it.
    void setSlotWatcher(ISlotWatcher* watcher) { watcher_ = watcher; }

protected:
    AbstractMusicEventReceiver() = default;

private:
    std::atomic<ISystemReceiver*> system_{nullptr};
    std::array<std::atomic<AbstractChannelEventReceiver*>, kSlotCount> slots_{};
    ISlotWatcher* watcher_ = nullptr;
};
