// The two MIDI-controllable group controls "Filter Link Freq" and "Filter Link Peak": each moves the Freq
// (Peak) parameters of every filter whose link switch is on. Both halves of an instance keep their own pair
// over their own parameters, registered as the product's virtual MIDI parameters in the same order, so a
// controller bound to one identifier means the same control in the model and in the processor.
#pragma once

#include "parameters/MidiMultiVirtualPluginParameter.h"
#include "product/LumenorParameters.h"

// Thread: the thread that owns the parameters (the model's main thread, the processor's audio thread).
// Membership changes never allocate: the groups reserve room for every filter.
class FilterLinkGroups {
public:
    explicit FilterLinkGroups(LumenorParameters& parameters);

    // The filter's Freq and Peak join the groups when its link switch is on and leave them when it is off.
    void update(int filter);
    void updateAll();
    // When `id` is a filter's link switch, updates that filter; answers whether it was one.
    bool linkSwitchChanged(int id);

    const MidiVirtualPluginParameter::List& virtualParameters() const { return list_; }
    MidiMultiVirtualPluginParameter& freq() { return freq_; }
    MidiMultiVirtualPluginParameter& peak() { return peak_; }

private:
    LumenorParameters& parameters_;
    MidiVirtualPluginParameter::List list_; // before the groups, which register with it
    MidiMultiVirtualPluginParameter freq_;
    MidiMultiVirtualPluginParameter peak_;
};
