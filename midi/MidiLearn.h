// The editor's MIDI Learn mode without its drawing: whether it is on, which control waits for a
// controller, the line of text the overlay shows and the label of each bindable control. Controller
// activity reported by the processor binds the waiting control's target in the controller map.
#pragma once

#include "core/property/NotifyEvent.h"

#include <string>

class ControllerMapping;

// Thread: main thread.
class MidiLearn {
public:
    // The names the prompt shows for each kind of target; the editor answers them.
    class TargetNames {
    public:
        virtual ~TargetNames() = default;
        virtual int parameterCount() const = 0;
        virtual std::string parameterName(int index) const = 0;
        // The n-th virtual MIDI parameter.
        virtual std::string virtualParameterName(int position) const = 0;
        // The n-th of the editor's extra learnable elements.
        virtual std::string editorElementName(int position) const = 0;
    };

    enum class State {
        Off,
        Waiting,  // on, no control selected
        Selected, // on, a control waits for a controller
    };

    static constexpr const char* kIdlePrompt = "Click a control to activate it for MIDI Learn mode";
    static constexpr const char* kSelectedPrompt =
        "Move a slider/knob on your MIDI controller to associate it to: ";
    // Below kNarrowWidth pixels of editor width the long prompt would not fit.
    static constexpr const char* kNarrowSelectedPrompt = "Move a MIDI control to associate it to: ";
    static constexpr int kNarrowWidth = 700;

    // Neither is owned; both must outlive this object.
    MidiLearn(ControllerMapping& map, const TargetNames& names);

    State state() const;
    bool active() const { return active_; }
    // The selected control's target, or -1.
    int learnTarget() const { return learnTarget_; }

    // Leaving the mode drops the selection.
    void setActive(bool active);
    // A bindable control was clicked: it becomes the selection, or, when it already was, the selection is
    // dropped. Ignored while the mode is off.
    void controlClicked(int target);
    // A click on no bindable control drops the selection.
    void emptyAreaClicked();
    // The processor reported controller activity: binds the selected target to that controller. Numbers
    // outside 0..127 (the decoder passes on whatever the host sent) are ignored.
    void controllerMoved(int controller);
    // Unbinds whatever controller drives the selected target.
    void clearAssociation();

    // The overlay's line for an editor `editorWidth` pixels wide; empty while the mode is off.
    std::string prompt(int editorWidth) const;
    // The label on a control with `target`: its controller number, or "-" when it has none.
    std::string label(int target) const;
    // The name of any target, by its identifier's range; empty for an identifier that names nothing.
    std::string targetName(int target) const;

    // Fired (argument: this) when the mode or the selection changed; binding changes come through the map.
    NotifyEvent changed;

private:
    void select(int target);

    ControllerMapping& map_;
    const TargetNames& names_;
    bool active_ = false;
    int learnTarget_ = -1;
};
