// GenericFilter: fetching the controls, the private-unit path, unit attachment and the dry/wet blend.
#include "dsp/GenericFilter.h"

#include "dsp/FilterUnit.h"
#include "dsp/ParallelFilterUnit.h"

#include <cmath>
#include <cstring>

namespace {

// Unlike an exact test, this one treats a mix within mixTolerance of 0 or 1 as exactly that value.
bool constantAt(const wave::BasicBlock<float>* block, float value, float tolerance) {
    return block->isConstant() && std::fabs(block->data[0] - value) <= tolerance;
}

// out = dry + (wet − dry)·mix; a constant dry or mix block is read at its first sample. out may be wet.
void blend(const wave::BasicBlock<float>* dry, const float* wet, const wave::BasicBlock<float>* mix,
           float* out, int count) {
    // Each sample reads wet[i] before out[i] is written, so out may be the same array as wet.
    const float* d = dry->data;
    const float* m = mix->data;
    // Four separate loops, so that a constant block is only ever read at index 0.
    if (dry->isConstant()) {
        const float c = d[0];
        if (mix->isConstant())
            for (int i = 0; i < count; ++i)
                out[i] = c + (wet[i] - c) * m[0];
        else
            for (int i = 0; i < count; ++i)
                out[i] = c + (wet[i] - c) * m[i];
    } else if (mix->isConstant()) {
        const float g = m[0];
        for (int i = 0; i < count; ++i)
            out[i] = d[i] + (wet[i] - d[i]) * g;
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = d[i] + (wet[i] - d[i]) * m[i];
    }
}

} // namespace

GenericFilter::GenericFilter(wave::Environment& owner, wave::Producer* source)
    : wave::Filter(owner, source), frequency(owner, defaultFrequency), drive(owner, 1.0f), mix(owner, 1.0f),
      peak(owner, 0.0f), autoMute(this, false), response(this, Response::LowPass), slope(this, Slope::Db12) {
    // Drive is held to 0 … maximumDrive and mix to 0 … 1.
    drive.setRange(0.0f, maximumDrive);
    mix.setRange(0.0f, 1.0f);
    // Bells and shelves cut with a negative peak; the filter responses clamp it at 0 themselves.
    peak.setRange(-1.0f, 1.0f);
}

// Removes this node from its shared unit's lanes before the node goes away.
GenericFilter::~GenericFilter() {
    detachSharedUnit();
}

// Passing null only detaches the current shared unit.
void GenericFilter::attachSharedUnit(ParallelFilterUnit* unit) {
    // Re-attaching must not move the node to the end of the lane list: its lane holds its state.
    if (unit != nullptr && unit == sharedUnit_) return;
    detachSharedUnit();
    sharedUnit_ = unit;
    if (unit != nullptr) unit->addNode(this);
}

void GenericFilter::attachPrivateUnit(FilterUnit* unit) {
    detachSharedUnit();
    // attachSharedUnit leaves privateUnit_ untouched, and currentUnit prefers the shared unit. A
    // private unit therefore serves again once the shared unit is detached.
    privateUnit_ = unit;
}

void GenericFilter::detachSharedUnit() {
    if (sharedUnit_ != nullptr) sharedUnit_->removeNode(this);
    sharedUnit_ = nullptr;
}

GenericFilter::FilterUnit* GenericFilter::currentUnit() const {
    return sharedUnit_ != nullptr ? sharedUnit_ : privateUnit_;
}

void GenericFilter::reset() {
    if (FilterUnit* unit = currentUnit()) unit->reset();
    // Until the next filtered block, filtered() answers false.
    filtered_ = false;
}

void GenericFilter::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    // Only Response and Slope reach the hook; autoMute does not.
    if (property == &response || property == &slope) settingsChanged();
}

void GenericFilter::configure(FilterUnit& unit) const {
    // process calls this before every private-unit block, so the unit always carries this node's
    // settings.
    unit.response.assign(response.value());
    unit.slope.assign(slope.value());
}

bool GenericFilter::fetchControls(int count) {
    // All four parameters are pulled for the frame before the mix test, so they are pulled even
    // when the node ends up bypassed.
    const wave::BasicBlock<float>* f = frequency.pull(count);
    const wave::BasicBlock<float>* p = peak.pull(count);
    const wave::BasicBlock<float>* g = drive.pull(count);
    mixBlock_ = mix.pull(count);
    // The gate is pulled only when autoMute is on and a gate producer is set. Otherwise multiplier
    // stays null and the peak is used ungated.
    const wave::BasicBlock<float>* gateBlock =
        autoMute.value() && gate_ != nullptr ? wave::pullBlock(*gate_, count) : nullptr;
    if (constantAt(mixBlock_, 0.0f, mixTolerance)) return false;
    controls_.frequency = f->data;
    controls_.frequencyConstant = f->isConstant();
    controls_.peak = p->data;
    controls_.peakConstant = p->isConstant();
    controls_.drive = g->data;
    controls_.driveConstant = g->isConstant();
    controls_.multiplier = gateBlock != nullptr ? gateBlock->data : nullptr;
    // Without a gate, multiplierConstant is false. allConstant ignores it there, because it tests
    // for a null multiplier first.
    controls_.multiplierConstant = gateBlock != nullptr && gateBlock->isConstant();
    return true;
}

void GenericFilter::publish(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* wet, int count,
                            FilterUnit& unit, int lane) {
    filteredBlock(in, wet->data, count, unit, lane);
    // With the mix constantly 1, the lane's wet block is exposed itself, without a copy.
    if (constantAt(mixBlock_, 1.0f, mixTolerance)) {
        currentBlock = wet;
    } else {
        blend(in, wet->data, mixBlock_, ownBlock->data, count);
        // Flags 0 mark the blended block as varying per sample.
        ownBlock->flags = 0;
        currentBlock = ownBlock.get();
    }
    filtered_ = true;
    markProduced();
}

void GenericFilter::publishBypassed(const wave::BasicBlock<float>* in) {
    currentBlock = in;
    filtered_ = false;
    markProduced();
}

void GenericFilter::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count, int) {
    count = std::min(count, out->count);
    // The shared unit processes this node as one of its lanes and publishes its block.
    if (sharedUnit_ != nullptr) {
        sharedUnit_->processNodes(*this, count);
        return;
    }
    // With no unit, or with the mix constantly 0, the input passes through unchanged and filtered_
    // is cleared.
    if (privateUnit_ == nullptr || !fetchControls(count)) {
        publishBypassed(in);
        return;
    }
    configure(*privateUnit_);
    // Units filter in place, so a constant input (only its first sample is meaningful) is spread over the
    // output block first.
    const float* source = in->data;
    if (in->isConstant()) {
        std::fill(out->data, out->data + count, in->data[0]);
        source = out->data;
    }
    privateUnit_->processBlock(source, out->data, controls_, count);
    // The unit writes per-sample output, so the constant flag must be cleared.
    out->flags = 0;
    filteredBlock(in, out->data, count, *privateUnit_, 0);
    // The blend runs in place on out, which blend allows. The dry side is the original in, read at
    // sample 0 when it is constant.
    if (!constantAt(mixBlock_, 1.0f, mixTolerance)) blend(in, out->data, mixBlock_, out->data, count);
    currentBlock = out;
    filtered_ = true;
}
