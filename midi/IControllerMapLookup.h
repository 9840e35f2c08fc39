// The hook through which the default channel receiver asks the processor's controller map what a MIDI
// controller is bound to. The map of MIDI learn implements it.
#pragma once

class IControllerMapLookup {
public:
    // What a controller can be bound to, besides a parameter index (0 .. parameter count - 1).
    static constexpr int kUnbound = -1;
    static constexpr int kFirstEditorElement = 0x10000;     // the editor's extra learnable elements
    static constexpr int kFirstVirtualParameter = 0x100000; // virtual MIDI parameters, by position

    virtual ~IControllerMapLookup() = default;
    // Audio thread: the target identifier bound to `controller` (0..127), or kUnbound. Must not allocate,
    // lock or throw.
    virtual int controllerTarget(int controller) const = 0;
};
