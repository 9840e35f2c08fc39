/*
 * Draws an arc on each modulated knob for the range its modulation can reach, and a dot for where
 * the modulated value is now. refresh rebuilds the list from the active matrix slots: slots with
 * the same target merge into one indicator whose reaches add up, and those reaches are then turned
 * into knob positions around the parameter's current value. showLive only moves the dots. Knobs
 * are found through the bindings at paint time. Each rebuild invalidates the dial areas before and
 * after it, so indicators that were removed are cleared too.
 */
#include "editor/ModulationIndicator.h"

#include "editor/ControlChangeManager.h"
#include "editor/ModulationDragStage.h"
#include "editor/SourceKinds.h"
#include "gui/Knob.h"
#include "gui/Math.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>

using namespace gui;

namespace {
// Sources whose values swing both ways around zero; the others rise from zero.
bool bipolarSource(SourceKind kind) {
    // Only XLFO and XY sources are treated as bipolar.
    return kind == SourceKind::XLFO || kind == SourceKind::XY;
}
} // namespace

ModulationIndicatorManager::ModulationIndicatorManager(ModulationContext& context, const ModulationDragStage& targets)
    : context_(context), targets_(targets) {}

void ModulationIndicatorManager::refresh() {
    LumenorPlugin& model = context_.model;
    ModMatrixParamController& slots = model.matrixController();
    const ModulationMatrix::Description& description = model.matrixDescription();
    std::vector<ModulationIndicator> next;
    for (int k = 0; k < slots.slotCount(); ++k) {
        if (!slots.isActive(k)) continue;
        const int target = slots.target(k);
        const int source = slots.source(k);
        const ModulationTargetParameter* parameter = model.targetParameter(target);
        // A slot whose target has no parameter, or whose source is out of range, is left out
        // entirely.
        if (!parameter || source < 0 || source >= int(description.sources.size())) continue;
        // There is one indicator per target; its colour comes from the first active slot for it,
        // in slot order.
        auto found = std::find_if(next.begin(), next.end(), [&](const ModulationIndicator& i) { return i.target == target; });
        SourceKind kind{};
        int instance = 0, axis = 0;
        sourceOf(source, kind, instance, axis);
        if (found == next.end()) {
            ModulationIndicator indicator;
            indicator.target = target;
            indicator.parameter = parameter->id();
            indicator.color = sourceColor(kind);
            next.push_back(indicator);
            found = next.end() - 1;
        }
        // The reach in unit values: depth × level, one way or both. A snapped XLFO has its own depth.
        const ModulationMatrix::TargetScaling& scaling = description.targets[std::size_t(target)];
        ModulationMatrix::SourceKind depthKind = description.sources[std::size_t(source)].kind;
        // An XLFO instance whose snap index is not zero uses the snapped depth kind.
        if (kind == SourceKind::XLFO && model.xlfoExtensions.typedSet(instance)->snap.index() != 0)
            depthKind = ModulationMatrix::SourceKind::SnappedXLFO;
        float depth = scaling.depth(depthKind) *
                      slots.level(k) * (slots.inverted(k) ? -1.0f : 1.0f);
        // A unipolar source reaches only in its depth's direction, while a bipolar one reaches
        // both ways by the depth's size. For example, a depth of −0.2 gives −0.2 … 0 when unipolar
        // and −0.2 … +0.2 when bipolar.
        const float lowReach = bipolarSource(kind) ? -std::fabs(depth) : std::min(depth, 0.0f);
        const float highReach = bipolarSource(kind) ? std::fabs(depth) : std::max(depth, 0.0f);
        // Reaches from several slots on one target add up: two unipolar slots of 0.3 and 0.2 reach
        // 0.5 above the base.
        found->low += lowReach;
        found->high += highReach;
    }
    // Reaches to knob positions.
    for (ModulationIndicator& indicator : next) {
        const AbstractPluginParameter& p = *model.parameter(indicator.parameter);
        const float base = p.unitValueFromInternal(model.parameterValue(indicator.parameter));
        auto toKnob = [&](float unit) {
            // Each end is clamped to the parameter's range before it is normalised, so the arc
            // stops at the knob's ends.
            const float internal = std::clamp(p.internalFromUnitValue(unit), p.minimum(), p.maximum());
            return std::clamp(p.normalise(internal), 0.0f, 1.0f);
        };
        const float a = toKnob(base + indicator.low), b = toKnob(base + indicator.high);
        // Ordering the two ends keeps low ≤ high whichever way the conversions map.
        indicator.low = std::min(a, b);
        indicator.high = std::max(a, b);
        indicator.live = -1.0f;
    }
    // The old indicators are invalidated before the list is replaced, so arcs that disappear are
    // painted over.
    for (const ModulationIndicator& old : indicators_)
        invalidateIndicator(old);
    indicators_ = std::move(next);
    for (ModulationIndicator& indicator : indicators_) {
        indicator.live = liveValue(indicator);
        invalidateIndicator(indicator);
    }
}

float ModulationIndicatorManager::liveValue(const ModulationIndicator& indicator) const {
    const LumenorPlugin& model = context_.model;
    const AbstractPluginParameter& p = *model.parameter(indicator.parameter);
    // The live value is the parameter's unit value plus the target's current offset from the
    // model, mapped to the knob the same way as the arc ends.
    const float unit = p.unitValueFromInternal(model.parameterValue(indicator.parameter)) +
                       model.targetOffset(indicator.target);
    const float internal = std::clamp(p.internalFromUnitValue(unit), p.minimum(), p.maximum());
    const float value = p.normalise(internal);
    // A non-finite result is shown as 0.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void ModulationIndicatorManager::showLive() {
    for (ModulationIndicator& indicator : indicators_) {
        const float live = liveValue(indicator);
        // Changes below 1e-4 move no dot and cost no repaint.
        if (std::fabs(live - indicator.live) < 1e-4f) continue;
        indicator.live = live;
        invalidateIndicator(indicator);
    }
}

const ModulationIndicator* ModulationIndicatorManager::indicatorFor(int target) const {
    for (const ModulationIndicator& indicator : indicators_)
        if (indicator.target == target) return &indicator;
    return nullptr;
}

bool ModulationIndicatorManager::modulated(int parameter) const {
    return indicatorFor(targets_.targetOfParameter(parameter)) != nullptr;
}

bool ModulationIndicatorManager::concerns(int parameter) const {
    const LumenorPlugin& model = context_.model;
    // True for slot parameters and XLFO extension parameters as well as for modulated ones, since
    // refresh reads those to compute the reaches.
    return model.slots.containsParameter(parameter) || model.xlfoExtensions.containsParameter(parameter) ||
           std::any_of(indicators_.begin(), indicators_.end(),
                       [parameter](const ModulationIndicator& i) { return i.parameter == parameter; });
}

bool ModulationIndicatorManager::place(const ModulationIndicator& indicator, Rect& dial, Rect& clip) const {
    // Only knobs get indicators; a parameter bound to another kind of control, or to none, is not
    // drawn.
    auto* knob = dynamic_cast<Knob*>(context_.bindings.control(indicator.parameter));
    if (!knob || !knob->root()) return false;
    // A hidden knob, or any hidden ancestor of it, hides the indicator.
    for (const Control* c = knob; c; c = c->parent())
        if (!c->visible()) return false;
    const Rect d = knob->dial();
    const Point origin = knob->toRoot(d.origin());
    dial = {origin.x, origin.y, d.width, d.height};
    // Scrolled strips clip their content; so does the indicator.
    clip = knob->rectInRoot();
    // The loop stops short of the root, so the root itself never clips; every other ancestor's
    // rectangle narrows the clip.
    for (const Control* c = knob->parent(); c && c->parent(); c = c->parent())
        clip = clip.intersection(c->rectInRoot());
    // Knobs that are fully clipped count as not placed, so they are neither drawn nor invalidated.
    return clip.width > 0.0f && clip.height > 0.0f;
}

void ModulationIndicatorManager::invalidateIndicator(const ModulationIndicator& indicator) {
    Rect dial, clip;
    // The margin of 3 covers the live dot, whose radius of 3 on the track reaches 1 beyond the
    // dial's edge.
    if (place(indicator, dial, clip)) invalidate(dial.inset(-3.0f, -3.0f));
}

void ModulationIndicatorManager::paintOver(Canvas& canvas) {
    for (const ModulationIndicator& indicator : indicators_) {
        Rect dial, clip;
        if (!place(indicator, dial, clip)) continue;
        canvas.save();
        canvas.clipRect(clip);
        const Point center = dial.center();
        const float trackRadius = dial.width * 0.5f - 2.0f;
        StrokeStyle thin;
        thin.width = 2.0f;
        thin.cap = LineCap::Round;
        // Ranges narrower than 0.002 draw no arc.
        if (indicator.high - indicator.low > 0.002f) {
            Path arc;
            // The arc runs 3.5 inside the track radius, so it does not overlap the dot.
            arc.arc(center, trackRadius - 3.5f, Knob::angleOf(indicator.low), Knob::angleOf(indicator.high));
            canvas.strokePath(arc, thin, indicator.color);
        }
        // A negative live value draws no dot; liveValue itself never returns one.
        if (indicator.live >= 0.0f) {
            const float angle = Knob::angleOf(indicator.live);
            const Point at{center.x + math::cos(angle) * trackRadius, center.y + math::sin(angle) * trackRadius};
            // A background disc of radius 3 under a coloured disc of 2.2 leaves a thin rim around
            // the dot.
            canvas.fillCircle(at, 3.0f, theme::background);
            canvas.fillCircle(at, 2.2f, indicator.color);
        }
        canvas.restore();
    }
}
