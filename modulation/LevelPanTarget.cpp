// LevelPanTarget: the two laws, the smoothed base path and the per-channel rendering.
#include "modulation/LevelPanTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// A constant pan whose magnitude is at or below this counts as centred. Under both laws, a centred
// pan gives each side the level unchanged.
constexpr float centre = 1.1920929e-7f;

} // namespace

// Both smoothed sides take the level target's scaling, with the step scale of its full span. The
// object registers itself as the secondary of both targets, then derives its first values; these
// jump, since nothing has rendered yet.
LevelPanTarget::LevelPanTarget(ModulationMatrix& matrix, int levelTarget, int panTarget, Mode mode)
    : matrix_(matrix), level_(levelTarget), pan_(panTarget), mode_(mode), left_(matrix.environment(), 0.0f),
      right_(matrix.environment(), 0.0f), voices_(*this) {
    const ModulationMatrix::Target& level = matrix.target(levelTarget);
    // A gain panned fully to one side must reach silence on the other, as it does when modulated.
    const float low = mode == Mode::Gain ? std::min(0.0f, level.scaling.minimum) : level.scaling.minimum;
    for (FloatParameter* side : {&left_, &right_})
        side->setRange(low, level.scaling.maximum, level.scaling.maximum - level.scaling.minimum);
    matrix.target(levelTarget).secondary = this;
    matrix.target(panTarget).secondary = this;
    baseValueChanged();
}

// A pointer is only cleared while it still points here, so another secondary that replaced this
// one stays registered.
LevelPanTarget::~LevelPanTarget() {
    if (matrix_.target(level_).secondary == this) matrix_.target(level_).secondary = nullptr;
    if (matrix_.target(pan_).secondary == this) matrix_.target(pan_).secondary = nullptr;
}

// Gain with level 0.8 and pan 0.5 gives left 0.4 and right 0.8. Additive with level 3 and pan 1
// gives left 4 and right 2.
void LevelPanTarget::apply(float level, float pan, float& left, float& right) const {
    if (mode_ == Mode::Additive) {
        left = level + pan;
        right = level - pan;
    } else {
        left = level * (1.0f - std::max(pan, 0.0f));
        right = level * (1.0f + std::min(pan, 0.0f));
    }
}

// The law is applied to the scaled base values, and each side glides to its result with the
// automatic smoothing time.
void LevelPanTarget::baseValueChanged() {
    const ModulationMatrix::Target& level = matrix_.target(level_);
    const ModulationMatrix::Target& pan = matrix_.target(pan_);
    float left, right;
    apply(level.baseUnitValue * level.scale, pan.baseUnitValue * pan.scale, left, right);
    left_.setValue(left);
    right_.setValue(right);
}

// Either target counts as modulated while any of its connection slots is in a state other than
// Inactive.
bool LevelPanTarget::modulated() const {
    for (int t : {level_, pan_})
        for (int slot : matrix_.target(t).connections)
            if (matrix_.connection(slot).state != ModulationMatrix::Inactive) return true;
    return false;
}

LevelPanTarget::VoiceController::VoiceController(LevelPanTarget& owner)
    : wave::MultiProducer(owner.matrix_.environment(), channels), owner_(owner) {
    for (auto& output : outputs)
        output->mayRest = 1;
}

void LevelPanTarget::VoiceController::process(wave::BasicBlock<float>* const* outputs, int count, int) {
    LevelPanTarget& o = owner_;
    // The smoothed base values render every frame, so that they keep gliding rather than jumping once the
    // modulation goes away.
    const wave::BasicBlock<float>* smoothLeft = o.left_.render(count);
    const wave::BasicBlock<float>* smoothRight = o.right_.render(count);
    // Without modulation, the smoothed blocks are handed out as they are, and the frame may rest
    // once both have settled.
    if (!o.modulated()) {
        currentBlocks[0] = smoothLeft;
        currentBlocks[1] = smoothRight;
        if (o.left_.isRamping() || o.right_.isRamping()) environment->noteRestless();
        return;
    }
    // Modulated outputs can change in any block, so the frame stays awake.
    environment->noteRestless();
    const wave::BasicBlock<float>* g = wave::pullBlock(*o.matrix_.targetProducer(o.level_), count);
    const wave::BasicBlock<float>* p = wave::pullBlock(*o.matrix_.targetProducer(o.pan_), count);
    // With a centred constant pan, both channels share the level block without copying it.
    if (p->isConstant() && std::fabs(p->data[0]) <= centre) {
        currentBlocks[0] = g;
        currentBlocks[1] = g;
        return;
    }
    // When both inputs are constant, one sample is computed and flagged constant. A stride of 0
    // reads sample 0 of a constant input for every i, and n never exceeds the output block.
    const bool constant = g->isConstant() && p->isConstant();
    const int n = constant ? std::min(count, 1) : std::min(count, outputs[0]->count);
    const int gs = g->isConstant() ? 0 : 1, ps = p->isConstant() ? 0 : 1;
    float* left = outputs[0]->data;
    float* right = outputs[1]->data;
    for (int i = 0; i < n; ++i)
        o.apply(g->data[i * gs], p->data[i * ps], left[i], right[i]);
    const int flags = constant ? wave::BasicBlock<float>::Constant : 0;
    outputs[0]->flags = flags;
    outputs[1]->flags = flags;
}
