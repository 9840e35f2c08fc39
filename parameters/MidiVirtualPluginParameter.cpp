// Registration of virtual controls and the single-target controller response.
#include "parameters/MidiVirtualPluginParameter.h"

#include <algorithm>
#include <cmath>

// Back-pointers are cleared so that controls outliving the list do not call remove on it.
MidiVirtualPluginParameter::List::~List() {
    for (MidiVirtualPluginParameter* entry : entries_)
        if (entry != nullptr) entry->list_ = nullptr;
}

// The identifier follows the position: the first control gets 0x100000 and the second 0x100001.
int MidiVirtualPluginParameter::List::add(MidiVirtualPluginParameter& parameter) {
    entries_.push_back(&parameter);
    return kFirstIdentifier + count() - 1;
}

// The entry is nulled rather than erased, so later positions, and therefore identifiers, stay the
// same.
void MidiVirtualPluginParameter::List::remove(MidiVirtualPluginParameter& parameter) {
    std::replace(entries_.begin(), entries_.end(), &parameter,
                 static_cast<MidiVirtualPluginParameter*>(nullptr));
}

MidiVirtualPluginParameter* MidiVirtualPluginParameter::List::at(int position) const {
    if (position < 0 || position >= count()) return nullptr;
    return entries_[static_cast<std::size_t>(position)];
}

MidiVirtualPluginParameter::MidiVirtualPluginParameter(List* list, std::string name,
                                                       AbstractPluginParameter* target)
    : list_(list), name_(std::move(name)), target_(target) {
    if (list_ != nullptr) identifier_ = list_->add(*this);
}

MidiVirtualPluginParameter::~MidiVirtualPluginParameter() {
    if (list_ != nullptr) list_->remove(*this);
}

// NaN is ignored and other values are clamped to 0..1 before they reach the target.
void MidiVirtualPluginParameter::receiveControllerValue(float normalised) {
    if (target_ == nullptr || std::isnan(normalised)) return;
    setNormalised(*target_, std::clamp(normalised, 0.0f, 1.0f));
}

// Flags 0 means a step within kChangeThreshold of the current value is dropped by setValue.
void MidiVirtualPluginParameter::setNormalised(AbstractPluginParameter& parameter, float normalised) {
    parameter.setValue(parameter.denormalise(normalised), 0);
}
