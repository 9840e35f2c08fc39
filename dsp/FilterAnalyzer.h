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
    // Samples the follower's response is tabulated for; longer blocks are followed in pieces.
    static constexpr int piece = 64;

    float level_ = 0.0f;
    float inverseThreshold_ = 0.0f;
    // The one-pole follower's response for `coefficient_` c: weights_[piece − 1 − k] = c·(1 − c)^k is the
    // share of the input sample k samples back, decay_[n] = (1 − c)^n what is left of the level after n.
    float coefficient_ = -1.0f;
    alignas(16) float weights_[piece] = {};
    float decay_[piece + 1] = {};
    // The leading samples of this block hold `steadyValue_` (a steady gate needs no refill).
    const float* steadyBlock_ = nullptr;
    int steadySamples_ = 0;
    float steadyValue_ = 0.0f;

    void tabulate(float coefficient);
    bool followOpen(const wave::BasicBlock<float>* in, int count, float open);
    void writeSteady(wave::BasicBlock<float>* out, int count, float value);
};
