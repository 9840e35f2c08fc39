// A stand-in for the plug-in model behind the parameter snapshot and the settings block: plain values,
// defaults, a settings map, and a trace of the calls the blocks make.
#pragma once

#include "parameters/AbstractPluginParameter.h"

#include "persistence/ICustomSettingsTarget.h"
#include "persistence/IParameterSnapshotTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Checks each call with EXPECT macros, so a wrong restore is reported while the test goes on;
// trace records begin, end and replaced in call order, giving "begin end replaced " for one
// batched restore.
class FakeInstance : public IParameterSnapshotTarget, public ICustomSettingsTarget {
public:
    // defaults is declared before values, so it is copied from the argument before values takes
    // the argument by move; both start equal.
    explicit FakeInstance(std::vector<float> defaultValues = {})
        : defaults(defaultValues), values(std::move(defaultValues)) {}

    int parameterCount() const override { return static_cast<int>(values.size()); }
    // at() throws std::out_of_range for an index outside the values, so a bad index from the block
    // fails loudly instead of reading past the end.
    float parameterValue(int index) const override { return values.at(static_cast<std::size_t>(index)); }
    float parameterDefaultValue(int index) const override {
        return defaults.at(static_cast<std::size_t>(index));
    }
    // Every set must carry flag 1 together with the exact-change flag and arrive while a batch is
    // open; setCount counts the writes that got through.
    void setParameterValue(int index, float value, int flags) override {
        EXPECT_EQ(flags, 1 | AbstractPluginParameter::kExactChangeFlag)
            << "a restore comes from the shell and is taken exactly";
        EXPECT_GT(batchDepth, 0) << "a value was set outside the batch";
        values.at(static_cast<std::size_t>(index)) = value;
        ++setCount;
    }
    void beginParameterBatch() override {
        ++batchDepth;
        trace += "begin ";
    }
    void endParameterBatch() override {
        --batchDepth;
        trace += "end ";
    }
    // Replacement must be reported only after the batch has closed again.
    void parametersReplaced() override {
        EXPECT_EQ(batchDepth, 0) << "parameters reported replaced inside the batch";
        trace += "replaced ";
    }

    std::map<std::string, std::string>& settingsMap() override { return settings; }
    int perTrackIndex() const override { return trackIndex; }
    void setPerTrackIndex(int index) override { trackIndex = index; }
    void settingsChanged() override { ++settingsChangedCount; }

    std::vector<float> defaults;
    std::vector<float> values;
    int setCount = 0;
    int batchDepth = 0;
    std::string trace;

    std::map<std::string, std::string> settings;
    int trackIndex = -1;
    int settingsChangedCount = 0;
};
