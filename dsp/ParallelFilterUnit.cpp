// GenericFilter::ParallelFilterUnit: node registration and the lanes pass.
#include "dsp/ParallelFilterUnit.h"

#include <algorithm>

GenericFilter::ParallelFilterUnit::ParallelFilterUnit(wave::Environment& owner) : FilterUnit(owner) {
    // Every lane owns an output block. Inputs start on the zero block, and every lane starts
    // flagged for reset, so the first active block begins from cleared state.
    for (auto& block : laneOutputs)
        block = std::make_unique<wave::BasicBlock<float>>(owner);
    laneInputs.fill(owner.zeroBlock.data);
    laneNeedsReset.fill(true);
    nodes.reserve(maximumLanes);
}

void GenericFilter::ParallelFilterUnit::setCoefficients(int run, float frequency, float peak, float drive) {
    // This is a single-lane, single-run use of the unit, separate from the lanes pass.
    laneCount = 1;
    coefficients(0, run, frequency, peak, drive);
}

void GenericFilter::ParallelFilterUnit::addNode(GenericFilter* node) {
    // Adding a node twice does nothing. A node's lane is its position in nodes, so removing one
    // shifts each later node down by one lane.
    if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
}

void GenericFilter::ParallelFilterUnit::removeNode(GenericFilter* node) {
    const auto found = std::find(nodes.begin(), nodes.end(), node);
    if (found != nodes.end()) nodes.erase(found); // keeps the order of the others
}

int GenericFilter::ParallelFilterUnit::laneOf(const GenericFilter* node) const {
    // Nodes beyond maximumLanes have no lane and get −1.
    for (std::size_t position = 0; position < nodes.size() && position < maximumLanes; ++position)
        if (nodes[position] == node) return static_cast<int>(position);
    return -1;
}

void GenericFilter::ParallelFilterUnit::processNodes(GenericFilter& pulling, int count) {
    // The settings of whichever node pulls configure the whole unit for every lane.
    pulling.configure(*this);
    laneCount = maximumLanes;
    count = std::min(count, runLengths.count);

    std::array<const wave::BasicBlock<float>*, maximumLanes> inputs{};
    std::array<const Controls*, maximumLanes> active{};
    int activeCount = 0;
    bool constant = true;
    for (int lane = 0; lane < maximumLanes; ++lane) {
        GenericFilter* node =
            lane < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(lane)] : nullptr;
        // A lane runs only when its node exists and fetchControls succeeds. The input is pulled
        // for every node within the lanes, even when off, so that bypass can publish it.
        const bool on = node != nullptr && node->fetchControls(count);
        laneInputs[static_cast<std::size_t>(lane)] = environment->zeroBlock.data;
        if (node != nullptr) {
            const wave::BasicBlock<float>* in =
                node->input != nullptr ? wave::pullBlock(*node->input, count) : &environment->zeroBlock;
            inputs[static_cast<std::size_t>(lane)] = in;
            if (on) {
                const float* samples = in->data;
                // The kernels read a constant block's first sample only; spread it into the lane's output,
                // which the lane then filters in place.
                if (in->isConstant()) {
                    float* spread = laneOutputs[static_cast<std::size_t>(lane)]->data;
                    std::fill(spread, spread + count, in->data[0]);
                    samples = spread;
                }
                laneInputs[static_cast<std::size_t>(lane)] = samples;
            }
        }
        if (!on) {
            // An inactive lane is reset on the block where it next turns active, so it does not
            // resume from old state.
            laneNeedsReset[static_cast<std::size_t>(lane)] = true;
        } else if (laneNeedsReset[static_cast<std::size_t>(lane)]) {
            resetLane(lane);
            laneNeedsReset[static_cast<std::size_t>(lane)] = false;
        }
        laneActive[static_cast<std::size_t>(lane)] = on;
        if (on) {
            active[static_cast<std::size_t>(activeCount++)] = &node->controls();
            constant = constant && node->controls().allConstant();
        }
    }

    if (activeCount > 0 && count > 0) {
        checkContiguity(count);
        prepare();
        // Steady controls (the usual case) make one run without asking the splitter.
        int runs = 1;
        if (constant)
            runLengths.data[0] = count;
        else
            runs = splitRuns(active.data(), activeCount, count);
        for (int lane = 0; lane < maximumLanes; ++lane) {
            if (!laneActive[static_cast<std::size_t>(lane)]) continue;
            const Controls& controls = nodes[static_cast<std::size_t>(lane)]->controls();
            // Each run's coefficients are taken at its start sample: runs of 32 and 96 samples
            // read the controls at 0 and 32.
            for (int run = 0, start = 0; run < runs; start += runLengths.data[run], ++run)
                coefficients(lane, run, controls.frequencyAt(start), controls.gatedPeakAt(start),
                             controls.driveAt(start));
        }
        processLanes(count);
    }

    // Active lanes publish their filtered output. Inactive nodes, and nodes past maximumLanes, are
    // bypassed with their input, which for the latter is pulled here.
    for (std::size_t position = 0; position < nodes.size(); ++position) {
        GenericFilter* node = nodes[position];
        if (position < static_cast<std::size_t>(maximumLanes) && laneActive[position]) {
            // Flags are cleared because the block now holds per-sample output, even where it
            // served as a constant input's spread.
            laneOutputs[position]->flags = 0;
            node->publish(inputs[position], laneOutputs[position].get(), count, *this,
                          static_cast<int>(position));
        } else {
            node->publishBypassed(position < static_cast<std::size_t>(maximumLanes) &&
                                          inputs[position] != nullptr
                                      ? inputs[position]
                                      : (node->input != nullptr ? wave::pullBlock(*node->input, count)
                                                                : &environment->zeroBlock));
        }
    }
}
