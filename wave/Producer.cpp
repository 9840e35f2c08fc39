// Producer: registration with the environment's lists and the default operations.
#include "wave/Producer.h"

namespace wave {

Producer::Producer(Environment& owner, OwnBlock block)
    : environment(&owner),
      ownBlock(block == OwnBlock::Create ? std::make_unique<BasicBlock<float>>(owner) : nullptr),
      // One frame behind, so the first pull computes whenever the producer was created.
      lastFrame(static_cast<int>(static_cast<unsigned>(owner.frameCounter) - 1u)),
      currentBlock(&owner.zeroBlock) {
    owner.registerProducer(this);
}

Producer::~Producer() {
    // While the environment shuts down, its lists are left alone, so producers can be destroyed in
    // any order.
    if (environment->shuttingDown) return;
    environment->unregisterProducer(this);
    // Only a producer that is both registered and active sits in the run list.
    if (registered && active) environment->removeProducer(this);
    if (stateful) environment->removeStatefulProducer(this);
}

float Producer::currentValue() {
    // The current block's first sample, or 0 when there is no block or it is empty.
    if (currentBlock == nullptr || currentBlock->count <= 0) return 0.0f;
    return currentBlock->data[0];
}

bool Producer::isIdle() {
    return true;
}

void Producer::setActive(bool on) {
    if ((active != 0) == on) return;
    active = on ? 1 : 0;
    // Until setOrder has registered the producer, activation only sets the flag and nothing enters
    // the run list.
    if (registered) {
        if (on)
            environment->addProducer(this, order);
        else
            environment->removeProducer(this);
    }
    // A stateful producer starts fresh each time it is switched on.
    if (on && stateful) reset();
}

void Producer::pull(BasicBlock<float>* block, int count, int mode) {
    produce(block, count, mode);
}

void Producer::reset() {}

void Producer::sampleRateReset() {
    reset();
}

void Producer::setOrder(int newOrder) {
    order = newOrder;
    // While active, the producer moves to its new place in the run list; while inactive, the order
    // is only recorded for the next activation.
    if (active) {
        if (registered) environment->removeProducer(this);
        environment->addProducer(this, newOrder);
    }
    registered = 1;
}

void Producer::setStateful(bool on) {
    if ((stateful != 0) == on) return;
    stateful = on ? 1 : 0;
    if (on)
        environment->addStatefulProducer(this);
    else
        environment->removeStatefulProducer(this);
}

} // namespace wave
