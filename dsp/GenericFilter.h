// GenericFilter: the filter node of the block graph. It owns the per-sample inputs (frequency, peak, drive,
// mix), the Response and Slope settings, the optional auto-mute gate and the dry/wet blend, and hands the
// filtering to a filter unit: a private one, or a shared four-lane unit on which it is one lane.
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameter.h"
#include "wave/Filter.h"

class GenericFilter : public wave::Filter, public PropertyOwner {
public:
    // Stored as the Response index; the product offers LowPass, HighPass and BandPass.
    enum class Response : int {
        LowPass = 0,
        HighPass = 1,
        BandPass = 2,
        Notch = 3,
        Bell = 4,
        LowShelf = 5,
        LowShelfScaled = 6,
        HighShelf = 7,
        HighShelfScaled = 8,
        AllPass = 9,
    };

    // Stored as the Slope index; the number of two-pole sections is 1, 1, 2 and 4.
    enum class Slope : int {
        Single = 0,
        Db12 = 1,
        Db24 = 2,
        Db48 = 3,
    };

    class FilterUnit;
    class ParallelFilterUnit;

    // One lane's control signals for a block, as a unit reads them: constant blocks are read at sample 0
    // only (their later samples need not be written).
    struct Controls {
        const float* frequency = nullptr;
        const float* peak = nullptr;
        const float* drive = nullptr;
        const float* multiplier = nullptr; // the auto-mute gate, or null
        bool frequencyConstant = true;
        bool peakConstant = true;
        bool driveConstant = true;
        bool multiplierConstant = true;

        float frequencyAt(int i) const { return frequency[frequencyConstant ? 0 : i]; }
        float peakAt(int i) const { return peak[peakConstant ? 0 : i]; }
        float driveAt(int i) const { return drive[driveConstant ? 0 : i]; }
        // The peak a run starting at i is designed for: times the gate when there is one.
        float gatedPeakAt(int i) const {
            return multiplier != nullptr ? peakAt(i) * multiplier[multiplierConstant ? 0 : i] : peakAt(i);
        }
        // Constant frequency, peak, drive and gate (an open, steady gate is constant): one set of
        // coefficients serves the whole block.
        bool allConstant() const {
            return frequencyConstant && peakConstant && driveConstant && (multiplier == nullptr || multiplierConstant);
        }
    };

    static constexpr float mixTolerance = 1.1920929e-7f;
    static constexpr float defaultFrequency = 20.0f;  // log2 Hz
    static constexpr float maximumDrive = 63.095734f; // +36 dB

    FloatParameter frequency; // log2 Hz
    FloatParameter drive;     // linear gain
    FloatParameter mix;       // 0 dry … 1 filtered
    FloatParameter peak;      // 0 … 1 in the product
    Property<bool> autoMute;
    Property<Response> response;
    Property<Slope> slope;

    explicit GenericFilter(wave::Environment& environment, wave::Producer* input = nullptr);
    ~GenericFilter() override;

    // The auto-mute detector whose gate multiplies the peak while autoMute is on.
    void setGate(wave::Producer* producer) { gate_ = producer; }
    wave::Producer* gate() const { return gate_; }

    // Setup: serve this node from a shared unit as one of its lanes (leaving any previous shared unit), or
    // from a private unit (leaving any shared unit). Units are not owned by the node.
    void attachSharedUnit(ParallelFilterUnit* unit);
    void attachPrivateUnit(FilterUnit* unit);
    void detachSharedUnit();
    FilterUnit* currentUnit() const;
    ParallelFilterUnit* sharedUnit() const { return sharedUnit_; }
    FilterUnit* privateUnit() const { return privateUnit_; }

    // False when the last block passed the input through unfiltered (mix constant 0).
    bool filtered() const { return filtered_; }

    void reset() override;
    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

    // Used by the shared unit's lanes pass, audio thread. Fetches this node's parameter blocks for the
    // frame; false (and the node passes its input through) when the mix is constantly 0.
    bool fetchControls(int count);
    const Controls& controls() const { return controls_; }
    // Writes the dry/wet blend of input and filtered into the node's block, or exposes filtered itself
    // when the mix is constantly 1, and marks the node produced for the frame.
    // `lane` is the node's lane on `unit`, whose lane output `filtered` is.
    void publish(const wave::BasicBlock<float>* input, wave::BasicBlock<float>* filtered, int count,
                 FilterUnit& unit, int lane);
    // Marks the node produced with its input passed through.
    void publishBypassed(const wave::BasicBlock<float>* input);
    // Copies Response and Slope into a unit before it processes for this node.
    void configure(FilterUnit& unit) const;

protected:
    // Called after Response or Slope changed; MultiDesignFilter re-selects its unit here.
    virtual void settingsChanged() {}
    // Called with every filtered block (lane `lane` of `unit`) before the dry/wet blend; the node may
    // rework `wet` in place (MultiDesignFilter cross-fades configuration switches here).
    virtual void filteredBlock(const wave::BasicBlock<float>* /*input*/, float* /*wet*/, int /*count*/,
                               FilterUnit& /*unit*/, int /*lane*/) {}

private:
    wave::Producer* gate_ = nullptr;
    FilterUnit* privateUnit_ = nullptr;
    ParallelFilterUnit* sharedUnit_ = nullptr;
    Controls controls_;
    const wave::BasicBlock<float>* mixBlock_ = nullptr;
    bool filtered_ = false;
};
