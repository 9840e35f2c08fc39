// Display data as the processor sends it, made up by a test: the tempo, the transport history, then per
// target its modulation offset, per source its value and two details.
#pragma once

#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "product/LumenorParameters.h"
#include "product/LumenorPlugin.h"

#include <array>
#include <cstdint>
#include <vector>

struct DisplayDataFeed {
    std::array<float, LumenorParameters::kTargetCount> offsets{};
    std::array<float, LumenorParameters::kSourceCount> values{};
    std::array<float, LumenorParameters::kSourceCount * 2> details{};

    void sendTo(LumenorPlugin& model) const {
        std::vector<std::uint8_t> bytes;
        BinaryMemoryWriter writer(bytes);
        writer.writeFloat(120.0f);
        for (int i = 0; i < 4; ++i)
            writer.writeInt64(0);
        for (float v : offsets)
            writer.writeFloat(v);
        for (float v : values)
            writer.writeFloat(v);
        for (float v : details)
            writer.writeFloat(v);
        BinaryMemoryReader reader(bytes);
        model.receiveDisplayData(reader);
    }
};
