// The MIDI controller map file ("QVCM": a version and one target per controller) in the product data folder.
// Checked beyond memory safety: a map with another tag changes nothing, and what was read, written and read
// into another map gives the same targets.
#include "fuzz/FuzzSupport.h"
#include "midi/ControllerMapping.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"

#include <vector>

namespace {

bool sameTargets(const ControllerMapping& a, const ControllerMapping& b) {
    for (int controller = 0; controller < ControllerMapping::kControllerCount; ++controller)
        if (a.controllerTarget(controller) != b.controllerTarget(controller)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ControllerMapping map;
    BinaryMemoryReader reader(FuzzBytes(data, size));
    const bool complete = map.read(reader);
    const bool tagged = size >= 4 && asText(FuzzBytes(data, 4)) == ControllerMapping::kTag;
    if (!tagged)
        fuzzRequire(!complete && sameTargets(map, ControllerMapping()), "a foreign map changed the map");

    std::vector<std::uint8_t> written;
    BinaryMemoryWriter writer(written);
    fuzzRequire(map.write(writer), "the map could not be written");
    ControllerMapping again;
    BinaryMemoryReader writtenReader(written);
    fuzzRequire(again.read(writtenReader) && sameTargets(map, again), "a written map reads back differently");
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    ControllerMapping map;
    map.bind(1, 8);
    map.bind(7, 0);
    map.bind(74, -1030);
    map.bind(127, 708);
    std::vector<std::uint8_t> bytes;
    BinaryMemoryWriter writer(bytes);
    map.write(writer);
    seeds.add("map.qvm", bytes);
}
