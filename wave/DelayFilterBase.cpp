// DelayFilterBase: construction (the write with its contiguity check is inline).
#include "wave/DelayFilterBase.h"

namespace wave {

DelayFilterBase::DelayFilterBase(Environment& owner, int maximumDelay, Producer* source)
    : FilterBase(owner, source), delay(owner, maximumDelay) {}

} // namespace wave
