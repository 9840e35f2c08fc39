// Router: N inputs of which one is heard, switched with a gliding cross-fade. Once a switch has settled it
// forwards the selected input's block without copying.
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameter.h"
#include "wave/Source.h"

#include <cstdint>
#include <memory>
#include <vector>

// Thread: inputs are connected during setup; selections and gains change where the processor applies
// parameters; produce runs on the audio thread.
class Router : public wave::Source, public PropertyOwner {
public:
    struct Input {
        wave::Producer* source = nullptr;
        std::unique_ptr<FloatParameter> gain; // 0 … 1
    };

    Property<int> selectedInput;
    Property<float> glideTime; // ms

    // Input 0 starts selected: its gain is 1, the others' 0.
    Router(wave::Environment& environment, int inputs);

    void connect(int index, wave::Producer* source);
    // The owner's direct control of one input's gain (glideMs 0: at once); forgets the pass-through.
    void setGain(int index, float value, float glideMs);
    const FloatParameter& gain(int index) const { return *inputs_[static_cast<std::size_t>(index)].gain; }
    int inputCount() const { return static_cast<int>(inputs_.size()); }
    // The source forwarded without copying since the last switch settled; null while mixing.
    wave::Producer* passThrough() const { return passThrough_; }

    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    // Before a gain changes: gains left unrendered while settled count as rendered until then.
    void unsettle();
    // After a produce that forwarded a source or silence: settled when no gain moves or is driven.
    void settle(int count);
    // Everything but the settled pass-through, kept out of line so that the common path stays small.
    void produceMoving(wave::BasicBlock<float>* block, int count);

    std::vector<Input> inputs_;
    wave::Producer* passThrough_ = nullptr;
    // Settled in the pass-through, the gains hold still and are not rendered; the time they would have been
    // rendered up to.
    bool settled_ = false;
    std::int64_t settledUntil_ = 0;
};
