/*
 * Builds the slot area from a three-dot menu button in the header and a vertical scroll strip of
 * slot views, one per active slot. refresh() drives it. It grows a pool of views when needed,
 * shows only the first count_, and asks for each shown slot whether it closes a modulation loop.
 * It lays out again only when the slot count or the "any source in use" state changed. Removing
 * and sorting edit the model, record one undo step and then call refresh(), so the views follow
 * the model.
 */
#include "editor/ModulationScrollStrip.h"

#include "editor/SourceKinds.h"
#include "gui/TextLayout.h"
#include "gui/Theme.h"
#include "modulation/ModulationLoopTest.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <utility>

using namespace gui;

namespace {
constexpr float kHeaderHeight = 22.0f;
constexpr float kRowGap = 4.0f;
} // namespace

ModulationScrollStrip::ModulationScrollStrip(ModulationContext& context) : context_(context) {
    // The menu opens at the button's own rectangle in root coordinates, and slotMenu() is built
    // anew on each click, so the Sort item's state and the presets submenu match the model at that
    // moment.
    menu_ = &make<Button>("", [this] { MenuSession::open(*root(), menu_->rectInRoot(), slotMenu()); });
    // The symbol is three small dots 4 units apart around the box centre.
    menu_->setSymbol([](Canvas& canvas, const Rect& box, Color ink) {
        const Point c = box.center();
        for (float dx : {-4.0f, 0.0f, 4.0f})
            canvas.fillCircle({c.x + dx, c.y}, 1.25f, ink);
    });
    menu_->setHelpText("Slot menu: Sort Slots orders the slots by source, then by target.");
    strip_ = &make<ScrollStrip>(ScrollStrip::Direction::Vertical);
    refresh();
}

const char* ModulationScrollStrip::hint() const {
    // The hint depends on sourcesInUse_, which refresh() computed: with no source of any kind it
    // asks for a source, otherwise for a drag onto a knob.
    if (count_ > 0) return "";
    return sourcesInUse_ ? kNoSlotsHint : kNoSourcesHint;
}

Menu ModulationScrollStrip::slotMenu() {
    MenuItem sort;
    sort.title = "Sort Slots";
    sort.action = [this] { sortSlots(); };
    // Sorting fewer than two slots changes nothing, so the item is greyed out then; sortSlots()
    // guards the same case.
    sort.enabled = context_.model.slots.activeCount() > 1;
    Menu menu{sort};
    // presets_ is set only by setPresetMenu; without it the menu holds Sort Slots alone, with it a
    // separator and a submenu that presets_ builds now.
    if (presets_) {
        MenuItem presets;
        presets.title = "Slot Presets";
        presets.submenu = presets_();
        menu.push_back(MenuItem::separatorItem());
        menu.push_back(std::move(presets));
    }
    return menu;
}

void ModulationScrollStrip::sortSlots() {
    const int count = context_.model.slots.activeCount();
    if (count < 2) return;
    context_.model.matrixController().sortSlots(count);
    // The undo step is recorded after the controller's sort, so the whole reordering is one step;
    // refresh() then redraws the views, which keep their slot numbers, with the new contents.
    context_.model.recordUndoStep();
    refresh();
}

void ModulationScrollStrip::removeSlot(int slot) {
    // Indices outside [0, active count) are ignored.
    if (slot < 0 || slot >= context_.model.slots.activeCount()) return;
    // The list's own removal moves the later slots up and renumbers the level targets that moved with
    // them, as one change; one undo step brings it all back.
    context_.model.slots.removeSet(slot);
    context_.model.recordUndoStep();
    refresh();
}

bool ModulationScrollStrip::loopAt(int slot) const {
    const ModMatrixParamController& matrix = context_.model.matrixController();
    // A slot missing its source or its target cannot close a loop.
    if (matrix.source(slot) < 0 || matrix.target(slot) < 0) return false;
    // passes gets the matrix description, the slot count, the slot and an accessor for each slot's
    // (source, target) pair; visited_ and pending_ are mutable so this const method can hand them
    // over as working storage. A false result means the slot is part of a loop.
    return !modulationloop::passes(
        context_.model.matrixDescription(), matrix.slotCount(), slot,
        [&matrix](int k) { return std::pair<int, int>(matrix.source(k), matrix.target(k)); }, visited_, pending_);
}

void ModulationScrollStrip::refresh() {
    bool sourcesInUse = false;
    // The || stops querying lists once any kind has an active set.
    for (SourceKind kind : kSourceKinds)
        sourcesInUse = sourcesInUse || sourceList(context_.model, kind).activeCount() > 0;
    const int count = context_.model.slots.activeCount();
    // count_ still holds the count from the previous refresh here; it is updated below.
    const bool rebuilt = count != count_;
    // Views are kept and hidden rather than destroyed: a view's own Remove button may be what asked.
    while (int(rows_.size()) < count) {
        // Views are created only when the count exceeds the pool, and each is bound once to the
        // slot equal to its position, so view i always shows slot i and the pool never shrinks.
        SourceSlotController& row =
            strip_->content().make<SourceSlotController>(context_, [this](int slot) { removeSlot(slot); });
        row.setSlot(int(rows_.size()));
        rows_.push_back(&row);
    }
    count_ = count;
    // The menu button is active only with two or more slots, the same rule as the Sort item.
    menu_->setActive(count_ > 1);
    for (int i = 0; i < int(rows_.size()); ++i) {
        rows_[std::size_t(i)]->setVisible(i < count_);
        // Each shown row is refreshed on every call, with its loop flag recomputed; hidden rows
        // are skipped.
        if (i < count_) rows_[std::size_t(i)]->refresh(loopAt(i));
    }
    // Layout and repaint happen only when the shown row count or the empty-state hint changes.
    if (rebuilt || sourcesInUse != sourcesInUse_) {
        sourcesInUse_ = sourcesInUse;
        layout();
        invalidate();
    }
}

void ModulationScrollStrip::layout() {
    const Rect box = localBounds();
    menu_->setBounds({box.width - 22.0f, 0.0f, 22.0f, 18.0f});
    // The strip takes everything below the 22-unit header, its height clamped at zero for a very
    // short area.
    strip_->setBounds({0.0f, kHeaderHeight, box.width, std::max(0.0f, box.height - kHeaderHeight)});
    // Rows are stacked at the fixed slot height with 4-unit gaps, and each rectangle goes to the
    // view of the same index.
    strip_->stack(count_, AbstractSlotController::kHeight, kRowGap,
                  [this](int i, const Rect& row) { rows_[std::size_t(i)]->setBounds(row); });
}

void ModulationScrollStrip::paint(Canvas& canvas) {
    TextStyle header;
    header.face = Font::Face::SemiBold;
    header.size = theme::headerSize;
    header.color = theme::text;
    // The title stops 26 units short of the right edge, clear of the 22-wide menu button.
    canvas.drawText("Slots", {0.0f, 0.0f, bounds().width - 26.0f, 18.0f}, header, HAlign::Left);
    if (count_ > 0) {
        TextStyle count;
        count.size = theme::labelSize;
        count.color = theme::secondaryText;
        count.tabularFigures = true;
        // With slots in use the header adds "in use / total", e.g. 3 of 16 sets reads "3 / 16",
        // and the empty-state frame is skipped.
        canvas.drawText(std::to_string(count_) + " / " + std::to_string(context_.model.slots.setCount()),
                        {0.0f, 0.0f, bounds().width - 30.0f, 18.0f}, count, HAlign::Right);
        return;
    }
    // The empty area: what to do next, centred in a quiet frame.
    const Rect area{0.0f, kHeaderHeight, bounds().width, std::max(0.0f, bounds().height - kHeaderHeight)};
    StrokeStyle dashed;
    canvas.strokeRoundedRect(area.inset(0.5f), 4.0f, dashed, theme::hairline);
    TextStyle style;
    style.size = theme::labelSize;
    style.color = theme::secondaryText;
    // Lines wrap at the area width less a 16-unit margin on each side, the same margin used when
    // drawing each line.
    const std::vector<std::string> lines = wrapText(hint(), style, area.width - 32.0f);
    const float lineHeight = 16.0f;
    // The block of lines is centred vertically and rounded to a whole unit: 2 lines in a 100-high
    // area starting at y = 22 give y = round(22 + (100 − 32) / 2) = 56.
    float y = std::round(area.y + (area.height - lineHeight * float(lines.size())) * 0.5f);
    for (const std::string& line : lines) {
        canvas.drawText(line, {area.x + 16.0f, y, area.width - 32.0f, lineHeight}, style, HAlign::Center);
        y += lineHeight;
    }
}
