// MidSideConverter: the two conversions.
#include "dsp/MidSideConverter.h"

#include <algorithm>

MidSideConverter::MidSideConverter(wave::Environment& owner, Conversion initial)
    : wave::MultiFilter(owner), conversion(this, initial) {}

void MidSideConverter::filter(const wave::BasicBlock<float>* const* in, wave::BasicBlock<float>* const* out,
                              int count, int) {
    const Conversion c = conversion.value();
    if (c == Conversion::None) {
        // With no conversion, the input blocks themselves become the outputs, and the output
        // blocks are left unwritten.
        currentBlocks[0] = in[0];
        currentBlocks[1] = in[1];
        return;
    }
    count = std::min(count, out[0]->count);
    const float* a = in[0]->data;
    const float* b = in[1]->data;
    // A stride of 0 reads a constant block at sample 0 for every i.
    const int as = in[0]->isConstant() ? 0 : 1;
    const int bs = in[1]->isConstant() ? 0 : 1;
    float* first = out[0]->data;
    float* second = out[1]->data;
    if (c == Conversion::ToMidSide) {
        for (int i = 0; i < count; ++i) {
            const float left = a[i * as], right = b[i * bs];
            // Example: left 1 and right 0.5 give mid 0.75 and side −0.25. Converting back gives
            // 0.75 − (−0.25) = 1 and 0.75 + (−0.25) = 0.5.
            first[i] = (left + right) * 0.5f;
            second[i] = (right - left) * 0.5f;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const float mid = a[i * as], side = b[i * bs];
            first[i] = mid - side;
            second[i] = mid + side;
        }
    }
    // The outputs are constant only when both inputs are; each output was still written for every
    // sample.
    const int flags = as == 0 && bs == 0 ? wave::BasicBlock<float>::Constant : 0;
    out[0]->flags = flags;
    out[1]->flags = flags;
}
