// The editor's text styles at scale 1, in the theme's colours.
#pragma once

#include "gui/Canvas.h"
#include "gui/Theme.h"

namespace gui::theme {

// Secondary text: labels, captions and units beside what they explain.
inline TextStyle caption() {
    TextStyle s;
    s.size = labelSize;
    s.color = secondaryText;
    return s;
}

// A live value read out in words: figures of one width, so that it does not jitter as it changes.
inline TextStyle readout() {
    TextStyle s;
    s.size = valueSize;
    s.color = text;
    s.tabularFigures = true;
    return s;
}

} // namespace gui::theme
