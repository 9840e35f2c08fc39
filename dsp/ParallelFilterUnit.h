// GenericFilter::ParallelFilterUnit: a filter unit that serves up to four nodes at once as lanes of one
// vector pass (the product runs a filter's left and right channel this way).
#pragma once

#include "dsp/FilterUnit.h"

#include <array>
#include <memory>
#include <vector>

// Thread: nodes register during setup; processing on the audio thread.
class GenericFilter::ParallelFilterUnit : public GenericFilter::FilterUnit {
public:
    static constexpr int maximumLanes = 4;

    // Registered nodes in lane order; only the first four are served.
    std::vector<GenericFilter*> nodes;
    std::array<std::unique_ptr<wave::BasicBlock<float>>, maximumLanes> laneOutputs;
    std::array<const float*, maximumLanes> laneInputs{};
    std::array<bool, maximumLanes> laneActive{};
    std::array<bool, maximumLanes> laneNeedsReset{};
    // Lanes processLanes works on: 1 after setCoefficients, 4 in the lanes pass.
    int laneCount = 1;

    explicit ParallelFilterUnit(wave::Environment& environment);

    // One run's coefficients for one lane.
    virtual void computeCoefficients(int lane, int run, float frequency, float peak, float drive) = 0;
    // All lanes at once from laneInputs into laneOutputs, with the runs' coefficients.
    virtual void processLanes(int count) = 0;
    virtual void resetLane(int lane) = 0;
    // Copies one lane's state of a unit of the same kind into a lane of this one; false (and nothing
    // copied) for another kind.
    virtual bool copyLane(const ParallelFilterUnit&, int /*fromLane*/, int /*toLane*/) { return false; }
    // Sections from firstNew on, just added by a steeper slope, take the state of the last section that
    // ran: the signal they see is close to what that section saw, so they start near their own steady
    // state instead of from silence or from what they held long ago.
    virtual void extendStages(int /*lane*/, int /*firstNew*/) {}
    // A lane given its state between blocks keeps it: it is not cleared when it is next used.
    void keepLane(int lane) {
        if (lane >= 0 && lane < maximumLanes) laneNeedsReset[static_cast<std::size_t>(lane)] = false;
    }

    void setCoefficients(int run, float frequency, float peak, float drive) override;

    void addNode(GenericFilter* node);
    void removeNode(GenericFilter* node);

    // The lane a registered node is served on, or −1.
    int laneOf(const GenericFilter* node) const;

    // The lanes pass, started by whichever registered node is pulled first in a frame: filters every
    // registered node's input and publishes each node's output, so the others find theirs produced.
    void processNodes(GenericFilter& pulling, int count);

protected:
    // Units whose coefficient memory nobody else overwrites turn this on: a lane whose first run is asked
    // for what it was last computed from keeps its coefficients.
    bool keepsCoefficients = false;
    void forgetCoefficients() {
        for (ComputedFrom& c : computedFrom_)
            c.valid = false;
    }

private:
    struct ComputedFrom {
        float frequency = 0.0f, peak = 0.0f, drive = 0.0f;
        bool valid = false;
    };
    std::array<ComputedFrom, maximumLanes> computedFrom_{};

    // One run's coefficients for one lane, unless the lane's first run already holds them.
    void coefficients(int lane, int run, float frequency, float peak, float drive) {
        if (run == 0 && lane >= 0 && lane < maximumLanes) {
            ComputedFrom& from = computedFrom_[static_cast<std::size_t>(lane)];
            if (from.valid && from.frequency == frequency && from.peak == peak && from.drive == drive) return;
            from = {frequency, peak, drive, keepsCoefficients};
        }
        computeCoefficients(lane, run, frequency, peak, drive);
    }
};
