// MidSideConverter: left/right to mid/side and back, as a two-input, two-output graph node. The two
// conversions are exact inverses (side is half the right minus left).
#pragma once

#include "core/property/Property.h"
#include "wave/MultiFilter.h"

// Thread: the conversion is set during setup; processing on the audio thread.
class MidSideConverter : public wave::MultiFilter, public PropertyOwner {
public:
    // Stored as the property's value.
    enum class Conversion : int {
        None = 0,        // the outputs are the input blocks themselves
        ToMidSide = 1,   // mid = (left + right)/2, side = (right − left)/2
        FromMidSide = 2, // left = mid − side, right = mid + side
    };

    Property<Conversion> conversion;

    explicit MidSideConverter(wave::Environment& environment, Conversion initial = Conversion::None);

    void filter(const wave::BasicBlock<float>* const* inputs, wave::BasicBlock<float>* const* outputs,
                int count, int mode) override;
    void propertyChanged(const AbstractProperty*, std::intptr_t, std::intptr_t) override {}
};
