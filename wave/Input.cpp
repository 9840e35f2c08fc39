// Input: copying the bound samples into the block.
#include "wave/Input.h"

#include <algorithm>
#include <cstring>

namespace wave {

Input::Input(Environment& owner) : Producer(owner) {
    mayRest = 1; // the samples are the caller's; nothing here keeps time
}

void Input::produce(BasicBlock<float>* block, int count, int) {
    const int wanted = std::clamp(count, 0, block->count);
    const int available = std::min(wanted, remaining);
    if (available > 0) std::memcpy(block->data, source, static_cast<std::size_t>(available) * sizeof(float));
    std::fill(block->data + available, block->data + wanted, 0.0f);
    block->flags = 0;
    skip(available);
}

void Input::skip(int count) {
    const int skipped = std::clamp(count, 0, remaining);
    if (skipped > 0) source += skipped;
    remaining -= skipped;
}

} // namespace wave
