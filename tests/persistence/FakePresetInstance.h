// A stand-in for the plug-in model behind the preset loaders: a settings map, the current preset's name and
// modified flag, batch bookkeeping, and a trace of the notifications the loaders send.
#pragma once

#include "persistence/CustomSettingsBlock.h"
#include "persistence/ICustomSettingsTarget.h"
#include "persistence/IPresetInstance.h"

#include <functional>
#include <map>
#include <string>

class FakePresetInstance : public IPresetInstance, public ICustomSettingsTarget {
public:
    explicit FakePresetInstance(int parameters = 0, std::string code = "QL2m")
        : parameters_(parameters), code_(std::move(code)) {}

    std::string pluginCode() const override { return code_; }
    int parameterCount() const override { return parameters_; }
    void beginParameterBatch() override {
        ++batchDepth;
        ++batchesOpened;
        if (onBegin) onBegin();
    }
    void endParameterBatch() override {
        --batchDepth;
        if (onEnd) onEnd();
    }

    std::map<std::string, std::string>& settingsMap() override { return settings; }
    void settingsChanged() override { ++settingsChangedCount; }
    bool readSettingsBlock(BinaryDataReader& reader) override {
        ++settingsBlockReads;
        return readCustomSettingsBlock(*this, reader);
    }
    int perTrackIndex() const override { return trackIndex; }
    void setPerTrackIndex(int index) override { trackIndex = index; }

    std::string currentPresetName() const override { return presetName; }
    bool presetModified() const override { return modified; }
    void textPresetNamed(const std::string& name, bool isModified) override {
        presetName = name;
        modified = isModified;
        ++namedCount;
    }

    // Batches open and close the real model's batch when the fake stands for one.
    std::function<void()> onBegin;
    std::function<void()> onEnd;

    std::map<std::string, std::string> settings;
    int trackIndex = -1;
    int settingsChangedCount = 0;
    int settingsBlockReads = 0;
    int batchDepth = 0;
    int batchesOpened = 0;
    std::string presetName;
    bool modified = false;
    int namedCount = 0;

private:
    int parameters_;
    std::string code_;
};
