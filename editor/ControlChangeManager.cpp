/*
 * Connects editor controls to the model's parameters by index and carries their gestures to the
 * model. bindings_ holds one slot per parameter, and lowest_ and highest_ bound the index range
 * that indexOf and refresh scan. Edits go through sendEdit: to the adapter when the model has one,
 * otherwise straight into the model. A master's edits are repeated on its links, measured from the
 * values captured at beginEdit. beginGroup and endGroup defer gesture-ended reports so that a
 * group is reported once.
 */
#include "editor/ControlChangeManager.h"

#include "parameters/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Absolute difference in model values above which a master and one of its links count as mixed.
constexpr float kMixedThreshold = 1.0f / 8388608.0f; // 2^-23
} // namespace

// A negative parameter count gives no slots, so every index then resolves to null.
ControlChangeManager::ControlChangeManager(GenericPlugin& model)
    : model_(model), bindings_(static_cast<std::size_t>(std::max(model.parameterCount(), 0))) {}

// Nothing here resizes bindings_, so the returned pointer stays valid for the manager's life;
// out-of-range indices give null.
ControlChangeManager::Binding* ControlChangeManager::binding(int index) {
    return index >= 0 && index < int(bindings_.size()) ? &bindings_[std::size_t(index)] : nullptr;
}

void ControlChangeManager::bind(gui::ValueControl& control, int index) {
    Binding* b = binding(index);
    AbstractPluginParameter* p = model_.parameter(index);
    if (!b || !p) return;
    // Detaches this control from any earlier index first, then detaches whatever control held this
    // index; if it was this same control, the second step finds the slot already empty.
    unbind(control);
    if (b->control) unbind(*b->control);
    b->control = &control;
    // The scan range only ever widens, even after unbind, so scans skip empty slots.
    lowest_ = lowest_ < 0 ? index : std::min(lowest_, index);
    highest_ = std::max(highest_, index);

    // Stepped parameters show one position per whole unit, counting both ends: a range of 0 to 3
    // gives 4 steps; 0 means continuous.
    control.setSteps(p->isStepped() ? int(std::lround(p->maximum() - p->minimum())) + 1 : 0);
    control.setDefaultValue(p->normalise(p->defaultValue()));
    // The formatter and parser keep the raw parameter pointer, so the parameter must outlive the
    // control's use of them.
    control.setFormatter([p](float normalised) { return p->text(p->denormalise(normalised)); });
    control.setParser([p](const std::string& text) -> std::optional<float> {
        float value = 0.0f;
        if (!p->parseText(text, value)) return std::nullopt;
        return p->normalise(value);
    });
    gui::ValueControl::Callbacks callbacks;
    // These capture this, so they must be dropped (unbind does so) before the manager goes away;
    // the context menu set by the editor is carried over.
    callbacks.gestureBegin = [this, index] { beginEdit(index); };
    callbacks.valueChanged = [this, index](float normalised) { performEdit(index, normalised); };
    callbacks.gestureEnd = [this, index] { endEdit(index); };
    callbacks.contextMenu = control.callbacks().contextMenu;
    control.setCallbacks(std::move(callbacks));
    if (control.helpText().empty()) control.setHelpText(p->helpText());
    // The control shows the current value and mixed mark before the bound_ hook runs.
    refresh(index);
    if (bound_) bound_(control, index);
}

void ControlChangeManager::unbind(gui::ValueControl& control) {
    const int index = indexOf(control);
    if (index < 0) return;
    bindings_[std::size_t(index)].control = nullptr;
    // Only the context menu survives, so the control can no longer edit; the slot's links and
    // gesture state stay.
    gui::ValueControl::Callbacks callbacks;
    callbacks.contextMenu = control.callbacks().contextMenu;
    control.setCallbacks(std::move(callbacks));
}

gui::ValueControl* ControlChangeManager::control(int index) const {
    return index >= 0 && index < int(bindings_.size()) ? bindings_[std::size_t(index)].control : nullptr;
}

int ControlChangeManager::indexOf(const gui::ValueControl& control) const {
    // With nothing bound, highest_ is -1 and the loop does not run.
    for (int i = std::max(lowest_, 0); i <= highest_; ++i)
        if (bindings_[std::size_t(i)].control == &control) return i;
    return -1;
}

void ControlChangeManager::refresh(int index) {
    // Any negative index refreshes the whole bound range; an out-of-range index finds no binding
    // and does nothing.
    const int first = index < 0 ? std::max(lowest_, 0) : index;
    const int last = index < 0 ? highest_ : index;
    for (int i = first; i <= last; ++i) {
        Binding* b = binding(i);
        if (!b || !b->control) continue;
        if (const AbstractPluginParameter* p = model_.parameter(i)) b->control->setValue(p->normalise(p->value()));
        updateMixedMark(i);
    }
    // A linked parameter changing alone changes its master's mark.
    if (index >= 0)
        for (int i = std::max(lowest_, 0); i <= highest_; ++i)
            for (const Link& link : bindings_[std::size_t(i)].links)
                if (link.linked == index) updateMixedMark(i);
}

void ControlChangeManager::updateMixedMark(int index) {
    Binding* b = binding(index);
    if (!b || !b->control) return;
    // Mixed when any link's value differs from the master's by more than the threshold: master 0.5
    // with links 0.5 and 0.7 is mixed.
    const float own = model_.parameterValue(index);
    bool mixed = false;
    for (const Link& link : b->links)
        mixed = mixed || std::fabs(model_.parameterValue(link.linked) - own) > kMixedThreshold;
    b->control->setMixed(mixed);
}

void ControlChangeManager::link(int master, int linked, LinkMode mode) {
    Binding* b = binding(master);
    // Unknown indices and self-links are ignored; linking the same pair again only changes its
    // mode and returns before the mark is updated.
    if (!b || !model_.parameter(linked) || linked == master) return;
    for (Link& existing : b->links)
        if (existing.linked == linked) {
            existing.mode = mode;
            return;
        }
    b->links.push_back({linked, mode});
    updateMixedMark(master);
}

void ControlChangeManager::clearLinks(int master) {
    if (Binding* b = binding(master)) {
        b->links.clear();
        updateMixedMark(master);
    }
}

bool ControlChangeManager::gestureOpen(int index) const {
    return index >= 0 && index < int(bindings_.size()) && bindings_[std::size_t(index)].gestureOpen;
}

void ControlChangeManager::beginEdit(int index) {
    Binding* b = binding(index);
    // A second beginEdit on an open gesture does nothing, so the captured baselines are kept from
    // the first.
    if (!b || b->gestureOpen) return;
    b->gestureOpen = true;
    if (GenericPlugin::Adapter* shell = model_.adapter()) shell->beginEdit(index);
    for (Link& link : b->links) {
        // These baselines are what editLinked measures every later master value against.
        link.capturedOwn = model_.parameterValue(link.linked);
        link.capturedMaster = model_.parameterValue(index);
        if (GenericPlugin::Adapter* shell = model_.adapter()) shell->beginEdit(link.linked);
    }
}

void ControlChangeManager::performEdit(int index, float normalised) {
    Binding* b = binding(index);
    const AbstractPluginParameter* p = model_.parameter(index);
    if (!b || !p) return;
    // Without an open gesture the edit becomes a complete gesture of its own, so the host and
    // gestureEnded_ see begin, edit and end.
    const bool single = !b->gestureOpen;
    groupEdited_ = groupEdited_ || groupDepth_ > 0;
    if (single) beginEdit(index);
    const float value = p->denormalise(std::clamp(normalised, 0.0f, 1.0f));
    sendEdit(index, value);
    for (Link& link : b->links)
        editLinked(index, link, model_.parameterValue(index));
    updateMixedMark(index);
    if (single) endEdit(index);
}

void ControlChangeManager::editLinked(int master, Link& link, float masterValue) {
    const AbstractPluginParameter* own = model_.parameter(link.linked);
    const AbstractPluginParameter* lead = model_.parameter(master);
    if (!own || !lead) return;
    float value = 0.0f;
    if (link.mode == LinkMode::Steps) {
        // Stepped controls move their links by as many steps as they moved themselves.
        const float steps = std::round(masterValue - link.capturedMaster);
        value = std::clamp(link.capturedOwn + steps, own->minimum(), own->maximum());
    } else {
        // Relative scaling is left to the linked parameter's scaleRelative, then clamped to its
        // range.
        value = std::clamp(own->scaleRelative(link.capturedOwn, link.capturedMaster, masterValue), own->minimum(),
                           own->maximum());
    }
    sendEdit(link.linked, value);
    // The linked control is set directly because no refresh is issued for it here.
    if (Binding* linked = binding(link.linked); linked && linked->control)
        linked->control->setValue(own->normalise(model_.parameterValue(link.linked)));
}

void ControlChangeManager::sendEdit(int index, float value) {
    if (GenericPlugin::Adapter* shell = model_.adapter())
        shell->performEdit(index, value);
    else
        model_.setParameterValue(index, value, 0);
}

void ControlChangeManager::edit(int index, float value) {
    const AbstractPluginParameter* p = model_.parameter(index);
    if (!p) return;
    // The value is clamped to the parameter's range and normalised; performEdit denormalises it
    // again.
    performEdit(index, p->normalise(std::clamp(value, p->minimum(), p->maximum())));
}

void ControlChangeManager::endEdit(int index) {
    Binding* b = binding(index);
    if (!b || !b->gestureOpen) return;
    b->gestureOpen = false;
    if (GenericPlugin::Adapter* shell = model_.adapter()) {
        // Links are closed before the master, the reverse of the order beginEdit opened them.
        for (const Link& link : b->links)
            shell->endEdit(link.linked);
        shell->endEdit(index);
    }
    if (groupDepth_ > 0) {
        // Inside a group only the first gesture to end is kept for the report at endGroup.
        if (groupEnded_ < 0) groupEnded_ = index;
    } else if (gestureEnded_) {
        gestureEnded_(index);
    }
}

void ControlChangeManager::beginGroup() {
    ++groupDepth_;
}

void ControlChangeManager::endGroup() {
    // An endGroup with no open group is ignored; nested groups act only when the outermost one
    // ends.
    if (groupDepth_ == 0 || --groupDepth_ > 0) return;
    // Clears the pending index so the next group starts fresh.
    const int ended = std::exchange(groupEnded_, -1);
    // A press that moved nothing is no step to undo.
    if (ended >= 0 && std::exchange(groupEdited_, false) && gestureEnded_) gestureEnded_(ended);
}
