// FilterAnalyzer: the auto-mute detector. It smooths the level of the plug-in's input into a gate between
// 0 and 1 that filters with auto-mute on multiply their peak by, so self-oscillation fades out when the
// input falls silent and returns with it.
#pragma once

#include "core/property/Property.h"
#include "wave/Filter.h"

// Thread: configured during setup; processing on the audio thread.
class FilterAnalyzer : public wave::Filter, public PropertyOwner {
public:
    Property<float> timeConstant; // ms
    Property<float> threshold;    // level at and above which the gate is fully open

    explicit FilterAnalyzer(wave::Environment& environment, wave::Producer* input = nullptr);

    float smoothedLevel() const { return level_; }

    void reset() override { level_ = 0.0f; }
    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    float level_ = 0.0f;
    float inverseThreshold_ = 0.0f;
};
