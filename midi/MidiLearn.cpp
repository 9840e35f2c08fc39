// The MIDI Learn mode's states, texts and bindings.
#include "midi/MidiLearn.h"

#include "midi/ControllerMapping.h"

// Keeps the MIDI Learn mode in two fields, active_ and learnTarget_, and state() derives Off,
// Waiting or Selected from them. Clicks go through select(), which fires changed only when the
// selection really differs; setActive fires it on each real switch. Controller movement and
// clearAssociation act only while a target is selected and write straight to the controller map,
// so binding changes never fire changed. prompt, label and targetName read this state and the map
// to produce the overlay's texts.
MidiLearn::MidiLearn(ControllerMapping& map, const TargetNames& names) : map_(map), names_(names) {}

MidiLearn::State MidiLearn::state() const {
    if (!active_) return State::Off;
    return learnTarget_ < 0 ? State::Waiting : State::Selected;
}

void MidiLearn::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    learnTarget_ = -1;
    changed.fire(this);
}

void MidiLearn::controlClicked(int target) {
    if (!active_) return;
    // Clicking the selected control again passes -1 and drops the selection; any other target
    // becomes the selection.
    select(target == learnTarget_ ? -1 : target);
}

void MidiLearn::emptyAreaClicked() {
    if (active_) select(-1);
}

void MidiLearn::controllerMoved(int controller) {
    if (state() != State::Selected) return;
    if (controller < 0 || controller >= ControllerMapping::kControllerCount) return;
    map_.bind(controller, learnTarget_);
}

void MidiLearn::clearAssociation() {
    if (state() == State::Selected) map_.unbindTarget(learnTarget_);
}

std::string MidiLearn::prompt(int editorWidth) const {
    switch (state()) {
    case State::Off:
        return {};
    case State::Waiting:
        return kIdlePrompt;
    case State::Selected:
        break;
    }
    return (editorWidth < kNarrowWidth ? kNarrowSelectedPrompt : kSelectedPrompt) + targetName(learnTarget_);
}

std::string MidiLearn::label(int target) const {
    const int controller = map_.controllerFor(target);
    return controller < 0 ? "-" : std::to_string(controller);
}

// The ranges are tested from kFirstVirtualParameter down, so an identifier goes to the first base
// it reaches; a negative or too large plain parameter index gives an empty name.
std::string MidiLearn::targetName(int target) const {
    if (target >= IControllerMapLookup::kFirstVirtualParameter)
        return names_.virtualParameterName(target - IControllerMapLookup::kFirstVirtualParameter);
    if (target >= IControllerMapLookup::kFirstEditorElement)
        return names_.editorElementName(target - IControllerMapLookup::kFirstEditorElement);
    if (target >= 0 && target < names_.parameterCount()) return names_.parameterName(target);
    return {};
}

void MidiLearn::select(int target) {
    // Any negative target collapses to -1, so -5 with nothing selected changes nothing and fires
    // nothing.
    const int selection = target < 0 ? -1 : target;
    if (selection == learnTarget_) return;
    learnTarget_ = selection;
    changed.fire(this);
}
