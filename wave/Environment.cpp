// Environment: frames, the run list, rate changes, notifications and the producer registry.
#include "wave/Environment.h"

#include "wave/Producer.h"

#include <algorithm>
#include <cmath>

namespace wave {

namespace {

int nextFrame(int frame) {
    // Wraps after 2^32 frames instead of overflowing; producers only compare frames for equality.
    return static_cast<int>(static_cast<unsigned>(frame) + 1u);
}

} // namespace

Environment::Environment()
    : scratchBlocks{BasicBlock<float>(*this), BasicBlock<float>(*this)}, zeroBlock(*this, 0.0f) {}

Environment::~Environment() {
    // The owned blocks must not call back into a half-destroyed environment.
    shuttingDown = 1;
    for (Environment* child : children)
        child->parent = nullptr;
    if (parent != nullptr) parent->removeChild(*this);
}

void Environment::beginFrame() {
    // Each frame gets a new number, so producers can tell a pull in this frame from one in an
    // earlier frame; children are numbered along with it.
    frameCounter = nextFrame(frameCounter);
    restless = 0;
    for (Environment* child : children)
        child->beginFrame();
}

void Environment::advance(int n, bool skip) {
    if (!skip) {
        // Indexed on purpose: a producer may (de)activate others while running; the list never reallocates.
        for (std::size_t i = 0; i < runList.size(); ++i) {
            Producer* producer = runList[i];
            // Front producers run every frame; the others run only when no pull has computed them
            // yet in this frame, which lastFrame records.
            if (producer->order == Producer::Front || producer->lastFrame != frameCounter) {
                producer->currentBlock = producer->ownBlock.get();
                producer->produce(producer->ownBlock.get(), n,
                                  producer->order == Producer::Front ? Producer::RunFront : Producer::Run);
                producer->lastFrame = frameCounter;
            }
        }
    }
    // Time moves on even when skip leaves the producers unrun.
    currentTime += n;
    for (Environment* child : children) {
        // A child at factor 0.5 that is owed 3 frames gets 1 sample and keeps 0.5; on the next
        // 3-frame block it gets 2, so its clock never drifts.
        const double owed = n * static_cast<double>(child->rateFactor) + child->sampleRemainder;
        const int whole = static_cast<int>(owed);
        child->sampleRemainder = owed - whole;
        child->advance(whole, skip);
    }
}

void Environment::storeSampleRate(float rate) {
    sampleRate = rate;
    for (Environment* child : children)
        child->storeSampleRate(child->rateFactor * rate);
}

void Environment::setSampleRate(float rate) {
    if (!std::isfinite(rate) || rate <= 0.0f)
        return; // a nonsensical rate from a host keeps the last good one
    const float previous = sampleRate;
    storeSampleRate(rate);
    // A change within the tolerance only stores the rate; nothing is reset.
    if (!(std::fabs(rate - previous) > rateTolerance)) return;
    discontinuityTime = currentTime;
    resetTime = currentTime;
    // Here every stateful producer is reset, active or not, while the children go through notify,
    // which resets only their active ones.
    for (Producer* producer : statefulList)
        producer->sampleRateReset();
    for (Environment* child : children)
        child->notify(SampleRateChanged);
    if (sampleRateHandler) sampleRateHandler(*this);
}

void Environment::notify(Notification kind) {
    discontinuityTime = currentTime;
    // ParameterJump moves only the discontinuity time; every other kind also marks a reset.
    if (kind != ParameterJump) resetTime = currentTime;
    if (kind == SampleRateChanged) {
        for (Producer* producer : statefulList)
            if (producer->active) producer->sampleRateReset();
    } else if (kind == Reset || kind == LocalReset) {
        for (Producer* producer : statefulList)
            if (producer->active) producer->reset();
    }
    // LocalReset stops here and leaves the children untouched.
    if (kind == LocalReset) return;
    for (Environment* child : children)
        child->notify(kind);
}

// Any child or stateful producer that is not idle makes the whole tree non-idle; inactive stateful
// producers are asked too.
bool Environment::allIdle() const {
    for (const Environment* child : children)
        if (!child->allIdle()) return false;
    for (Producer* producer : statefulList)
        if (!producer->isIdle()) return false;
    return true;
}

bool Environment::frameRested() const {
    if (restless) return false;
    // A producer that does not take part in resting counts as work as soon as it was computed this
    // frame, shown by lastFrame matching the counter.
    for (const Producer* producer : producers)
        if (!producer->mayRest && producer->lastFrame == frameCounter) return false;
    for (const Environment* child : children)
        if (!child->frameRested()) return false;
    return true;
}

void Environment::shutDown() {
    shuttingDown = 1;
    for (Environment* child : children)
        child->shutDown();
}

void Environment::setDisplayWatched(bool watched) {
    displayWatched = watched ? 1 : 0;
    for (Environment* child : children)
        child->setDisplayWatched(watched);
}

void Environment::addChild(Environment& child, float factor) {
    // A child attached elsewhere is detached first, so it never sits in two parents' lists.
    if (child.parent != nullptr) child.parent->removeChild(child);
    children.push_back(&child);
    child.parent = this;
    child.rateFactor = factor;
    child.setDisplayWatched(displayWatched != 0); // the parent passes on changes only
    // The child's rate follows the parent's at once, scaled by the factor, and its own children
    // follow in turn.
    child.storeSampleRate(factor * sampleRate);
}

void Environment::removeChild(Environment& child) {
    const auto found = std::find(children.begin(), children.end(), &child);
    if (found == children.end()) return;
    children.erase(found);
    child.parent = nullptr;
}

void Environment::addProducer(Producer* producer, int order) {
    // Each new front producer goes to the very start, so the front group runs newest first;
    // AfterFront goes right behind the group, and anything else goes to the end. Adding front A,
    // then front B, then AfterFront C gives B, A, C.
    if (order == Producer::Front) {
        runList.insert(runList.begin(), producer);
        ++frontGroupSize;
    } else if (order == Producer::AfterFront) {
        runList.insert(runList.begin() + frontGroupSize, producer);
    } else {
        runList.push_back(producer);
    }
}

void Environment::removeProducer(Producer* producer) {
    const auto found = std::find(runList.begin(), runList.end(), producer);
    if (found == runList.end()) return;
    // Removing a member of the front group shrinks the group, so later AfterFront insertions still
    // land right behind it.
    if (found - runList.begin() < frontGroupSize) --frontGroupSize;
    runList.erase(found);
}

void Environment::addStatefulProducer(Producer* producer) {
    statefulList.push_back(producer);
}

void Environment::removeStatefulProducer(Producer* producer) {
    const auto found = std::find(statefulList.begin(), statefulList.end(), producer);
    if (found != statefulList.end()) statefulList.erase(found);
}

void Environment::registerProducer(Producer* producer) {
    ++producerCount;
    // The capacity follows the count of producers ever registered, not the live count, so it never
    // shrinks.
    const std::size_t needed = static_cast<std::size_t>(producerCount);
    // Grow geometrically: graphs construct hundreds of producers during setup.
    if (runList.capacity() < needed) runList.reserve(std::max(needed, 2 * runList.capacity()));
    if (statefulList.capacity() < needed) statefulList.reserve(std::max(needed, 2 * statefulList.capacity()));
    producers.push_back(producer);
}

void Environment::unregisterProducer(Producer* producer) {
    // Producers tend to go in the reverse order of their construction.
    for (std::size_t i = producers.size(); i-- > 0;)
        if (producers[i] == producer) {
            producers.erase(producers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

} // namespace wave
