#include "editor/TopBar.h"

#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

using namespace gui;

TopBar::TopBar() = default;

int TopBar::modifiedOpacity(int opacity) {
    const int b = opacity * 160 + 128;
    return (b / 256 + b) / 256;
}

void TopBar::setPreset(std::string name, bool modified) {
    if (name == presetName_ && modified == modified_) return;
    presetName_ = std::move(name);
    modified_ = modified;
    invalidate();
}

void TopBar::layout() {
    invalidate();
}

Rect TopBar::presetField() const {
    const float w = bounds().width;
    const float width = std::min(280.0f, w - 200.0f);
    return {std::round((w - width) * 0.5f), 5.0f, width, 22.0f};
}

void TopBar::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRect(box, theme::panel);
    canvas.fillRect({0.0f, box.height - 1.0f, box.width, 1.0f}, theme::hairline);
    TextStyle mark;
    mark.size = theme::headerSize;
    mark.face = Font::Face::SemiBold;
    mark.color = theme::text;
    canvas.drawText("LUMENOR", {12.0f, 0.0f, 100.0f, box.height}, mark, HAlign::Left);
    const Rect field = presetField();
    canvas.fillRoundedRect(field, 4.0f, theme::background);
    TextStyle name;
    name.size = theme::valueSize;
    name.color = modified_ ? theme::text.withAlpha(std::uint8_t(modifiedOpacity(255))) : theme::text;
    canvas.drawText(presetName_.empty() ? std::string("Default") : presetName_, field.inset(10.0f, 0.0f), name,
                    HAlign::Center);
}
