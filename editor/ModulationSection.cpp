/*
 * Lays out and drives the modulation section. The parts are a source bar on the left, one hidden
 * panel per source kind in the middle (at most the selected kind's is shown), Presets and Remove
 * buttons above that panel, and the slot strip on the right. A choice in the bar goes through
 * select(), which clamps it to sets in use, falls back to the first set in use, and updates the
 * panel, the buttons and the title. refresh() must run after parameter changes: it refreshes the
 * bar and the slots first, then repairs the selection against the new counts, then refreshes the
 * one visible panel.
 */
#include "editor/ModulationSection.h"

#include "editor/ControlChangeManager.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorSections.h"

using namespace gui;

namespace {
constexpr float kGap = 8.0f;
constexpr float kHeaderHeight = 22.0f;

// The row of the section preset table that holds the slot presets, offered through the slot menu.
constexpr int kSlotsRow = 5;

// The section preset row of a kind; XY controllers have none.
int sectionRow(SourceKind kind) {
    switch (kind) {
    case SourceKind::XLFO: return 1;
    case SourceKind::EG: return 2;
    case SourceKind::EF: return 3;
    case SourceKind::Midi: return 4;
    case SourceKind::XY: break;
    }
    // XY, and any value that leaves the switch, gives -1, which the Presets button and its action
    // treat as "no presets".
    return -1;
}
} // namespace

ModulationSection::ModulationSection(ModulationContext& context) : context_(context) {
    sources_ = &make<SourceController>(context);
    for (SourceKind kind : kSourceKinds)
        if (std::unique_ptr<SourcePanel> panel = makeSourcePanel(kind, context)) {
            panel->setVisible(false);
            panels_[std::size_t(kind)] = &add(std::move(panel));
        }
    // The action reads the selection at click time and does nothing unless actions were set, a set
    // is selected and its kind has a preset row.
    presets_ = &make<Button>("Presets", [this] {
        const SourceController::Selection s = sources_->selected();
        if (actions_.sectionMenu && s.instance >= 0 && sectionRow(s.kind) >= 0)
            actions_.sectionMenu(sectionRow(s.kind), s.instance, presets_->rectInRoot());
    });
    presets_->setTextSize(10.0f);
    presets_->setHelpText("Source presets: load or save this source's settings.");
    // Remove acts on the selection at click time; removeSource ignores an instance that is not in
    // use.
    remove_ = &make<Button>("Remove", [this] { removeSource(sources_->selected()); });
    remove_->setTextSize(10.0f);
    remove_->setHelpText("Remove Source: removes this source and every connection that uses it.");
    slotArea_ = &make<ModulationScrollStrip>(context);

    SourceController::Actions actions;
    // Choices and removals in the bar come back into this section, so they take the same select()
    // and removeSource() paths as the buttons.
    actions.select = [this](SourceController::Selection s) { select(s); };
    actions.removeSource = [this](SourceController::Selection s) { removeSource(s); };
    sources_->setActions(std::move(actions));
    // If the bar starts with no valid selection, refresh() calls select(), which falls back to the
    // first set in use.
    refresh();
}

void ModulationSection::setActions(Actions actions) {
    actions_ = std::move(actions);
    // The lambda reads actions_ when the menu is built, not now; slot presets are row 5, instance
    // 0.
    if (actions_.sectionPresets) slotArea_->setPresetMenu([this] { return actions_.sectionPresets(kSlotsRow, 0); });
}

void ModulationSection::select(SourceController::Selection selection) {
    const AbstractParameterSetList& list = sourceList(context_.model, selection.kind);
    // An instance past the kind's active count counts as no choice.
    if (selection.instance >= list.activeCount()) selection.instance = -1;
    // If no kind has a set in use, the instance stays -1 and every panel and both buttons are
    // hidden.
    if (selection.instance < 0) {
        // Nothing chosen yet: the first source in the bar's order.
        for (SourceKind kind : kSourceKinds)
            if (selection.instance < 0 && sourceList(context_.model, kind).activeCount() > 0)
                selection = {kind, 0};
    }
    sources_->setSelected(selection);
    for (SourceKind kind : kSourceKinds)
        if (SourcePanel* panel = panels_[std::size_t(kind)]) {
            const bool shown = selection.instance >= 0 && kind == selection.kind;
            // A panel already showing the set is not rebound.
            if (shown && panel->instance() != selection.instance) panel->setInstance(selection.instance);
            panel->setVisible(shown);
        }
    // Presets needs a selection and a kind with a preset row; Remove needs only a selection.
    presets_->setVisible(selection.instance >= 0 && sectionRow(selection.kind) >= 0);
    remove_->setVisible(selection.instance >= 0);
    invalidate();
}

void ModulationSection::removeSource(SourceController::Selection selection) {
    AbstractParameterSetList& list = sourceList(context_.model, selection.kind);
    if (selection.instance < 0 || selection.instance >= list.activeCount()) return;
    // Every slot that used it is cleared and later sources move down: one change, one step to undo.
    list.removeSet(selection.instance);
    context_.model.recordUndoStep();
    // The bar and the slot views are refreshed before the new selection, so they already reflect
    // the removal.
    refresh();
    // The selection keeps the kind and index, clamped to the new last set: removing index 2 of
    // three selects index 1; removing index 0 selects the set that moved into 0; removing the only
    // set gives min(0, −1) = −1, and select() falls back to another kind.
    select({selection.kind, std::min(selection.instance, list.activeCount() - 1)});
}

void ModulationSection::refresh() {
    sources_->refresh();
    slotArea_->refresh();
    SourceController::Selection s = sources_->selected();
    // A selection that no longer fits the model goes through select() to be clamped or replaced; a
    // valid one only has its panel rebound if that panel shows another instance.
    if (s.instance < 0 || s.instance >= sourceList(context_.model, s.kind).activeCount()) select(s);
    else if (SourcePanel* panel = panels_[std::size_t(s.kind)]; panel && panel->instance() != s.instance)
        panel->setInstance(s.instance);
    // Read again because select() may have changed it; only the visible panel is refreshed.
    s = sources_->selected();
    if (s.instance >= 0)
        if (SourcePanel* panel = panels_[std::size_t(s.kind)]) panel->refresh();
}

void ModulationSection::showLive() {
    const SourceController::Selection s = sources_->selected();
    // With no selection no panel is visible, so there is nothing live to update.
    if (s.instance < 0) return;
    if (SourcePanel* panel = panels_[std::size_t(s.kind)]) panel->showLive();
}

Rect ModulationSection::panelFrame() const {
    const Rect box = localBounds();
    const bool wide = box.width > 700.0f;
    const float sourcesWidth = wide ? 148.0f : 116.0f;
    const float slotsWidth = wide ? 300.0f : 212.0f;
    // The middle frame is what the two fixed side columns leave: above 700 wide they are 148 and
    // 300, else 116 and 212. For a width of 900, x = 156 and width = 900 − 148 − 300 − 16 = 436,
    // so right() = 592.
    return {sourcesWidth + kGap, 0.0f, box.width - sourcesWidth - slotsWidth - 2 * kGap, box.height};
}

void ModulationSection::layout() {
    const Rect box = localBounds();
    const Rect frame = panelFrame();
    sources_->setBounds({0.0f, 0.0f, frame.x - kGap, box.height});
    // Remove takes the frame's last 52 units; Presets is 56 wide and ends 4 units before it.
    presets_->setBounds({frame.right() - 112.0f, 2.0f, 56.0f, 18.0f});
    remove_->setBounds({frame.right() - 52.0f, 2.0f, 52.0f, 18.0f});
    // Every panel gets the same body below the 22-unit header, so switching kinds needs no new
    // layout.
    const Rect body{frame.x, kHeaderHeight, frame.width, frame.height - kHeaderHeight};
    for (SourcePanel* panel : panels_)
        if (panel) panel->setBounds(body);
    slotArea_->setBounds({frame.right() + kGap, 0.0f, box.width - frame.right() - kGap, box.height});
}

void ModulationSection::paint(Canvas& canvas) {
    const Rect frame = panelFrame();
    // Each hairline sits halfway across the gap between two columns.
    canvas.drawLine({frame.x - kGap * 0.5f, 0.0f}, {frame.x - kGap * 0.5f, bounds().height}, 1.0f, theme::hairline);
    canvas.drawLine({frame.right() + kGap * 0.5f, 0.0f}, {frame.right() + kGap * 0.5f, bounds().height}, 1.0f,
                    theme::hairline);
    const SourceController::Selection s = sources_->selected();
    TextStyle title;
    title.face = Font::Face::SemiBold;
    title.size = theme::headerSize;
    if (s.instance < 0) {
        title.color = theme::secondaryText;
        canvas.drawText("No source", {frame.x, 0.0f, frame.width, 18.0f}, title, HAlign::Left);
        return;
    }
    title.color = sourceColor(s.kind);
    // The title is the kind's name and the 1-based instance, so instance 0 reads "... 1"; 120
    // units at the right stay free for the two buttons.
    canvas.drawText(std::string(sourceTypeName(s.kind)) + " " + std::to_string(s.instance + 1),
                    {frame.x, 0.0f, frame.width - 120.0f, 18.0f}, title, HAlign::Left);
}
