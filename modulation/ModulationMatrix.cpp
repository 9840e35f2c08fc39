// ModulationMatrix: targets, source registration, connection states with the loop test, level scaling.
#include "modulation/ModulationMatrix.h"

#include "modulation/ModulationLoopTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Base buses are not clamped by their own range: a target's range limits only modulated output.
constexpr float unbounded = 1e30f;

} // namespace

// A zero in depthByKind counts as no depth given for that kind, so defaultDepth applies; a
// per-kind depth of exactly 0 cannot be expressed here.
float ModulationMatrix::TargetScaling::depth(SourceKind kind) const {
    const float d = depthByKind[static_cast<std::size_t>(kind)];
    return d != 0.0f ? d : defaultDepth;
}

ModulationMatrix::ModulationMatrix(wave::Environment& environment, Description description)
    : environment_(&environment), description_(std::move(description)),
      targets_(static_cast<std::size_t>(description_.targetCount())),
      connections_(static_cast<std::size_t>(description_.slotCount)),
      lastValues_(static_cast<std::size_t>(description_.targetCount())) {
    // The channel count is raised to at least 1 and written back, so the producer table and every
    // channel check use the corrected value.
    const int channels = std::max(description_.channelCount, 1);
    description_.channelCount = channels;
    // Every slot needs its level target behind the parameter targets.
    const int slots = std::clamp(
        std::min(description_.slotCount, targetCount() - description_.parameterTargetCount), 0, maximumSlots);
    // Each slot needs a level target at parameterTargetCount + slot: with 30 targets, 20 of them
    // parameter targets, and 24 described slots, only 10 slots are kept.
    connections_.resize(static_cast<std::size_t>(slots));
    for (int t = 0; t < targetCount(); ++t) {
        Target& target = targets_[static_cast<std::size_t>(t)];
        target.index = t;
        target.scaling = description_.targets[static_cast<std::size_t>(t)];
        // Each target starts with its described range, which only modulated output is clamped to;
        // the bus step scale is the range width.
        target.minimum = target.scaling.minimum;
        target.maximum = target.scaling.maximum;
        // Reserving room for every slot lets attach append to this list without reallocating.
        target.connections.reserve(connections_.size());
        target.bus = std::make_unique<FloatParameter>(environment, 0.0f);
        target.bus->setRange(-unbounded, unbounded, target.maximum - target.minimum);
        target.forwarder = std::make_unique<FloatParameterForwarder>(environment, *target.bus);
        target.producer = std::make_unique<GlobalModulationProducer>(*this, t);
    }
    for (int s = 0; s < slotCount(); ++s) {
        Connection& c = connections_[static_cast<std::size_t>(s)];
        c.slot = s;
        c.levelTarget = levelTarget(s);
    }
    const std::size_t sources = description_.sources.size();
    kinds_.resize(sources);
    for (std::size_t s = 0; s < sources; ++s)
        kinds_[s] = description_.sources[s].kind;
    // Producers are kept as one row of channelCount entries per source; global_ marks sources
    // registered on channel 0.
    sources_.assign(sources * static_cast<std::size_t>(channels), nullptr);
    global_.assign(sources, 0);
    // The loop-test scratch is sized for all targets up front; each target is added to pending at
    // most once, so later tests never grow either vector.
    visited_.assign(targets_.size(), 0);
    pending_.reserve(targets_.size());
}

ModulationMatrix::~ModulationMatrix() = default;

// Registering on channel 0 writes the producer into every channel of the source and marks it
// global; any other channel replaces only its own entry and clears the mark. With 4 channels,
// source 2 fills entries 8..11, so a later channel-0 registration overwrites earlier per-channel
// ones.
void ModulationMatrix::registerSource(int source, wave::Producer* producer, int channel) {
    if (source < 0 || source >= sourceCount() || channel < 0 || channel >= description_.channelCount) return;
    const auto first = static_cast<std::size_t>(source * description_.channelCount);
    if (channel == 0) {
        for (int c = 0; c < description_.channelCount; ++c)
            sources_[first + static_cast<std::size_t>(c)] = producer;
        global_[static_cast<std::size_t>(source)] = 1;
    } else {
        sources_[first + static_cast<std::size_t>(channel)] = producer;
        global_[static_cast<std::size_t>(source)] = 0;
    }
    reevaluate();
}

wave::Producer* ModulationMatrix::sourceProducer(int source, int channel) const {
    if (source < 0 || source >= sourceCount() || channel < 0 || channel >= description_.channelCount)
        return nullptr;
    return sources_[static_cast<std::size_t>(source * description_.channelCount + channel)];
}

bool ModulationMatrix::isGlobalSource(int source) const {
    return source >= 0 && source < sourceCount() && global_[static_cast<std::size_t>(source)] != 0;
}

// An unchanged kind returns before reevaluating, as depths depend on the kind.
void ModulationMatrix::setSourceKind(int source, SourceKind kind) {
    if (source < 0 || source >= sourceCount() || kinds_[static_cast<std::size_t>(source)] == kind) return;
    kinds_[static_cast<std::size_t>(source)] = kind;
    reevaluate();
}

// A source outside the table reports XYController.
ModulationMatrix::SourceKind ModulationMatrix::sourceKind(int source) const {
    return source >= 0 && source < sourceCount() ? kinds_[static_cast<std::size_t>(source)]
                                                 : SourceKind::XYController;
}

float ModulationMatrix::depth(int target, SourceKind kind) const {
    return validTarget(target) ? targets_[static_cast<std::size_t>(target)].scaling.depth(kind) : 0.0f;
}

wave::Producer* ModulationMatrix::targetProducer(int target) {
    return validTarget(target) ? targets_[static_cast<std::size_t>(target)].producer.get() : nullptr;
}

// The input follows the target's producer and, while no global link feeds the target, is shortcut
// straight to the base bus; refreshLinks keeps that shortcut current for each input still
// connected to the producer.
void ModulationMatrix::connectInput(int target, FloatParameter& input) {
    if (!validTarget(target)) return;
    Target& t = targets_[static_cast<std::size_t>(target)];
    input.connect(t.producer.get());
    input.shortcut(t.producer->links_.empty() ? t.bus.get() : nullptr);
    t.inputs.push_back(&input);
}

float ModulationMatrix::targetValue(int target) const {
    return validTarget(target) ? lastValues_[static_cast<std::size_t>(target)].load(std::memory_order_relaxed)
                               : 0.0f;
}

// NaN is rejected; the unit value is kept and the bus receives unit × scale, so for a slot level
// with depth 0.8 a unit value of 0.5 puts 0.4 on the bus.
void ModulationMatrix::setBaseValue(int target, float unitValue) {
    if (!validTarget(target) || std::isnan(unitValue)) return;
    Target& t = targets_[static_cast<std::size_t>(target)];
    t.baseUnitValue = unitValue;
    t.bus->setValue(unitValue * t.scale);
    if (t.secondary != nullptr) t.secondary->baseValueChanged();
}

// An out-of-range source becomes -1 (none); the NaN depth never compares equal, so the next depth
// pass reapplies the level scaling.
void ModulationMatrix::setSlotSource(int slot, int source) {
    if (slot < 0 || slot >= slotCount()) return;
    connections_[static_cast<std::size_t>(slot)].source = source >= 0 && source < sourceCount() ? source : -1;
    connections_[static_cast<std::size_t>(slot)].depth = std::numeric_limits<float>::quiet_NaN(); // rescale
    reevaluate();
}

void ModulationMatrix::setSlotTarget(int slot, int target) {
    if (slot < 0 || slot >= slotCount()) return;
    Connection& c = connections_[static_cast<std::size_t>(slot)];
    // attach moves the slot from its old target's connection list to the new one before the states
    // are recomputed.
    attach(c, validTarget(target) ? target : -1);
    c.depth = std::numeric_limits<float>::quiet_NaN();
    reevaluate();
}

void ModulationMatrix::setSlotBypassed(int slot, bool bypassed) {
    if (slot < 0 || slot >= slotCount()) return;
    connections_[static_cast<std::size_t>(slot)].bypassed = bypassed;
    connections_[static_cast<std::size_t>(slot)].depth = std::numeric_limits<float>::quiet_NaN();
    reevaluate();
}

void ModulationMatrix::setSlotInverted(int slot, bool inverted) {
    if (slot < 0 || slot >= slotCount()) return;
    connections_[static_cast<std::size_t>(slot)].inverted = inverted;
    connections_[static_cast<std::size_t>(slot)].depth = std::numeric_limits<float>::quiet_NaN();
    reevaluate();
}

// An unchanged target returns early, so a slot appears at most once in a target's list; otherwise
// it leaves the old list and is appended to the new one.
void ModulationMatrix::attach(Connection& connection, int target) {
    if (connection.target == target) return;
    if (validTarget(connection.target)) {
        std::vector<int>& list = targets_[static_cast<std::size_t>(connection.target)].connections;
        const auto found = std::find(list.begin(), list.end(), connection.slot);
        if (found != list.end()) list.erase(found);
    }
    connection.target = target;
    if (validTarget(target))
        targets_[static_cast<std::size_t>(target)].connections.push_back(connection.slot);
}

// The shared loop test reads the matrix's own connection state and reuses the member scratch
// vectors.
bool ModulationMatrix::passesLoopTest(const Connection& c) {
    return modulationloop::passes(
        description_, slotCount(), c.slot,
        [this](int k) {
            const Connection& other = connections_[static_cast<std::size_t>(k)];
            return std::pair<int, int>(other.source, other.target);
        },
        visited_, pending_);
}

// Only the outermost endUpdate runs a deferred reevaluation; one without a matching begin leaves
// the depth at 0 and does nothing.
void ModulationMatrix::endUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0 && reevaluationPending_) reevaluateNow();
}

// Inside an update a change only marks reevaluation pending, so a batch of slot edits costs one
// recomputation.
void ModulationMatrix::reevaluate() {
    if (updateDepth_ > 0)
        reevaluationPending_ = true;
    else
        reevaluateNow();
}

void ModulationMatrix::reevaluateNow() {
    reevaluationPending_ = false;
    // Any slot change can make other connections valid or invalid (the loop test looks through every
    // connection), so every state is recomputed; 24 slots make this cheap.
    for (Connection& c : connections_) {
        // A connection is live only with a source, a valid target, no bypass and a passed loop
        // test; it is Global when its source is global and its level target has no per-channel
        // connections, otherwise PerChannel.
        const bool valid = c.source >= 0 && validTarget(c.target) && !c.bypassed && passesLoopTest(c);
        int state = Inactive;
        if (valid) {
            const Target& level = targets_[static_cast<std::size_t>(c.levelTarget)];
            state = isGlobalSource(c.source) && level.noPerChannelConnections ? Global : PerChannel;
        }
        // A connection coming back to life takes its level scaling afresh.
        if (c.state == Inactive && state != Inactive) c.depth = std::numeric_limits<float>::quiet_NaN();
        c.state = state;
    }
    // Each target records whether any per-channel connection feeds it; this decides global states
    // and whether its producer clamps.
    for (Target& t : targets_) {
        t.noPerChannelConnections = std::none_of(t.connections.begin(), t.connections.end(), [&](int slot) {
            return connections_[static_cast<std::size_t>(slot)].state == PerChannel;
        });
    }
    // Depths depend on the scale of the target, which for a slot level is the depth of that slot: settle
    // them in passes (connections cannot form loops, so this ends).
    for (int pass = 0; pass <= slotCount(); ++pass) {
        bool changed = false;
        for (Connection& c : connections_) {
            if (c.state == Inactive) continue;
            const Target& t = targets_[static_cast<std::size_t>(c.target)];
            // Depth is the target's depth for the source's kind times the target's scale: kind
            // depth 0.5 on a target with scale 2 gives 1.0, or -1.0 inverted. The negated
            // comparison also treats a NaN depth as changed.
            float d = t.scaling.depth(kinds_[static_cast<std::size_t>(c.source)]) * t.scale;
            if (c.inverted) d = -d;
            if (!(d == c.depth)) {
                applyDepth(c, d);
                changed = true;
            }
        }
        // A pass that changes nothing ends the settling; at most slotCount() + 1 passes run.
        if (!changed) break;
    }
    refreshLinks();
}

// The slot's level target takes the depth as its scale and a range between 0 and the depth, so
// depth -0.6 gives minimum -0.6, maximum 0, and a unit level of 1 puts -0.6 on its bus.
void ModulationMatrix::applyDepth(Connection& c, float d) {
    c.depth = d;
    Target& level = targets_[static_cast<std::size_t>(c.levelTarget)];
    level.scale = d;
    level.minimum = std::min(0.0f, d);
    level.maximum = std::max(0.0f, d);
    level.bus->setRange(-unbounded, unbounded, std::fabs(d));
    // The level takes the new depth at once: a glide would sweep the modulation through the old one.
    level.bus->setValue(level.baseUnitValue * d, 0.0f);
}

ModulationMatrix::GlobalModulationProducer::GlobalModulationProducer(ModulationMatrix& matrix, int target)
    : wave::Source(matrix.environment()), matrix_(matrix), target_(target), published_(0.0f) {
    // Room for one link per slot lets refreshLinks rebuild the list without allocating.
    links_.reserve(static_cast<std::size_t>(matrix.slotCount()));
    mayRest = 1;
}

// Each target's links are rebuilt from its Global connections whose source has a channel-0
// producer, pairing the level target's producer with that source; per-channel connections add no
// link here.
void ModulationMatrix::refreshLinks() {
    for (Target& t : targets_) {
        std::vector<GlobalModulationProducer::Link>& links = t.producer->links_;
        links.clear();
        for (int slot : t.connections) {
            const Connection& c = connections_[static_cast<std::size_t>(slot)];
            if (c.state != Global) continue;
            wave::Producer* source = sourceProducer(c.source, 0);
            if (source == nullptr) continue;
            links.push_back({targets_[static_cast<std::size_t>(c.levelTarget)].producer.get(), source});
        }
        // With no links, inputs still connected to this producer read the bus directly; otherwise
        // their shortcut is cleared so they pull the modulated block.
        FloatParameter* shortcut = links.empty() ? t.bus.get() : nullptr;
        for (FloatParameter* input : t.inputs)
            if (input->connection() == t.producer.get()) input->shortcut(shortcut);
    }
}

// The count is limited to the block's capacity before the base bus is rendered.
void ModulationMatrix::GlobalModulationProducer::produce(wave::BasicBlock<float>* block, int count, int) {
    count = std::min(count, block->count);
    FloatParameter& bus = *matrix_.targets_[static_cast<std::size_t>(target_)].bus;
    const wave::BasicBlock<float>* base = bus.render(count);
    if (!links_.empty()) {
        produceModulated(block, base, count);
        return;
    }
    // Unmodulated: the base value's own block, which for a value that holds still is ready already.
    currentBlock = base;
    // The environment is told of movement only while the base varies or ramps; the last sample, or
    // the constant, is published.
    if (!base->isConstant() || bus.isRamping()) environment->noteRestless();
    if (count > 0) publish(base->data[base->isConstant() ? 0 : count - 1]);
}

void ModulationMatrix::GlobalModulationProducer::produceModulated(wave::BasicBlock<float>* block,
                                                                  const wave::BasicBlock<float>* base, int count) {
    // Modulated output always reports itself restless, whatever the blocks turn out to be.
    environment->noteRestless();
    const Target& t = matrix_.targets_[static_cast<std::size_t>(target_)];
    // Gather the connections' blocks first: whether the result is constant decides how much to compute.
    const wave::BasicBlock<float>* levels[maximumSlots];
    const wave::BasicBlock<float>* signals[maximumSlots];
    const int used = static_cast<int>(links_.size());
    bool constant = base->isConstant();
    // Each link's level and signal blocks are pulled; the result is constant only if the base and
    // every pulled block are constant.
    for (int k = 0; k < used; ++k) {
        levels[k] = wave::pullBlock(*links_[static_cast<std::size_t>(k)].level, count);
        signals[k] = wave::pullBlock(*links_[static_cast<std::size_t>(k)].source, count);
        constant = constant && levels[k]->isConstant() && signals[k]->isConstant();
    }
    const float lo = t.minimum, hi = t.maximum;
    // Clamping to the target's range applies only when no per-channel connection feeds the target.
    const bool clamps = t.noPerChannelConnections;
    float* y = block->data;
    // An empty request returns a constant block without writing or publishing a sample.
    if (count <= 0) {
        block->flags = wave::BasicBlock<float>::Constant;
        return;
    }
    // One sample suffices: base 0.2 plus level 0.5 × signal 0.6 gives 0.5, which a range of 0..0.4
    // clamps to 0.4.
    if (constant) {
        float v = base->data[0];
        for (int k = 0; k < used; ++k)
            v += levels[k]->data[0] * signals[k]->data[0];
        // A NaN from a misbehaving source lands on the low end rather than reaching the DSP.
        if (clamps) v = v > lo ? (v < hi ? v : hi) : lo;
        y[0] = v;
        block->flags = wave::BasicBlock<float>::Constant;
        publish(v);
        return;
    }
    const int n = count;
    const float* b = base->data;
    // The output starts as the base value, filled from one sample when the base is constant.
    if (base->isConstant())
        std::fill(y, y + n, b[0]);
    else
        std::copy_n(b, n, y);
    for (int k = 0; k < used; ++k) {
        const float* g = levels[k]->data;
        const float* x = signals[k]->data;
        const bool gc = levels[k]->isConstant(), xc = signals[k]->isConstant();
        // Four loop forms read constant blocks only at index 0, since a constant block may hold
        // just its first sample.
        if (gc && xc) {
            const float v = g[0] * x[0];
            for (int i = 0; i < n; ++i)
                y[i] += v;
        } else if (gc) {
            const float v = g[0];
            for (int i = 0; i < n; ++i)
                y[i] += v * x[i];
        } else if (xc) {
            const float v = x[0];
            for (int i = 0; i < n; ++i)
                y[i] += g[i] * v;
        } else {
            for (int i = 0; i < n; ++i)
                y[i] += g[i] * x[i];
        }
    }
    // Each sample is clamped the same way as the constant case, with NaN going to the low end.
    if (clamps)
        for (int i = 0; i < n; ++i)
            y[i] = y[i] > lo ? (y[i] < hi ? y[i] : hi) : lo;
    // Flags 0 marks the block as varying; its last sample is published as the target's value.
    block->flags = 0;
    publish(y[n - 1]);
}
