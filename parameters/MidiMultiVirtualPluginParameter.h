// A virtual control that moves a group of parameters from one controller while keeping their spread:
// every member follows the controller at its own offset from the group's mean, and an offset that
// clamping at either end of the range squeezed is remembered, so moving back restores the spread. The
// product links the filters' frequencies and peaks this way.
#pragma once

#include "parameters/MidiVirtualPluginParameter.h"

#include <vector>

// Thread: as MidiVirtualPluginParameter. Members may also be added and removed on the owning thread while
// processing (a filter's link switch): that never allocates, because the capacity is reserved here.
class MidiMultiVirtualPluginParameter : public MidiVirtualPluginParameter {
public:
    MidiMultiVirtualPluginParameter(List* list, std::string name, int capacity);

    // Moves every member to the controller value plus its offset (clamped to 0..1, normalised), change
    // origin 0. A member moved by other means since the last call keeps its new offset.
    void receiveControllerValue(float normalised) override;

    // Answers false when the parameter is a member already or the group is full. Members are not owned.
    bool addMember(AbstractPluginParameter& parameter);
    bool removeMember(AbstractPluginParameter& parameter);
    bool hasMember(const AbstractPluginParameter& parameter) const;
    int memberCount() const { return static_cast<int>(members_.size()); }
    int capacity() const { return capacity_; }
    AbstractPluginParameter* member(int index) const;

private:
    struct Member {
        AbstractPluginParameter* parameter;
        double rememberedOffset; // from the mean, as left by the last controller value
        double targetOffset;     // the offset the member should have; survives clamping
    };

    static double normalisedValue(const AbstractPluginParameter& parameter);
    double meanValue() const;

    std::vector<Member> members_;
    int capacity_;
};
