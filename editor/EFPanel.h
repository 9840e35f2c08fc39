// An envelope follower's panel: the input it follows, its Attack and Release knobs, and the followed level
// live: a meter, a trace of the last two seconds on a decibel grid, and the level in words.
#pragma once

#include "editor/SourcePanel.h"
#include "gui/Knob.h"
#include "gui/Switches.h"

#include <array>

class EFPanel : public SourcePanel {
public:
    static constexpr int kHistory = 120; // frames of the trace: two seconds at 60 a second

    explicit EFPanel(ModulationContext& context);

    void setInstance(int instance) override;
    void showLive() override;

    gui::SegmentedSwitch& input() { return *input_; }
    gui::Knob& attack() { return *attack_; }
    gui::Knob& release() { return *release_; }
    gui::Rect display() const;
    gui::Rect meter() const;
    gui::Rect readout() const;
    // The followed level as last shown (0 for −60 dB and below, 1 at full scale).
    float level() const { return history_[std::size_t((next_ + kHistory - 1) % kHistory)]; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    gui::SegmentedSwitch* input_;
    gui::Knob* attack_;
    gui::Knob* release_;
    std::array<float, kHistory> history_{};
    int next_ = 0;
    int still_ = kHistory; // frames the level has not moved: a still trace needs no drawing
};
