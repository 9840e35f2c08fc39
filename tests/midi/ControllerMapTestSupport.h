// Helpers of the controller map tests: the stored form built byte by byte, independently of the writer,
// and a counter of the map's change notifications.
#pragma once

#include "midi/ControllerMapping.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/StreamBytes.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace controller_map_test {

constexpr int kEntryBytes = 4;
constexpr std::size_t kFileBytes = 8 + 128 * kEntryBytes;

inline void appendInt32(Bytes& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// The stored form of a map holding `bound` (controller -> target), every other controller unbound.
inline Bytes mapBytes(const std::map<int, std::int32_t>& bound, std::int32_t version = 1,
                      std::string_view tag = "QVCM") {
    Bytes bytes(tag.begin(), tag.end());
    appendInt32(bytes, version);
    for (int controller = 0; controller < 128; ++controller) {
        const auto found = bound.find(controller);
        appendInt32(bytes, found == bound.end() ? -1 : found->second);
    }
    return bytes;
}

// Every entry of `map`, as a table of the bound ones.
inline std::map<int, std::int32_t> boundEntries(const ControllerMapping& map) {
    std::map<int, std::int32_t> bound;
    for (int controller = 0; controller < 128; ++controller)
        if (map.controllerTarget(controller) != -1) bound[controller] = map.controllerTarget(controller);
    return bound;
}

// Fills `map` from its stored form and starts it unmodified.
inline void loadMap(ControllerMapping& map, const std::map<int, std::int32_t>& bound) {
    const Bytes bytes = mapBytes(bound);
    BinaryMemoryReader reader(bytes);
    map.read(reader);
    map.setModified(false);
}

struct NotificationCounter {
    explicit NotificationCounter(ControllerMapping& map) {
        map.changed.addHandler([this, &map](void* sender) {
            ++count;
            senderWasMap = senderWasMap && sender == &map;
        });
    }
    int count = 0;
    bool senderWasMap = true;
};

} // namespace controller_map_test
