// A small plug-in stand-in for the preset tests: a root owner with a few continuous parameters, its
// preset collection, the fake instance the loaders talk to, and builders of stored presets.
#pragma once

#include "parameters/FloatPluginParameter.h"
#include "persistence/BinaryDataWriter.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "tests/parameters/ParameterTestSupport.h"
#include "tests/persistence/FakePresetInstance.h"
#include "tests/persistence/StreamBytes.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace preset_test {

// "Param 0" … "Param n-1" over [-10, 10] with default 0.25 · (index mod 40); "Param 1" is also known as "Old
// One".
class PresetRig {
public:
    explicit PresetRig(int count = 4) : instance(count) {
        for (int i = 0; i < count; ++i) {
            auto parameter = std::make_unique<FloatPluginParameter>(&root, "Param " + std::to_string(i));
            parameter->setRange(-10.0f, 10.0f, 0.25f * static_cast<float>(i % 40));
            if (i == 1) parameter->addAlias("Old One");
            parameters.push_back(std::move(parameter));
        }
    }

    PresetParameterCollection& collection() { return root.collection; }
    std::vector<float> values() const { return root.collection.values(); }
    void setValues(const std::vector<float>& values) { root.collection.setValues(values); }

    parameter_test::TestParameterRoot root;
    std::vector<std::unique_ptr<FloatPluginParameter>> parameters;
    FakePresetInstance instance;
};

// A binary preset: signature bytes as given (not padded), version, count, values, then `tail`.
inline Bytes presetBytes(std::string_view signature, std::int32_t version, const std::vector<float>& values,
                         const Bytes& tail = {}) {
    return writtenBytes([&](BinaryDataWriter& writer) {
        writer.writeBytes(signature.data(), signature.size());
        writer.writeInt32(version);
        writer.writeInt32(static_cast<std::int32_t>(values.size()));
        for (const float value : values)
            writer.writeFloat(value);
        writer.writeBytes(tail.data(), tail.size());
    });
}

// A custom settings block with the pairs in the given order.
inline Bytes settingsBlockBytes(const std::vector<std::pair<std::string, std::string>>& pairs) {
    return writtenBytes([&](BinaryDataWriter& writer) {
        writer.writeChunkHeader("CuSV", 1);
        writer.writeInt32(static_cast<std::int32_t>(pairs.size()));
        for (const auto& [key, value] : pairs) {
            writer.writeString(key);
            writer.writeString(value);
        }
    });
}

} // namespace preset_test
