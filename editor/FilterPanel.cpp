/*
 * Builds one filter's panel of nine controls, each bound at construction to the matching parameter
 * of the filter's parameter set through the change manager, so edits reach the parameters through
 * those bindings and not through this class. layout places the controls in fixed rows derived from
 * the panel's width and height. paint draws the background and the numbered header, then lowers
 * the canvas opacity for what is drawn after it when the filter does not take part. The index
 * picks both the theme colour and the shown number, which is the index plus one.
 */
#include "editor/FilterPanel.h"

#include "editor/ControlChangeManager.h"
#include "editor/ParameterOptions.h"
#include "gui/Theme.h"
#include "product/FilterParameterSet.h"

#include <cmath>
#include <string>

using namespace gui;

// The same index chooses the colour here and in paint, so theme::filterColors must hold an entry
// for every index a panel is built with.
FilterPanel::FilterPanel(int index, FilterParameterSet& p, ControlChangeManager& bindings) : index_(index) {
    const Color color = theme::filterColors[index];
    enabled_ = &make<Toggle>("ON", color);
    linked_ = &make<Toggle>("LINK", color);
    characteristic_ = &make<OptionMenu>(optionNames(p.characteristic));
    response_ = &make<SegmentedSwitch>(optionNames(p.response), color);
    slope_ = &make<SegmentedSwitch>(optionNames(p.slope), color);
    freq_ = &make<Knob>("Freq", color);
    peak_ = &make<Knob>("Peak", color);
    pan_ = &make<Knob>("Pan", color, true);
    delay_ = &make<Knob>("Delay", color);
    bindings.bind(*enabled_, p.enabled.id());
    bindings.bind(*linked_, p.linked.id());
    bindings.bind(*characteristic_, p.characteristic.id());
    bindings.bind(*response_, p.response.id());
    bindings.bind(*slope_, p.slope.id());
    bindings.bind(*freq_, p.freq.id());
    bindings.bind(*peak_, p.peak.id());
    bindings.bind(*pan_, p.pan.id());
    bindings.bind(*delay_, p.delay.id());
}

// Repaints only on a real change, so callers can set the state on every update without causing
// needless redraws.
void FilterPanel::setTakingPart(bool takingPart) {
    if (takingPart == takingPart_) return;
    takingPart_ = takingPart;
    invalidate();
}

void FilterPanel::layout() {
    const float w = bounds().width;
    const float h = bounds().height;
    const float pad = 8.0f;
    // The two toggles sit right-aligned on the header row with 4 pixels between them; at a width
    // of 200, Enabled spans 122 to 152 and Linked spans 156 to 192, ending on the right padding.
    enabled_->setBounds({w - pad - 30.0f - 4.0f - 36.0f, 8.0f, 30.0f, 16.0f});
    linked_->setBounds({w - pad - 36.0f, 8.0f, 36.0f, 16.0f});
    characteristic_->setBounds({pad, 30.0f, w - 2 * pad, 20.0f});
    // The two switches split the row around a 4-pixel gap; at width 200 each is floor(180 / 2) =
    // 90 wide, response starting at 8 and slope at 102, both ending on the padding.
    const float switchWidth = std::floor((w - 2 * pad - 4.0f) * 0.5f);
    response_->setBounds({pad, 54.0f, switchWidth, 18.0f});
    slope_->setBounds({w - pad - switchWidth, 54.0f, switchWidth, 18.0f});
    // The knobs take the rest, four across.
    const float knobTop = 76.0f;
    // Knobs are at most 60 high and shrink when less than that is left below row 76, always
    // keeping 4 pixels free at the bottom.
    const float knobHeight = std::min(h - knobTop - 4.0f, 60.0f);
    // The knob row reaches 4 pixels into the padding on each side: at width 200 each knob is
    // floor(192 / 4) = 48 wide, the first starting at 4 and the last ending at 196.
    const float knobWidth = std::floor((w - 2 * pad + 8.0f) / 4.0f);
    Knob* knobs[] = {freq_, peak_, pan_, delay_};
    // Each knob is centred vertically in the space under row 76; at height 180 the knobs are 60
    // high and start at 76 + floor(40 / 2) = 96.
    for (int i = 0; i < 4; ++i)
        knobs[i]->setBounds({pad - 4.0f + float(i) * knobWidth, knobTop + std::floor((h - knobTop - 4.0f - knobHeight) * 0.5f),
                             knobWidth, knobHeight});
}

void FilterPanel::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRoundedRect(box, 6.0f, theme::panel);
    const Color color = theme::filterColors[index_];
    // The header: the filter's colour and number.
    canvas.fillRoundedRect({8.0f, 9.0f, 4.0f, 14.0f}, 2.0f, takingPart_ ? color : theme::track);
    TextStyle header;
    header.size = theme::headerSize;
    header.face = Font::Face::SemiBold;
    header.color = takingPart_ ? theme::text : theme::secondaryText;
    // Shown numbers start at 1, so the panel with index 0 is labelled "Filter 1".
    canvas.drawText("Filter " + std::to_string(index_ + 1), {18.0f, 6.0f, 80.0f, 20.0f}, header, HAlign::Left);
    // The children of a filter that does not take part are drawn faded.
    if (!takingPart_) canvas.setOpacity(0.55f);
}
