// The loop test: whether a connection's output could flow back into its own source — through the
// source's own parameters, its own level, or anything that modulates those, transitively.
#pragma once

#include "modulation/ModulationMatrix.h"

#include <cstdint>
#include <vector>

namespace modulationloop {

// slotAt(k) answers {source, target} of slot k (−1 for none). visited (one entry per target) and pending
// are scratch the caller keeps, so that the audio thread never allocates here.
template <class SlotAt>
bool passes(const ModulationMatrix::Description& description, int slotCount, int slot, SlotAt slotAt,
            std::vector<std::uint8_t>& visited, std::vector<int>& pending) {
    const int targets = description.targetCount();
    const int target = slotAt(slot).second;
    if (target < 0 || target >= targets) return false;
    visited.assign(static_cast<std::size_t>(targets), 0);
    pending.clear();
    auto add = [&](int t) {
        if (t < 0 || t >= targets || visited[static_cast<std::size_t>(t)]) return;
        visited[static_cast<std::size_t>(t)] = 1;
        pending.push_back(t);
    };
    auto expand = [&](int k) {
        add(description.parameterTargetCount + k);
        const int source = slotAt(k).first;
        if (source >= 0 && source < static_cast<int>(description.sources.size())) {
            const ModulationMatrix::SourceDescription& s =
                description.sources[static_cast<std::size_t>(source)];
            for (int i = 0; i < s.ownedTargetCount; ++i)
                add(s.firstOwnedTarget + i);
        }
    };
    expand(slot);
    while (!pending.empty()) {
        const int t = pending.back();
        pending.pop_back();
        for (int k = 0; k < slotCount; ++k)
            if (slotAt(k).second == t) expand(k);
    }
    return !visited[static_cast<std::size_t>(target)];
}

} // namespace modulationloop
