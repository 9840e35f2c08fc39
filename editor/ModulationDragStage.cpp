/*
 * Turns a dragged source into modulation slots. begin, move and drop receive pointer positions in
 * root coordinates. move recomputes the mark around whatever target lies under the pointer and
 * invalidates the old and new areas. drop resolves the targets, writes the new slots through the
 * bindings and, on success, starts a fading highlight that animate drives to zero. Targets are
 * found by hit testing the root tree: a dot on the filter display yields its Freq and Peak
 * targets, and otherwise the nearest value control up the parent chain yields its parameter's
 * target, looked up in a table built once in the constructor.
 */
#include "editor/ModulationDragStage.h"

#include "editor/ControlChangeManager.h"
#include "editor/FilterController.h"
#include "editor/SourceKinds.h"
#include "gui/RootControl.h"
#include "gui/Theme.h"
#include "gui/ValueControl.h"
#include "product/LumenorPlugin.h"

#include <algorithm>

using namespace gui;

ModulationDragStage::ModulationDragStage(ModulationContext& context, FilterController& display)
    : context_(context), display_(display), targetOf_(std::size_t(std::max(context.model.parameterCount(), 0)), -1) {
    for (int t = 0; t < LumenorParameters::kTargetCount; ++t)
        if (const ModulationTargetParameter* p = context.model.targetParameter(t);
            p && p->id() >= 0 && p->id() < int(targetOf_.size()))
            targetOf_[std::size_t(p->id())] = t;
}

int ModulationDragStage::targetOfParameter(int index) const {
    // Indices out of range, including the −1 of an unbound control, give −1.
    return index >= 0 && index < int(targetOf_.size()) ? targetOf_[std::size_t(index)] : -1;
}

std::vector<int> ModulationDragStage::targetsAt(Point rootPoint, bool* hoverOnly) const {
    if (hoverOnly) *hoverOnly = false;
    RootControl* tree = root();
    Control* hit = tree ? tree->controlAt(rootPoint) : nullptr;
    // A miss, or a hit on the bare root, counts as empty space, with hoverOnly left false.
    if (!hit || hit == tree) return {};
    if (hit == &display_ || hit->parent() == &display_) {
        const int dot = display_.dotAt(display_.fromRoot(rootPoint));
        // A point on the display that is on no dot falls through to the control search below.
        if (dot >= 0) {
            const FilterController::Ids& ids = display_.curve(dot).ids;
            std::vector<int> targets;
            // A dot contributes up to two targets, Freq first; either one is left out when its
            // parameter is not a target.
            for (int id : {ids.freq, ids.peak})
                if (const int t = targetOfParameter(id); t >= 0) targets.push_back(t);
            return targets;
        }
    }
    // Only the nearest value control counts: if it has no target, the search stops instead of
    // trying its ancestors.
    for (Control* c = hit; c; c = c->parent())
        if (auto* value = dynamic_cast<ValueControl*>(c)) {
            const int t = targetOfParameter(context_.bindings.indexOf(*value));
            if (t >= 0) return {t};
            break;
        }
    // Something a person points at, but no target: a control, a label with a hint, the display.
    if (hoverOnly) *hoverOnly = dynamic_cast<ValueControl*>(hit) != nullptr || hit->hintSource() != nullptr;
    return {};
}

const char* ModulationDragStage::connect(int source, const std::vector<int>& targets) {
    LumenorPlugin& model = context_.model;
    // New slots go after the active ones, so slots 0 … current−1 are kept. For example, with 3
    // slots active, a dot's 2 targets fill slots 3 and 4 and set the count to 5.
    const int current = model.slots.activeCount();
    const int n = int(targets.size());
    // An empty target list answers the hover-only hint; drop passes an empty list for a point on a
    // control that takes no drop.
    if (n == 0) return kHoverOnly;
    // Nothing is written unless every target fits, so a drop never makes a partial connection.
    if (current + n > model.slots.setCount()) return kNoFreeSlots;
    ControlChangeManager& bindings = context_.bindings;
    // The group gathers all the edits, the slots and the count, into one change.
    ControlChangeManager::Group group(bindings);
    for (int i = 0; i < n; ++i) {
        ModulationSlotParameterSet& slot = *model.slots.typedSet(current + i);
        // Source and target are each written as their index plus one, given as the unit value to
        // the parameter's conversion. The level takes its default, and the inverted and bypassed
        // switches are cleared.
        bindings.edit(slot.source.id(), slot.source.internalFromUnitValue(float(source + 1)));
        bindings.edit(slot.target.id(), slot.target.internalFromUnitValue(float(targets[std::size_t(i)] + 1)));
        bindings.edit(slot.level.id(), slot.level.defaultValue());
        bindings.edit(slot.inverted.id(), 0.0f);
        bindings.edit(slot.bypassed.id(), 0.0f);
    }
    // The active count is raised last, after the new slots are filled.
    bindings.edit(model.slots.numActiveParameter().id(), float(current + n));
    return nullptr;
}

void ModulationDragStage::begin(int source, Point at) {
    source_ = source;
    pointer_ = at;
    // Clearing the mark starts the drag with no ring until the first move.
    mark_ = {};
    invalidate();
}

Rect ModulationDragStage::markFor(Point rootPoint) const {
    // A point with no target gives an empty rectangle, which paintOver skips because of its zero
    // width.
    if (targetsAt(rootPoint).empty()) return {};
    RootControl* tree = root();
    Control* hit = tree ? tree->controlAt(rootPoint) : nullptr;
    if (hit == &display_ || (hit && hit->parent() == &display_)) {
        const int dot = display_.dotAt(display_.fromRoot(rootPoint));
        const Point c = display_.toRoot(display_.dotCentre(dot));
        // The mark around a dot is a square that reaches 4 beyond the dot's radius on each side.
        const float r = FilterController::kDotRadius + 4.0f;
        return {c.x - r, c.y - r, 2 * r, 2 * r};
    }
    // Otherwise the mark is the rectangle of the nearest value control found up the parent chain.
    for (Control* c = hit; c; c = c->parent())
        if (dynamic_cast<ValueControl*>(c)) return c->rectInRoot();
    return {};
}

Rect ModulationDragStage::objectRect() const {
    return {pointer_.x + 10.0f, pointer_.y + 8.0f, 64.0f, 20.0f};
}

void ModulationDragStage::move(Point at) {
    if (source_ < 0) return;
    // The old object and mark are invalidated before the pointer moves and the new ones after,
    // with a margin that covers the 2-wide ring drawn outside them.
    invalidate(objectRect().inset(-2.0f, -2.0f));
    invalidate(mark_.inset(-3.0f, -3.0f));
    pointer_ = at;
    mark_ = markFor(at);
    invalidate(objectRect().inset(-2.0f, -2.0f));
    invalidate(mark_.inset(-3.0f, -3.0f));
}

void ModulationDragStage::cancel() {
    if (source_ < 0) return;
    source_ = -1;
    invalidate();
}

void ModulationDragStage::drop(Point at) {
    if (source_ < 0) return;
    const int source = source_;
    // The mark is taken before cancel so the highlight can reuse it.
    const Rect mark = markFor(at);
    // cancel clears source_ and repaints, so the dragged object disappears whether or not the
    // connection succeeds.
    cancel();
    bool hoverOnly = false;
    const std::vector<int> targets = targetsAt(at, &hoverOnly);
    // Let go over empty space: nothing was meant.
    if (targets.empty() && !hoverOnly) return;
    if (const char* message = connect(source, targets)) {
        if (context_.showMessage) context_.showMessage(message);
        return;
    }
    highlight_ = mark;
    // Setting −1 makes animate take its start time from the first frame it sees.
    highlightStart_ = -1.0;
    highlightLevel_ = 1.0f;
    startAnimation();
    invalidate();
}

bool ModulationDragStage::animate(double now) {
    if (highlightLevel_ <= 0.0f) return false;
    if (highlightStart_ < 0.0) highlightStart_ = now;
    const double t = (now - highlightStart_) / kHighlightSeconds;
    // The level falls linearly from 1 to 0 over kHighlightSeconds: 0.1 s in, it is 0.5.
    highlightLevel_ = t >= 1.0 ? 0.0f : float(1.0 - t);
    invalidate(highlight_.inset(-4.0f, -4.0f));
    // Returns true while the ring still shows, so the frames keep coming.
    return highlightLevel_ > 0.0f;
}

void ModulationDragStage::paintOver(Canvas& canvas) {
    // The stage covers the editor from its origin: root coordinates are its own.
    SourceKind kind{};
    int instance = 0, axis = 0;
    if (highlightLevel_ > 0.0f && highlight_.width > 0.0f) {
        StrokeStyle ring;
        ring.width = 2.0f;
        canvas.save();
        canvas.setOpacity(highlightLevel_);
        canvas.strokeRoundedRect(highlight_.inset(-2.0f, -2.0f), 6.0f, ring, theme::accent);
        canvas.restore();
    }
    // If sourceOf fails, only the highlight is drawn.
    if (source_ < 0 || !sourceOf(source_, kind, instance, axis)) return;
    const Color color = sourceColor(kind);
    if (mark_.width > 0.0f) {
        StrokeStyle ring;
        ring.width = 2.0f;
        canvas.strokeRoundedRect(mark_.inset(-2.0f, -2.0f), 6.0f, ring, color);
    }
    std::string label = sourceLabel(kind, instance);
    // For kinds with two sources per set, the axis adds X or Y to the label.
    if (sourcesPerSet(kind) == 2) label += axis == 0 ? " X" : " Y";
    const Rect box = objectRect();
    canvas.fillRoundedRect(box, 4.0f, theme::raised);
    canvas.strokeRoundedRect(box.inset(0.5f, 0.5f), 4.0f, StrokeStyle{}, color);
    TextStyle style;
    style.size = theme::labelSize;
    style.color = color;
    canvas.drawText(label, box, style, HAlign::Center);
}
