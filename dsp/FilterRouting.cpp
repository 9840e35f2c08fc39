// FilterRouting: wiring, element activation and the sums of each junction.
#include "dsp/FilterRouting.h"

#include <algorithm>
#include <bit>

// (masks of elements 1 to 4, output)
const int FilterRouting::productMasks[productConfigurations][5] = {
    {1, 2, 4, 8, 16},  // 1 → 2 → 3 → 4
    {1, 1, 1, 1, 30},  // 1 ‖ 2 ‖ 3 ‖ 4
    {1, 2, 1, 8, 20},  // (1 → 2) ‖ (3 → 4)
    {1, 1, 6, 6, 24},  // (1 ‖ 2) → (3 ‖ 4)
    {1, 2, 4, 1, 24},  // (1 → 2 → 3) ‖ 4
    {1, 1, 1, 14, 16}, // (1 ‖ 2 ‖ 3) → 4
    {1, 2, 1, 1, 28},  // (1 → 2) ‖ 3 ‖ 4
    {1, 1, 6, 8, 16},  // (1 ‖ 2) → 3 → 4
};

FilterRouting::RoutingElement::RoutingElement(FilterRouting& owner, int position, wave::FilterBase* node,
                                              wave::Producer* end)
    : enabled(this, true), filter(node), output(end), routing(&owner), index(position),
      router(std::make_unique<Router>(*owner.environment, 2)), delayLine(dynamic_cast<DelayLine*>(end)) {
    router->connect(0, end);
}

bool FilterRouting::warmingUp(int element) const {
    return element >= 0 && element < elementCount() &&
           elements_[static_cast<std::size_t>(element)]->warmedSamples >= 0;
}

bool FilterRouting::isHeard(int element) const {
    return element >= 0 && element < elementCount() && elements_[static_cast<std::size_t>(element)]->heard;
}

bool FilterRouting::RoutingElement::active() const {
    return routing->isActive(index);
}

void FilterRouting::RoutingElement::propertyChanged(const AbstractProperty* property, std::intptr_t,
                                                    std::intptr_t) {
    if (property != &enabled) return;
    routing->updateElements();
    routing->recomputeSums();
}

FilterRouting::FilterRouting(wave::Environment& owner, wave::Producer* source)
    : wave::Filter(owner, source), configurationIndex(this, 0), activeCount(this, 0) {
    mayRest = 1;
    for (const auto& masks : productMasks)
        configurations.push_back({masks, 4});
}

const FilterRouting::Configuration* FilterRouting::selected() const {
    if (configurations.empty()) return nullptr;
    const int index = std::clamp(configurationIndex.value(), 0, static_cast<int>(configurations.size()) - 1);
    return &configurations[static_cast<std::size_t>(index)];
}

bool FilterRouting::isActive(int element) const {
    return element >= 0 && element < elementCount() &&
           elements_[static_cast<std::size_t>(element)]->enabled.value() && element < activeCount.value();
}

FilterRouting::RoutingElement& FilterRouting::addElement(wave::FilterBase* filter, wave::Producer* output) {
    const int index = elementCount();
    elements_.push_back(std::make_unique<RoutingElement>(*this, index, filter, output));
    auto mixer = std::make_unique<Mixer>(*environment, index + 2);
    for (int k = 1; k <= index + 1; ++k)
        mixer->connect(k, elements_[static_cast<std::size_t>(k - 1)]->router.get());
    mixers_.push_back(std::move(mixer));
    // A new element is active at once: its router starts on the element's output.
    activeCount.assign(elementCount());
    rewire();
    updateElements();
    recomputeSums();
    return *elements_.back();
}

void FilterRouting::rewire() {
    wiredInput_ = input;
    for (int e = 0; e < elementCount(); ++e) {
        RoutingElement& element = *elements_[static_cast<std::size_t>(e)];
        wave::Producer* elementInput = e == 0 ? input : mixers_[static_cast<std::size_t>(e - 1)].get();
        if (element.filter != nullptr) element.filter->setInput(elementInput);
        element.router->connect(1, elementInput);
        element.router->setGain(1, isHeard(e) ? 0.0f : 1.0f, 0.0f);
    }
    for (auto& mixer : mixers_)
        mixer->connect(0, input);
}

void FilterRouting::hear(RoutingElement& element, bool heard) {
    element.heard = heard;
    // The router cross-fades between the element's output and its bypass over its glide time.
    element.router->selectedInput.assign(heard ? 0 : 1);
}

void FilterRouting::updateElements() {
    handOverPending_ = true;
    // Before audio runs (or after a gap) there is nothing to warm up or to hand over.
    const bool playing = processedEnd_ == environment->currentTime;
    for (auto& pointer : elements_) {
        RoutingElement& element = *pointer;
        if (!element.active()) {
            element.warmedSamples = -1;
            if (!playing && element.heard) hear(element, false);
        } else if (!element.heard && element.warmedSamples < 0) {
            if (playing)
                element.warmedSamples = 0; // heard once warmUp has fed it long enough
            else
                hear(element, true);
        }
    }
}

void FilterRouting::warmUp(int count) {
    if (!handOverPending_) return;
    bool changed = false;
    bool warming = false;
    for (auto& pointer : elements_) {
        RoutingElement& element = *pointer;
        if (element.warmedSamples < 0) continue;
        // Pulled although unheard: the filter runs and the delay line fills.
        if (element.output != nullptr) wave::pullBlock(*element.output, count);
        element.warmedSamples += count;
        const DelayLine* line = element.delayLine;
        const int wanted = (line != nullptr ? line->delaySamples() : 0) +
                           DelayLineBase::samplesFor(settleMs, environment->sampleRate);
        if (element.warmedSamples < wanted) {
            warming = true;
            continue;
        }
        element.warmedSamples = -1;
        hear(element, true);
        changed = true;
        releaseIn_ = std::max(releaseIn_, DelayLineBase::samplesFor(element.router->glideTime.value(),
                                                                    environment->sampleRate));
    }
    // Elements switched off go once the ones switched on are warm and faded in: a chain handing over from
    // one filter to another stays filtered all the way instead of passing its input through in between.
    if (!warming && !changed) {
        if (releaseIn_ > 0) releaseIn_ -= count;
        if (releaseIn_ <= 0) {
            releaseIn_ = 0;
            for (auto& pointer : elements_)
                if (!pointer->active() && pointer->heard) {
                    hear(*pointer, false);
                    changed = true;
                }
        }
    }
    if (changed) recomputeSums();
    handOverPending_ = warming || changed || releaseIn_ > 0 ||
                       std::any_of(elements_.begin(), elements_.end(), [](const auto& pointer) {
                           return pointer->warmedSamples >= 0 || (!pointer->active() && pointer->heard);
                       });
}

void FilterRouting::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &activeCount) updateElements();
    recomputeSums();
}

void FilterRouting::recomputeSums() {
    const Configuration* configuration = selected();
    if (configuration == nullptr || mixers_.empty()) return;
    const int* m = configuration->masks;
    const int n = configuration->count;
    const auto hasMask = [&](int c, int except) {
        for (int k = 0; k < n; ++k)
            if (k != except && m[k] == c) return true;
        return false;
    };

    unsigned excluded = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned bit = 1u << (i + 1);
        // The first sum that uses element i.
        int j = i;
        while (j < n && (static_cast<unsigned>(m[j + 1]) & bit) == 0)
            ++j;
        if (j == n) continue;
        const unsigned rest = static_cast<unsigned>(m[j + 1]) & ~bit;
        if (rest == 0) continue; // its sum's only source
        // Walk up the chain feeding element i: a pass-through that leads back to a parallel split adds dry
        // signal to the sum, unless it is all the sum has left.
        for (int b = i;;) {
            if (isHeard(b)) break;
            const int c = m[b];
            if (hasMask(c, b)) {
                if ((rest & ~excluded) != 0) excluded |= bit;
                break;
            }
            if (c > 1 && std::has_single_bit(static_cast<unsigned>(c))) {
                b = std::countr_zero(static_cast<unsigned>(c)) - 1;
                continue;
            }
            break;
        }
    }
    excluded_ = excluded;

    for (int j = 0; j < static_cast<int>(mixers_.size()) && j < n; ++j) {
        Mixer& mixer = *mixers_[static_cast<std::size_t>(j)];
        const unsigned sources = static_cast<unsigned>(m[j + 1]) & ~excluded;
        const int used = std::popcount(sources & ((2u << (j + 1)) - 1u));
        for (int k = 0; k < mixer.inputCount.value(); ++k) {
            const bool on = (sources & (1u << k)) != 0;
            mixer.setGain(k, on && used > 0 ? 1.0f / static_cast<float>(used) : 0.0f);
        }
    }
}

void FilterRouting::process(const wave::BasicBlock<float>*, wave::BasicBlock<float>*, int count, int) {
    if (input != wiredInput_) rewire();
    warmUp(count);
    if (handOverPending_) environment->noteRestless(); // something may warm up, fade in or wait to go
    processedEnd_ = environment->currentTime + count;
    currentBlock = mixers_.empty() ? &environment->zeroBlock : wave::pullBlock(*mixers_.back(), count);
}
