// Binding rules, the stored form and the deferred change notification of the controller map.
#include "midi/ControllerMapping.h"

#include "persistence/BinaryDataReader.h"
#include "persistence/BinaryDataWriter.h"

static_assert(std::atomic<std::int32_t>::is_always_lock_free,
              "the audio thread must never wait for an entry");

namespace {

bool isController(int controller) {
    return controller >= 0 && controller < ControllerMapping::kControllerCount;
}

} // namespace

// The record index returned by addRecord lets setEntry mark the changed event as pending. Relaxed
// stores are enough because no other thread can see the map yet.
ControllerMapping::ControllerMapping() : changedRecord_(addRecord(changed, this)) {
    for (std::atomic<std::int32_t>& target : entries_)
        target.store(kUnbound, std::memory_order_relaxed);
}

void ControllerMapping::clearAll() {
    // All 128 setEntry calls inside the bracket produce at most one announcement.
    beginUpdate();
    for (int controller = 0; controller < kControllerCount; ++controller)
        setEntry(controller, kUnbound);
    endUpdate();
}

// Example: if controller 9 drives target 3, bind(5, 3) clears 9, then sets 5 to 3, and listeners
// hear one change. bind(-1, 3) only clears 9. bind(5, -2) unbinds 5.
void ControllerMapping::bind(int controller, int target) {
    if (controller != kUnbound && !isController(controller)) return;
    if (target < 0) {
        unbindController(controller);
        return;
    }
    // An existing pair returns before the bracket, so there is no announcement and the modified
    // flag is not set.
    if (controller != kUnbound && entry(controller) == target) return;
    beginUpdate();
    // Unbinding the target first matters. Done after setEntry, it would also clear the new
    // binding.
    unbindTarget(target);
    if (controller != kUnbound) setEntry(controller, target);
    endUpdate();
}

void ControllerMapping::unbindController(int controller) {
    if (isController(controller)) setEntry(controller, kUnbound);
}

void ControllerMapping::unbindTarget(int target) {
    // Every controller, not just the first: a map file written by hand may bind one target twice.
    beginUpdate();
    for (int controller = 0; controller < kControllerCount; ++controller)
        if (entry(controller) == target) setEntry(controller, kUnbound);
    endUpdate();
}

int ControllerMapping::controllerFor(int target) const {
    if (target < 0) return kUnbound;
    // The scan runs upward from 0, so the lowest bound controller wins.
    for (int controller = 0; controller < kControllerCount; ++controller)
        if (entry(controller) == target) return controller;
    return kUnbound;
}

bool ControllerMapping::read(BinaryDataReader& reader) {
    // A wrong tag returns before the bracket, so no entry changes and nothing is announced.
    if (!reader.readChunkHeader(kTag)) return false;
    beginUpdate();
    for (int controller = 0; controller < kControllerCount; ++controller) {
        const std::int32_t target = reader.readInt32();
        // A short read yields 0, which is a parameter index: it must not land in the map.
        if (!reader.good()) break;
        setEntry(controller, target);
    }
    endUpdate();
    return reader.good();
}

bool ControllerMapping::write(BinaryDataWriter& writer) const {
    writer.writeChunkHeader(kTag, kVersion);
    for (int controller = 0; controller < kControllerCount; ++controller)
        writer.writeInt32(entry(controller));
    return writer.good();
}

int ControllerMapping::controllerTarget(int controller) const {
    return isController(controller) ? entry(controller) : kUnbound;
}

void ControllerMapping::endUpdate() {
    // An endUpdate without a matching beginUpdate is ignored rather than driving the depth below
    // zero.
    if (updateDepth_ > 0 && --updateDepth_ == 0) update();
}

void ControllerMapping::setEntry(int controller, std::int32_t target) {
    std::atomic<std::int32_t>& slot = entries_[static_cast<std::size_t>(controller)];
    // Storing an equal value returns early: no modified flag and no notification.
    if (slot.load(std::memory_order_relaxed) == target) return;
    slot.store(target, std::memory_order_relaxed);
    modified_ = true;
    markPending(changedRecord_);
    // Outside a bracket each change is announced at once.
    if (updateDepth_ == 0) update();
}
