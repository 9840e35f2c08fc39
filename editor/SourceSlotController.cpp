/*
 * Draws and edits one row of the modulation matrix: the slot's source and target names, its level
 * dial and its invert, bypass and remove buttons. setSlot binds the three controls to the slot's
 * parameters through the context's bindings. refresh reads the matrix for source, target,
 * inversion and bypass, and repaints only when the shown text, colour or loop state changed.
 * Clicking a name opens a menu whose items write the slot's source or target parameter through the
 * same bindings.
 */
#include "editor/SourceSlotController.h"

#include "editor/ControlChangeManager.h"
#include "editor/SourceKinds.h"
#include "gui/Math.h"
#include "gui/Menu.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

using namespace gui;

namespace {
constexpr float kPad = 8.0f;
constexpr float kGap = 4.0f;
constexpr float kKnob = 24.0f;
constexpr float kSwitch = 16.0f;
constexpr float kWarning = 14.0f;
constexpr float kTwoLineWidth = 260.0f; // narrower rows put the target under the source
constexpr Color kWarningColor = Color::rgb(0xFF5A4E);
constexpr float kDialStart = 0.75f * math::pi;
constexpr float kDialSweep = 1.5f * math::pi;

// A MIDI set is named by its own short label, and an XY axis adds " X" or " Y" to its set label. A
// number outside every kind gives an empty name.
std::string sourceName(LumenorPlugin& model, int source) {
    SourceKind kind;
    int instance = 0, axis = 0;
    if (!sourceOf(source, kind, instance, axis)) return "";
    if (kind == SourceKind::Midi) return model.midiSources.typedSet(instance)->shortLabel();
    if (kind == SourceKind::XY) return sourceLabel(kind, instance) + (axis == 0 ? " X" : " Y");
    return sourceLabel(kind, instance);
}

Color sourceColorOf(int source) {
    SourceKind kind;
    int instance = 0, axis = 0;
    // Numbers outside every kind are drawn in the secondary text colour.
    return sourceOf(source, kind, instance, axis) ? sourceColor(kind) : theme::secondaryText;
}

TextStyle nameStyle(Color color, bool semiBold) {
    TextStyle style;
    style.size = theme::labelSize;
    style.face = semiBold ? Font::Face::SemiBold : Font::Face::Regular;
    style.color = color;
    return style;
}
} // namespace

std::string shortTargetName(const std::string& name) {
    static const std::array<std::pair<std::string_view, std::string_view>, 2> words = {
        {{"Frequency", "Freq"}, {"Output ", "Out "}}};
    std::string s = name;
    // Every occurrence is replaced, and the search resumes at the replaced word, whose short form
    // never contains the long one. "Filter 1 Frequency" becomes "Filter 1 Freq" and "Output Gain"
    // becomes "Out Gain", but "Output" at the very end stays, since its pattern carries a trailing
    // space.
    for (const auto& [longWord, shortWord] : words)
        for (std::size_t at = s.find(longWord); at != std::string::npos; at = s.find(longWord, at))
            s.replace(at, longWord.size(), shortWord);
    return s;
}

// ---------------------------------------------------------------------------------------------------------

void AbstractSlotController::paint(Canvas& canvas) {
    const Rect box = localBounds();
    Color fill = theme::panel;
    // A slot caught in a loop is tinted 12% toward the warning red and outlined in it.
    if (loop_) fill = mix(fill, kWarningColor, 0.12f);
    canvas.fillRoundedRect(box, 4.0f, fill);
    if (loop_) {
        StrokeStyle outline;
        canvas.strokeRoundedRect(box.inset(0.5f), 4.0f, outline, kWarningColor.withAlpha(150));
    }
}

void AbstractSlotController::paintWarning(Canvas& canvas, const Rect& box) {
    const float size = std::min(box.width, box.height);
    const Point c = box.center();
    // The triangle's apex sits half a size above the centre and its base 0.4 of a size below. The
    // exclamation mark is drawn in the background colour, so it reads as a cut-out.
    const float half = size * 0.5f;
    Path triangle;
    triangle.moveTo({c.x, c.y - half});
    triangle.lineTo({c.x + half, c.y + half * 0.8f});
    triangle.lineTo({c.x - half, c.y + half * 0.8f});
    triangle.close();
    canvas.fillPath(triangle, kWarningColor);
    canvas.drawLine({c.x, c.y - half * 0.3f}, {c.x, c.y + half * 0.25f}, 1.5f, theme::background, LineCap::Round);
    canvas.fillCircle({c.x, c.y + half * 0.55f}, 0.9f, theme::background);
}

// ---------------------------------------------------------------------------------------------------------

SourceSlotController::LevelKnob::LevelKnob() : Knob("", theme::text, true) {}

void SourceSlotController::LevelKnob::setNegative(bool negative) {
    if (negative == negative_) return;
    negative_ = negative;
    invalidate();
}

void SourceSlotController::LevelKnob::paint(Canvas& canvas) {
    // Zero at the top; the depth turns right, or left while the slot is inverted.
    const Rect b = localBounds();
    const float size = std::min(b.width, b.height);
    const Point center = b.center();
    const float trackRadius = size * 0.5f - 2.5f;
    const bool active = reachable();
    StrokeStyle ring;
    ring.width = 2.5f;
    ring.cap = LineCap::Round;
    Path track;
    // The track spans 1.5π starting at 0.75π, so its midpoint at 1.5π is straight up on the y-down
    // canvas.
    track.arc(center, trackRadius, kDialStart, kDialStart + kDialSweep);
    canvas.strokePath(track, ring, theme::track);
    // Maps the 0…1 depth onto half the dial: depth 0.4 gives 0.7 normally and 0.3 while inverted,
    // and the arc runs from the top to that point.
    const float signedValue = 0.5f + (negative_ ? -0.5f : 0.5f) * std::clamp(value(), 0.0f, 1.0f);
    const float lo = std::min(0.5f, signedValue), hi = std::max(0.5f, signedValue);
    // The arc is skipped when it would span under 0.2% of the sweep, leaving a near-zero depth
    // with only the pointer.
    if (hi - lo > 0.002f) {
        Path arc;
        arc.arc(center, trackRadius, kDialStart + kDialSweep * lo, kDialStart + kDialSweep * hi);
        canvas.strokePath(arc, ring, active ? color() : theme::secondaryText);
    }
    const float bodyRadius = trackRadius - 4.0f;
    // The body lightens while the knob shows its value.
    canvas.fillCircle(center, bodyRadius, showsValue() ? Color::rgb(0x3C404B) : Color::rgb(0x363A44));
    const float angle = kDialStart + kDialSweep * signedValue;
    const Point tip{center.x + math::cos(angle) * bodyRadius, center.y + math::sin(angle) * bodyRadius};
    canvas.drawLine(center, tip, 1.5f, active ? theme::text : theme::secondaryText, LineCap::Round);
}

void SourceSlotController::LevelKnob::onMouseEnter() {
    // The row's text depends on whether the knob shows its value, so entering and leaving repaint
    // the parent.
    if (parent()) parent()->invalidate();
}

void SourceSlotController::LevelKnob::onMouseLeave() {
    if (parent()) parent()->invalidate();
}

void SourceSlotController::LevelKnob::valueUpdated() {
    // The row shows the value while the knob is looked at.
    if (parent()) parent()->invalidate();
    else invalidate();
}

// ---------------------------------------------------------------------------------------------------------

SourceSlotController::SymbolToggle::SymbolToggle(Symbol symbol)
    : Toggle("", theme::text), symbol_(symbol), lit_(theme::text) {}

void SourceSlotController::SymbolToggle::setLitColor(Color color) {
    if (color == lit_) return;
    lit_ = color;
    invalidate();
}

void SourceSlotController::SymbolToggle::paint(Canvas& canvas) {
    const Rect box = localBounds();
    // Lit only when on and reachable, so a toggle that cannot be reached draws as off.
    const bool lit = on() && reachable();
    canvas.fillRoundedRect(box, 3.0f, lit ? lit_ : hovered() ? Color::rgb(0x343844) : theme::raised);
    const Color ink = lit ? theme::background : hovered() ? theme::text : theme::secondaryText;
    const Point c = box.center();
    const float r = std::min(box.width, box.height) * 0.5f - 4.5f;
    StrokeStyle line;
    line.width = 1.5f;
    line.cap = LineCap::Round;
    if (symbol_ == Symbol::Invert) {
        // The polarity sign: a circle crossed by a slash.
        Path circle;
        circle.addCircle(c, r);
        canvas.strokePath(circle, line, ink);
        canvas.drawLine({c.x - r - 1.0f, c.y + r + 1.0f}, {c.x + r + 1.0f, c.y - r - 1.0f}, 1.5f, ink, LineCap::Round);
    } else {
        // The power sign: an open ring with a bar through its gap.
        Path ring;
        // The ring leaves a 1.4-radian gap centred on the top, where the bar stands.
        ring.arc(c, r, -0.5f * math::pi + 0.7f, 1.5f * math::pi - 0.7f);
        canvas.strokePath(ring, line, ink);
        canvas.drawLine({c.x, c.y - r - 1.0f}, {c.x, c.y + 0.5f}, 1.5f, ink, LineCap::Round);
    }
}

// ---------------------------------------------------------------------------------------------------------

SourceSlotController::SourceSlotController(ModulationContext& context, std::function<void(int)> remove)
    : AbstractSlotController(context, std::move(remove)), sourceColor_(theme::secondaryText) {
    level_ = &make<LevelKnob>();
    invert_ = &make<SymbolToggle>(SymbolToggle::Symbol::Invert);
    bypass_ = &make<SymbolToggle>(SymbolToggle::Symbol::Bypass);
    // slot_ is read at click time, so the button removes whichever slot is bound then; with no
    // slot it does nothing.
    removeButton_ = &make<Button>("", [this] {
        if (remove_ && slot_ >= 0) remove_(slot_);
    });
    removeButton_->setSymbol([](Canvas& canvas, const Rect& box, Color ink) {
        const Point c = box.center();
        const float r = 3.0f;
        canvas.drawLine({c.x - r, c.y - r}, {c.x + r, c.y + r}, 1.5f, ink, LineCap::Round);
        canvas.drawLine({c.x - r, c.y + r}, {c.x + r, c.y - r}, 1.5f, ink, LineCap::Round);
    });
    level_->setHelpText("Level: how much the source moves the target. While the slot is inverted the "
                        "source moves it the other way. The level can itself be modulated.");
    invert_->setHelpText("Invert: the source moves the target the other way.");
    bypass_->setHelpText("Bypass: the connection is kept but has no effect.");
    removeButton_->setHelpText("Remove Slot: removes this connection; the slots under it move up.");
}

void SourceSlotController::setSlot(int slot) {
    // Rebinding happens only on a slot change; after that each control follows its parameter
    // through the bindings.
    if (slot == slot_) return;
    slot_ = slot;
    const ModulationSlotParameterSet& set = *context_.model.slots.typedSet(slot);
    context_.bindings.bind(*level_, set.level.id());
    context_.bindings.bind(*invert_, set.inverted.id());
    context_.bindings.bind(*bypass_, set.bypassed.id());
}

void SourceSlotController::refresh(bool loop) {
    if (slot_ < 0) return;
    ModMatrixParamController& matrix = context_.model.matrixController();
    const int source = matrix.source(slot_);
    const int target = matrix.target(slot_);
    std::string sourceText = source >= 0 ? sourceName(context_.model, source) : "No source";
    std::string targetText = "No target";
    std::string targetName = "nothing";
    if (const ModulationTargetParameter* parameter = context_.model.targetParameter(target)) {
        targetName = parameter->name();
        targetText = shortTargetName(targetName);
    }
    const Color color = sourceColorOf(source);
    const bool bypassed = matrix.bypassed(slot_);
    const bool inverted = matrix.inverted(slot_);
    // setNegative and setLitColor return early when nothing changed, so calling them on every
    // refresh is cheap.
    level_->setNegative(inverted);
    // A bypassed slot's dial colour is mixed 45% of the way to the panel colour.
    level_->setColor(bypassed ? mix(color, theme::panel, 0.45f) : color);
    invert_->setLitColor(color);
    // The help text is rebuilt and the row repainted only when what the row draws or says changed.
    if (sourceText == sourceText_ && targetText == targetText_ && color == sourceColor_ && loop == loop_ &&
        bypassed == bypassed_)
        return;
    sourceText_ = std::move(sourceText);
    targetText_ = std::move(targetText);
    sourceColor_ = color;
    loop_ = loop;
    bypassed_ = bypassed;
    std::string help = sourceText_ + " modulates " + targetName + ".";
    if (loop_)
        help += " This connection has no effect: it would create a loop, feeding the source's output back into "
                "the source itself. Connections that would create loops are not possible.";
    setHelpText(std::move(help));
    invalidate();
}

bool SourceSlotController::twoLines() const {
    return bounds().width < kTwoLineWidth;
}

Rect SourceSlotController::textArea() const {
    // The text runs from the left padding to 4 pixels before the level knob, so layout must have
    // placed the knob first.
    return {kPad, 0.0f, level_->bounds().x - kGap - kPad, bounds().height};
}

void SourceSlotController::layout() {
    const Rect box = localBounds();
    const float middle = box.height * 0.5f;
    // Controls are placed right to left and centred vertically. At width 300 the remove button
    // sits at x 280, bypass at 260, invert at 240 and the knob at 212, leaving a 200-pixel text
    // area.
    float x = box.width - kGap - kSwitch;
    removeButton_->setBounds({x, middle - kSwitch * 0.5f, kSwitch, kSwitch});
    x -= kGap + kSwitch;
    bypass_->setBounds({x, middle - kSwitch * 0.5f, kSwitch, kSwitch});
    x -= kGap + kSwitch;
    invert_->setBounds({x, middle - kSwitch * 0.5f, kSwitch, kSwitch});
    x -= kGap + kKnob;
    level_->setBounds({x, middle - kKnob * 0.5f, kKnob, kKnob});
}

void SourceSlotController::paint(Canvas& canvas) {
    AbstractSlotController::paint(canvas);
    Rect area = textArea();
    if (loop_) {
        // The warning takes the right end of the text area, and the text narrows by its width plus
        // a gap.
        paintWarning(canvas, {area.right() - kWarning, (area.height - kWarning) * 0.5f, kWarning, kWarning});
        area.width -= kWarning + kGap;
    }
    const Color dim = bypassed_ ? theme::secondaryText : theme::text;
    const TextStyle source = nameStyle(bypassed_ ? mix(sourceColor_, theme::panel, 0.45f) : sourceColor_, true);
    const TextStyle target = nameStyle(dim, false);
    TextStyle arrow = nameStyle(theme::secondaryText, false);
    const bool value = level_->showsValue();
    // While the knob shows its value, the second text becomes the level, with a minus sign when an
    // inverted slot has a depth above zero.
    const std::string second = value ? "Level " + std::string(level_->value() > 0.0f && invert_->on() ? "−" : "") +
                                           level_->valueText()
                                     : targetText_;
    TextStyle secondStyle = target;
    if (value) {
        secondStyle.color = theme::text;
        secondStyle.tabularFigures = true;
    }
    if (twoLines()) {
        const float lineHeight = 13.0f;
        // Two 13-pixel lines are centred vertically and rounded to whole pixels. The arrow follows
        // the source name on the first line, and the second text gets the full width below.
        const float top = std::round((area.height - 2 * lineHeight) * 0.5f);
        const float sourceWidth = this->sourceWidth();
        canvas.drawText(sourceText_, {area.x, top, sourceWidth, lineHeight}, source, HAlign::Left);
        canvas.drawText("→", {area.x + sourceWidth + kGap, top, 12.0f, lineHeight}, arrow, HAlign::Left);
        canvas.drawText(second, {area.x, top + lineHeight, area.width, lineHeight}, secondStyle, HAlign::Left);
        return;
    }
    const float sourceWidth = this->sourceWidth();
    canvas.drawText(sourceText_, {area.x, 0.0f, sourceWidth, area.height}, source, HAlign::Left);
    const float arrowX = area.x + sourceWidth + kGap;
    canvas.drawText("→", {arrowX, 0.0f, 12.0f, area.height}, arrow, HAlign::Left);
    // On one line the arrow is 12 pixels wide with a gap on either side, and the second text takes
    // what is left up to the area's right edge.
    const float targetX = arrowX + 12.0f + kGap;
    canvas.drawText(second, {targetX, 0.0f, area.right() - targetX, area.height}, secondStyle, HAlign::Left);
}

float SourceSlotController::sourceWidth() const {
    Rect area = textArea();
    if (loop_) area.width -= kWarning + kGap;
    const float measured = Canvas::measureText(sourceText_, nameStyle(sourceColor_, true));
    // The measured width is capped: in two lines it leaves 16 pixels for the arrow and gap, and on
    // one line it may take at most 45% of the area.
    return std::min(measured, twoLines() ? area.width - 16.0f : area.width * 0.45f);
}

Rect SourceSlotController::sourceBox() const {
    const Rect area = textArea();
    // The source's click area covers the name and the arrow after it, and only the top half of the
    // row in the two-line layout.
    if (twoLines()) return {area.x, 0.0f, sourceWidth() + kGap + 12.0f, area.height * 0.5f};
    return {area.x, 0.0f, sourceWidth() + kGap + 12.0f, area.height};
}

Rect SourceSlotController::targetBox() const {
    Rect area = textArea();
    if (loop_) area.width -= kWarning + kGap;
    if (twoLines()) return {area.x, area.height * 0.5f, area.width, area.height * 0.5f};
    const Rect source = sourceBox();
    // On one line the target's click area starts where the source's ends; in two lines it is the
    // bottom half.
    return Rect::fromEdges(source.right(), 0.0f, area.right(), area.height);
}

Menu SourceSlotController::sourceMenu() {
    Menu menu;
    if (slot_ < 0) return menu;
    LumenorPlugin& model = context_.model;
    const int slot = slot_;
    // Lists every axis of every active set in source bar order and ticks the slot's current
    // source.
    const int current = model.matrixController().source(slot);
    for (SourceKind kind : kSourceKinds)
        for (int i = 0; i < sourceList(model, kind).activeCount(); ++i)
            for (int axis = 0; axis < sourcesPerSet(kind); ++axis) {
                const int source = sourceNumber(kind, i, axis);
                MenuItem item;
                item.title = sourceName(model, source);
                item.checked = source == current;
                // The item captures the slot number, so it edits the slot the menu was built for.
                // The parameter's unit value is the matrix number plus one: source 5 is written as
                // 6.
                item.action = [this, slot, source] {
                    ModulationSlotParameterSet& set = *context_.model.slots.typedSet(slot);
                    context_.bindings.edit(set.source.id(), set.source.internalFromUnitValue(float(source + 1)));
                };
                menu.push_back(std::move(item));
            }
    return menu;
}

Menu SourceSlotController::targetMenu() {
    Menu menu;
    if (slot_ < 0) return menu;
    LumenorPlugin& model = context_.model;
    const int slot = slot_;
    const int current = model.matrixController().target(slot);
    // Targets of sources and slots not in use are left out; the rest by section ("Filter 2", "XLFO 1").
    auto inUse = [&](const std::string& section) {
        const auto space = section.rfind(' ');
        if (space == std::string::npos) return true;
        const std::string list = section.substr(0, space);
        const int number = std::atoi(section.c_str() + space + 1);
        if (list == "XLFO") return number <= model.xlfos.activeCount();
        if (list == "EG") return number <= model.egs.activeCount();
        if (list == "EF") return number <= model.efs.activeCount();
        if (list == "Slot") return number <= model.slots.activeCount() && number != slot + 1;
        return true;
    };
    for (int t = 0; t < LumenorParameters::kTargetCount; ++t) {
        const ModulationTargetParameter* parameter = model.targetParameter(t);
        if (!parameter) continue;
        const std::string& name = parameter->name();
        std::string section = "Global", label = name;
        // "XLFO 1 Rate" splits into section "XLFO 1" and label "Rate". A name with no space after
        // its number keeps the whole name as its label, and names matching no prefix stay in
        // "Global".
        for (const char* prefix : {"Filter ", "XLFO ", "EG ", "EF ", "Slot "})
            if (name.rfind(prefix, 0) == 0) {
                const auto space = name.find(' ', std::strlen(prefix));
                section = name.substr(0, space);
                label = space == std::string::npos ? name : name.substr(space + 1);
            }
        if (!inUse(section)) continue;
        // A new group starts whenever the section changes, so only consecutive targets share a
        // submenu.
        if (menu.empty() || menu.back().title != section) {
            MenuItem group;
            group.title = section;
            menu.push_back(std::move(group));
        }
        MenuItem item;
        item.title = label;
        item.checked = t == current;
        item.action = [this, slot, t] {
            ModulationSlotParameterSet& set = *context_.model.slots.typedSet(slot);
            // The target is written as its number plus one, as in the source menu.
            context_.bindings.edit(set.target.id(), set.target.internalFromUnitValue(float(t + 1)));
        };
        // A group is ticked when any of its items is the current target.
        menu.back().checked = menu.back().checked || item.checked;
        menu.back().submenu.push_back(std::move(item));
    }
    return menu;
}

bool SourceSlotController::onMouseDown(const MouseEvent& event) {
    // A menu opens only on a left click on a bound slot, over the source or target box; otherwise
    // the event goes on unhandled.
    if (event.button != MouseButton::Left || slot_ < 0) return false;
    const bool onSource = sourceBox().contains(event.position);
    if (!onSource && !targetBox().contains(event.position)) return false;
    Menu menu = onSource ? sourceMenu() : targetMenu();
    // An empty menu, such as one with no active sources, leaves the click unhandled.
    if (menu.empty()) return false;
    // The menu opens at the clicked box, moved from the row's coordinates into the root's.
    MenuSession::open(*root(), (onSource ? sourceBox() : targetBox()).translated(rectInRoot().x, rectInRoot().y),
                      std::move(menu));
    return true;
}
