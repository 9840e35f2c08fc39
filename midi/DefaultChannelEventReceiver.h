// The processor's channel receiver: notes go to the processor's note handlers, controllers go through
// the controller map to parameters and virtual controls, program changes leave through the program-change
// sink, and everything also reaches the MIDI listeners (the MIDI modulation sources).
#pragma once

#include "midi/AbstractChannelEventReceiver.h"
#include "midi/IControllerMapLookup.h"
#include "midi/IMidiEventProcessor.h"
#include "midi/IProgramChangeSink.h"
#include "parameters/GenericParameterOwner.h"
#include "parameters/MidiVirtualPluginParameter.h"

// Thread: bound and given its hooks during setup (the hooks are not owned and may stay null: a missing
// controller map binds nothing, a missing sink drops program changes); the event operations run on the
// audio thread and never allocate, lock or throw.
class DefaultChannelEventReceiver : public AbstractChannelEventReceiver {
public:
    // `parameters` is the processor's own parameter collection.
    DefaultChannelEventReceiver(IMidiEventProcessor& processor, GenericParameterOwner& parameters);

    void controller(int number, int value, float normalised) override;
    void noteOff(int note, float velocity) override;
    void noteOn(int note, float velocity) override;
    void programChange(int bank, int program) override;

    void setControllerMap(const IControllerMapLookup* map) { controllerMap_ = map; }
    void setVirtualParameters(const MidiVirtualPluginParameter::List* list) { virtualParameters_ = list; }
    void setProgramChangeSink(IProgramChangeSink* sink) { programChangeSink_ = sink; }
    const IControllerMapLookup* controllerMap() const { return controllerMap_; }
    const MidiVirtualPluginParameter::List* virtualParameters() const { return virtualParameters_; }
    IProgramChangeSink* programChangeSink() const { return programChangeSink_; }

private:
    // Moves whatever the controller is bound to.
    void applyBinding(int target, float normalised);

    IMidiEventProcessor& processor_;
    GenericParameterOwner& parameters_;
    const IControllerMapLookup* controllerMap_ = nullptr;
    const MidiVirtualPluginParameter::List* virtualParameters_ = nullptr;
    IProgramChangeSink* programChangeSink_ = nullptr;
};
