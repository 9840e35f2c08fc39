// The filter characteristic format "QVil" (clip curve, cut-off span, and the level, cubic and resonance
// tables over peak and cut-off), shipped inside the plug-in and read when the first processor starts.
// Checked beyond memory safety and UBSan's float-to-integer checks: whatever was read, a filter on the
// style looks up characteristics and computes its coefficients across and beyond the tables' span, with a
// clip level of at least 0.1.
#include "dsp/DesignFilter.h"
#include "fuzz/FuzzSupport.h"
#include "persistence/BinaryMemoryReader.h"
#include "tools/filtertables/FilterTableDesign.h"
#include "wave/Environment.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DesignFilter::Style style({}, 1.0f);
    BinaryMemoryReader reader(FuzzBytes(data, size));
    style.load(reader);

    wave::Environment environment;
    DesignFilter filter(environment, &style);
    filter.prepare();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float frequency :
         {-infinity, -1.0f, 2.2666f, 5.0f, 9.7f, 14.0f, 16.2064f, 30.0f, infinity, nan}) {
        for (const float peak : {-1.0f, 0.0f, 0.35f, 0.5f, 0.99f, 1.0f, 2.0f, nan}) {
            const StateVariableFilter::Characteristic c = filter.lookupCharacteristic(frequency, peak);
            fuzzRequire(c.clipLevel >= 0.1f, "a clip level below 0.1");
            filter.computeCoefficients(0, 0, frequency, peak, 1.0f);
        }
    }
    for (const float v : {-infinity, -50.0f, -1.0f, 0.0f, 0.5f, 40.0f, 50.0f, infinity})
        style.clipTable().lookup(v);
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    for (int index = 0; index < filtertables::kCharacteristicCount; ++index) {
        const filtertables::CharacteristicFile file = filtertables::characteristicFile(index);
        seeds.add(file.fileName, file.bytes);
    }
}
