// Mixer: N inputs, each with a gliding gain, combined by one of nine operations. Summing mixers form the
// filter routing's junctions; the other operations serve level detection (largest magnitude across
// channels) and control-signal arithmetic.
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameter.h"
#include "wave/Source.h"

#include <memory>
#include <vector>

// Thread: inputs are connected and counts changed during setup; operation and gains change where the
// processor applies parameters; produce runs on the audio thread.
class Mixer : public wave::Source, public PropertyOwner {
public:
    // Stored as the property's value. x is an input's signal times its gain, y the output so far; the first
    // connected input starts y as |x| for MaxMagnitude, Ratio, Divide and DivideHold, as x otherwise.
    enum class Operation : int {
        Sum = 0,          // y + x
        Subtract = 1,     // y − x
        MaxMagnitude = 2, // max(|x|, y)
        Multiply = 3,     // y · x
        Ratio = 4,        // y / |x| within [0, 1]; 0 for x = 0 or a negative quotient
        Divide = 5,       // max(y, 1e−9) / max(|x|, 1e−9)
        DivideHold = 6,   // y / |x|, or the previous result while |x| ≤ 1e−9
        Max = 7,
        Min = 8,
    };

    struct Input {
        wave::Producer* source = nullptr;
        std::unique_ptr<FloatParameter> gain; // 0 … 1, default 1
    };

    static constexpr int fastPathLimit = 16;

    Property<int> inputCount;
    Property<Operation> operation;

    Mixer(wave::Environment& environment, int inputs);

    void connect(int index, wave::Producer* source);
    // Glides input index's gain to value (FloatParameter::setValue).
    void setGain(int index, float value, float timeMs = -1.0f);
    const FloatParameter& gain(int index) const { return *inputs_[static_cast<std::size_t>(index)].gain; }
    const Input& input(int index) const { return inputs_[static_cast<std::size_t>(index)]; }

    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    std::vector<Input> inputs_;
    bool fastPath_ = false;
    float held_ = 0.0f; // DivideHold's last quotient
    // A summing mixer whose gains all hold still and are not driven leaves them unrendered and sums with the
    // values noted here; the time they would have been rendered up to is handed back before any change.
    bool settled_ = false;
    std::int64_t settledUntil_ = 0;
    int settledCount_ = 0;
    int settledInputs_[fastPathLimit] = {};
    float settledGains_[fastPathLimit] = {};
    wave::Producer* settledPassThrough_ = nullptr; // the one input heard at gain 1, when settled so

    void resizeInputs();
    void unsettle();
    void settle(int count);
    void updateFastPath();
    void produceSum(wave::BasicBlock<float>* block, int count);
    void produceSumMoving(wave::BasicBlock<float>* block, int count);
    void produceGeneral(wave::BasicBlock<float>* block, int count);
};
