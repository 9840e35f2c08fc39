// The group control: offsets from the mean, remembered across clamping.
#include "parameters/MidiMultiVirtualPluginParameter.h"

#include <algorithm>
#include <cmath>

namespace {
// An offset that differs from the remembered one by more than this was changed by someone else.
constexpr double kMovedThreshold = 1.0 / 8388608.0; // 2^-23
} // namespace

// A negative capacity becomes 0. Reserving here means addMember never reallocates while within
// capacity.
MidiMultiVirtualPluginParameter::MidiMultiVirtualPluginParameter(List* list, std::string name, int capacity)
    : MidiVirtualPluginParameter(list, std::move(name)), capacity_(std::max(capacity, 0)) {
    members_.reserve(static_cast<std::size_t>(capacity_));
}

double MidiMultiVirtualPluginParameter::normalisedValue(const AbstractPluginParameter& parameter) {
    return parameter.normalise(parameter.value());
}

// Callers must ensure the group is not empty; receiveControllerValue checks this before calling.
double MidiMultiVirtualPluginParameter::meanValue() const {
    double sum = 0.0;
    for (const Member& m : members_)
        sum += normalisedValue(*m.parameter);
    return sum / static_cast<double>(members_.size());
}

// Worked example: members at 0.2 and 0.6 have a mean of 0.4 and targets −0.2 and +0.2. A
// controller value of 0.9 sets 0.7 and 1.1, which is clamped to 1.0, and remembers offsets of
// ∓0.15 around the new mean of 0.85. On the next call the offsets still equal those remembered, so
// the targets stay at ∓0.2, and a controller value of 0.4 restores 0.2 and 0.6.
void MidiMultiVirtualPluginParameter::receiveControllerValue(float normalised) {
    if (members_.empty() || std::isnan(normalised)) return;
    const double mean = meanValue();
    for (Member& m : members_) {
        const double offset = normalisedValue(*m.parameter) - mean;
        if (std::fabs(offset - m.rememberedOffset) > kMovedThreshold) m.targetOffset = offset;
    }
    for (const Member& m : members_)
        setNormalised(*m.parameter, static_cast<float>(std::clamp(normalised + m.targetOffset, 0.0, 1.0)));
    const double newMean = meanValue();
    for (Member& m : members_)
        m.rememberedOffset = normalisedValue(*m.parameter) - newMean;
}

// Both offsets start at 0, so the first controller value adopts the member's actual offset from
// the mean.
bool MidiMultiVirtualPluginParameter::addMember(AbstractPluginParameter& parameter) {
    if (hasMember(parameter) || memberCount() >= capacity_) return false;
    members_.push_back(Member{&parameter, 0.0, 0.0});
    return true;
}

// Erasing shifts each later member's index down by one.
bool MidiMultiVirtualPluginParameter::removeMember(AbstractPluginParameter& parameter) {
    auto found = std::find_if(members_.begin(), members_.end(),
                              [&](const Member& m) { return m.parameter == &parameter; });
    if (found == members_.end()) return false;
    members_.erase(found);
    return true;
}

bool MidiMultiVirtualPluginParameter::hasMember(const AbstractPluginParameter& parameter) const {
    return std::any_of(members_.begin(), members_.end(),
                       [&](const Member& m) { return m.parameter == &parameter; });
}

AbstractPluginParameter* MidiMultiVirtualPluginParameter::member(int index) const {
    if (index < 0 || index >= memberCount()) return nullptr;
    return members_[static_cast<std::size_t>(index)].parameter;
}
