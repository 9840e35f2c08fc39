// The binding between the editor's controls and the model's parameters: one control per parameter shows its
// normalised value and refreshes when the model says the parameter changed; the control's gestures reach
// the model (and through the shell the host and the processor) as beginEdit, performEdit and endEdit. A
// parameter may be linked to a master: every edit of the master is repeated on it, relative to where both
// stood when the gesture began; a control whose links do not agree shows a mark.
#pragma once

#include "core/GenericPlugin.h"
#include "gui/ValueControl.h"

#include <functional>
#include <vector>

class ControlChangeManager {
public:
    enum class LinkMode { Steps = 1, Relative = 2 };

    // Main thread. The model must outlive the manager.
    explicit ControlChangeManager(GenericPlugin& model);

    // Binds a control to a parameter: the control takes the parameter's steps, default, text and parsing,
    // and shows its value. A control bound before to another index leaves it; a control bound before to
    // this index is detached.
    void bind(gui::ValueControl& control, int index);
    void unbind(gui::ValueControl& control);
    gui::ValueControl* control(int index) const;
    int indexOf(const gui::ValueControl& control) const;

    // Index −1: every bound control. Sets the controls to the model's values (no edit is reported).
    void refresh(int index);

    // Every edit of `master` is repeated on `linked`.
    void link(int master, int linked, LinkMode mode);
    void clearLinks(int master);

    // Called with the index after every completed gesture (the editor records an undo step).
    void setGestureEnded(std::function<void(int)> handler) { gestureEnded_ = std::move(handler); }
    // Called after every bind, so that controls made later get what the editor gives every control (its
    // context menu).
    void setBound(std::function<void(gui::ValueControl&, int)> handler) { bound_ = std::move(handler); }

    // The edits a control makes (public for controls that are not bound, such as the filter display's dots).
    void beginEdit(int index);
    void performEdit(int index, float normalised);
    void endEdit(int index);
    bool gestureOpen(int index) const;
    // A gesture over several parameters (the filter display moving linked dots): the gestures that end
    // inside the group report one completed gesture when the group ends, if the group edited anything.
    void beginGroup();
    void endGroup();
    // Several edits that are one step to undo and one gesture group for the host.
    class Group {
    public:
        explicit Group(ControlChangeManager& manager) : manager_(manager) { manager_.beginGroup(); }
        ~Group() { manager_.endGroup(); }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        ControlChangeManager& manager_;
    };
    // A whole edit in the parameter's own units, as one gesture (inside a group: one step of it).
    void edit(int index, float value);

private:
    struct Link {
        int linked;
        LinkMode mode;
        float capturedOwn = 0.0f;
        float capturedMaster = 0.0f;
    };
    struct Binding {
        gui::ValueControl* control = nullptr;
        bool gestureOpen = false;
        std::vector<Link> links;
    };

    Binding* binding(int index);
    void updateMixedMark(int index);
    void editLinked(int master, Link& link, float masterValue);
    void sendEdit(int index, float value); // internal value

    GenericPlugin& model_;
    std::vector<Binding> bindings_;
    int lowest_ = -1, highest_ = -1;
    std::function<void(int)> gestureEnded_;
    std::function<void(gui::ValueControl&, int)> bound_;
    int groupDepth_ = 0;
    int groupEnded_ = -1; // the first index whose gesture ended inside the group
    bool groupEdited_ = false;
};
