// A control that MIDI learn can bind a controller to although it is no plug-in parameter: it has a name
// and an identifier but no id, is not automated, not stored, and drives a real parameter when a
// controller moves it. The plug-in keeps its virtual controls in a list; a control's identifier is its
// position in that list plus 0x100000, the range the controller map reserves for them.
#pragma once

#include "parameters/AbstractPluginParameter.h"

#include <string>
#include <vector>

// Thread: constructed, registered and given targets during setup. receiveControllerValue runs on the
// thread that owns the parameters it drives (the audio thread in the processor, which decodes MIDI there)
// and never allocates, locks or throws.
class MidiVirtualPluginParameter {
public:
    static constexpr int kFirstIdentifier = 0x100000;

    // The plug-in's virtual controls in registration order. Entries are not owned; a control that is
    // destroyed leaves its position empty, so the identifiers of the others stay valid.
    class List {
    public:
        List() = default;
        List(const List&) = delete;
        List& operator=(const List&) = delete;
        ~List();

        // Setup: answers the control's identifier.
        int add(MidiVirtualPluginParameter& parameter);
        void remove(MidiVirtualPluginParameter& parameter);
        // Any thread; null for an empty or unknown position.
        MidiVirtualPluginParameter* at(int position) const;
        MidiVirtualPluginParameter* forIdentifier(int identifier) const {
            return at(identifier - kFirstIdentifier);
        }
        int count() const { return static_cast<int>(entries_.size()); }

    private:
        std::vector<MidiVirtualPluginParameter*> entries_;
    };

    // Registers with `list` (the identifier is -1 without one). `target` may be null: then a controller
    // value changes nothing until a target is set.
    MidiVirtualPluginParameter(List* list, std::string name, AbstractPluginParameter* target = nullptr);
    MidiVirtualPluginParameter(const MidiVirtualPluginParameter&) = delete;
    MidiVirtualPluginParameter& operator=(const MidiVirtualPluginParameter&) = delete;
    virtual ~MidiVirtualPluginParameter();

    // A mapped controller moved to `normalised` (0..1; values outside are clamped, NaN is ignored). The
    // target takes the matching value as a change made inside the plug-in (change origin 0), so the host
    // and the other half of the instance follow.
    virtual void receiveControllerValue(float normalised);

    const std::string& name() const { return name_; }
    int identifier() const { return identifier_; }
    AbstractPluginParameter* target() const { return target_; }
    void setTarget(AbstractPluginParameter* target) { target_ = target; }

protected:
    // Sets `parameter` to the internal value of `normalised` (already within 0..1), change origin 0.
    static void setNormalised(AbstractPluginParameter& parameter, float normalised);

private:
    friend class List;
    List* list_;
    std::string name_;
    int identifier_ = -1;
    AbstractPluginParameter* target_;
};
