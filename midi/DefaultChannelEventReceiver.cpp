// Controller bindings, note handling and program changes of the processor's channel receiver.
#include "midi/DefaultChannelEventReceiver.h"

#include "parameters/AbstractPluginParameter.h"

static_assert(IControllerMapLookup::kFirstVirtualParameter == MidiVirtualPluginParameter::kFirstIdentifier,
              "the controller map and the virtual controls must agree on where virtual identifiers start");

DefaultChannelEventReceiver::DefaultChannelEventReceiver(IMidiEventProcessor& processor,
                                                         GenericParameterOwner& parameters)
    : processor_(processor), parameters_(parameters) {}

// The processor records the controller first, then the binding is applied, then the base fan-out
// reaches the listeners. The 0..127 check keeps to the range controllerTarget accepts.
void DefaultChannelEventReceiver::controller(int number, int value, float normalised) {
    processor_.midiControllerReceived(number);
    if (controllerMap_ != nullptr && number >= 0 && number <= 127)
        applyBinding(controllerMap_->controllerTarget(number), normalised);
    AbstractChannelEventReceiver::controller(number, value, normalised);
}

void DefaultChannelEventReceiver::applyBinding(int target, float normalised) {
    // Targets from kFirstVirtualParameter upward are looked up by identifier. A missing list or an
    // unknown identifier drops the value.
    if (target >= IControllerMapLookup::kFirstVirtualParameter) {
        if (virtualParameters_ == nullptr) return;
        if (MidiVirtualPluginParameter* control = virtualParameters_->forIdentifier(target))
            control->receiveControllerValue(normalised);
        return;
    }
    // Below zero is unbound; editor elements lie above every parameter index and have nothing to move here.
    if (target < 0 || target >= parameters_.parameterCount()) return;
    if (AbstractPluginParameter* parameter = parameters_.parameter(target))
        parameter->setValue(parameter->denormalise(normalised), 0);
}

void DefaultChannelEventReceiver::noteOff(int note, float velocity) {
    // The processor hears the note before the listeners do.
    processor_.midiNoteOff(note, velocity);
    AbstractChannelEventReceiver::noteOff(note, velocity);
}

void DefaultChannelEventReceiver::noteOn(int note, float velocity) {
    processor_.midiNoteOn(note, velocity);
    AbstractChannelEventReceiver::noteOn(note, velocity);
}

void DefaultChannelEventReceiver::programChange(int bank, int program) {
    // The base fan-out is not called, so MIDI listeners never see program changes.
    if (programChangeSink_ != nullptr) programChangeSink_->programChange(bank, program);
}
