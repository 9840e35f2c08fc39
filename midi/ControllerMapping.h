// The MIDI controller map: which target (parameter, editor element or virtual control) each of the 128
// continuous controllers drives. One map is shared by every instance of the process; each processor keeps a
// copy of its own that the audio thread reads while the main thread refreshes it.
#pragma once

#include "core/property/NotifyEvent.h"
#include "core/property/UpdatedObject.h"
#include "midi/IControllerMapLookup.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

class BinaryDataReader;
class BinaryDataWriter;

// Thread: everything but controllerTarget runs on the main thread. controllerTarget may run on any thread at
// the same time as a change: every entry is an atomic of its own, so a reader sees each entry either before
// or after the change, never torn, and never waits or allocates.
class ControllerMapping : public UpdatedObject, public IControllerMapLookup {
public:
    static constexpr int kControllerCount = 128;
    // Stored form: this tag, a version and one 32-bit target per controller.
    static constexpr std::string_view kTag = "QVCM";
    static constexpr std::int32_t kVersion = 1;

    ControllerMapping();
    ControllerMapping(const ControllerMapping&) = delete;
    ControllerMapping& operator=(const ControllerMapping&) = delete;

    // Every controller unbound.
    void clearAll();
    // Binds `controller` to `target`, first unbinding every controller that drove `target` before, so a
    // target answers to one controller only. Controller -1 just removes the target's binding; a negative
    // target unbinds the controller. Binding a pair that is already bound changes nothing; a controller
    // number outside -1..127 is ignored.
    void bind(int controller, int target);
    // Unbinds one controller; numbers outside 0..127 are ignored.
    void unbindController(int controller);
    // Unbinds every controller that drives `target`.
    void unbindTarget(int target);
    // The lowest controller bound to `target`, or -1.
    int controllerFor(int target) const;

    // Reads the stored form. A wrong tag changes nothing; otherwise each entry read replaces the old one,
    // up to where the stream ends. The version is not checked: later versions keep this layout. False when
    // the tag was wrong or the stream ended early. Listeners hear of the whole read once.
    bool read(BinaryDataReader& reader);
    // False when the stream did not take every byte.
    bool write(BinaryDataWriter& writer) const;

    // Any thread, including the audio thread.
    int controllerTarget(int controller) const override;

    // Set by every change; whoever loads or saves the map clears it.
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // Changes inside a bracket are announced once, when the outermost bracket closes.
    void beginUpdate() { ++updateDepth_; }
    void endUpdate();

    // Fired (argument: this map) after the entries changed.
    NotifyEvent changed;

private:
    void setEntry(int controller, std::int32_t target);
    std::int32_t entry(int controller) const {
        return entries_[static_cast<std::size_t>(controller)].load(std::memory_order_relaxed);
    }

    std::array<std::atomic<std::int32_t>, kControllerCount> entries_;
    std::size_t changedRecord_;
    int updateDepth_ = 0;
    bool modified_ = false;
};
