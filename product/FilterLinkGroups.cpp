/*
 * Keeps the two group controls' membership in step with the filters' link switches. update takes
 * one filter's Freq and Peak out of both groups and puts them back only while its switch is on.
 * updateAll does this for every filter set, and linkSwitchChanged finds the filter that owns a
 * changed identifier.
 */
#include "product/FilterLinkGroups.h"

namespace {
constexpr int kFilters = 4; // room for every filter, so membership changes never allocate
}

FilterLinkGroups::FilterLinkGroups(LumenorParameters& parameters)
    : parameters_(parameters), freq_(&list_, "Filter Link Freq", kFilters),
      peak_(&list_, "Filter Link Peak", kFilters) {}

void FilterLinkGroups::update(int filter) {
    FilterParameterSet& set = *parameters_.filters.typedSet(filter);
    freq_.removeMember(set.freq);
    peak_.removeMember(set.peak);
    if (set.linked.typedValue()) {
        freq_.addMember(set.freq);
        peak_.addMember(set.peak);
    }
}

void FilterLinkGroups::updateAll() {
    for (int i = 0; i < parameters_.filters.setCount(); ++i)
        update(i);
}

bool FilterLinkGroups::linkSwitchChanged(int id) {
    for (int i = 0; i < parameters_.filters.setCount(); ++i)
        if (parameters_.filters.typedSet(i)->linked.id() == id) {
            update(i);
            return true;
        }
    return false;
}
