// The processor's receiver set: one owned default channel receiver, placed in the slot of the MIDI channel
// the user selected (0 = all channels), so the decoder only reaches it for that channel.
#pragma once

#include "core/property/Property.h"
#include "midi/AbstractMusicEventReceiver.h"
#include "midi/DefaultChannelEventReceiver.h"

#include <memory>

// Thread: built by the processor during setup. The channel property may be written on the main thread
// while the audio thread decodes (the slots are atomic). Replacing the channel receiver destroys the old
// one, so it happens only while nothing decodes.
class DefaultEventReceiver : public AbstractMusicEventReceiver, public PropertyOwner {
public:
    DefaultEventReceiver(IMidiEventProcessor& processor, GenericParameterOwner& parameters);
    ~DefaultEventReceiver() override;

    // Places `receiver` in the current channel's slot and destroys the previous one; null is ignored.
    virtual void replaceChannelReceiver(std::unique_ptr<DefaultChannelEventReceiver> receiver);

    // 0 = every channel, 1-16 = that MIDI channel only; other values count as the nearest of those.
    Property<int> channel{this, 0};

    DefaultChannelEventReceiver& channelEventReceiver() const { return *receiver_; }
    IMidiEventProcessor& processor() const { return processor_; }

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    static int slotFor(int channel);

    IMidiEventProcessor& processor_;
    std::unique_ptr<DefaultChannelEventReceiver> receiver_;
    int slot_ = kOmniSlot; // where the receiver sits now
};
