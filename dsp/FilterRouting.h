// FilterRouting: up to four filter elements (a filter node and the delay line after it) wired in one of
// eight serial/parallel topologies. Each topology is a list of bit masks saying which signals are summed
// at every element input and at the output. Inactive elements pass their input through; in parallel
// branches such pass-throughs are left out of the sums so they add no dry signal; parallel branches are
// averaged. Switching an element on or off cross-fades over 20 ms; an element switched on is first fed
// unheard until its delay line holds its delayed signal and its filter has settled, so that it fades in
// from what it would have been playing rather than from a gap. Elements switched off meanwhile stay heard
// until then, so that a filter handing over to another never leaves the signal unfiltered in between.
#pragma once

#include "core/property/Property.h"
#include "dsp/DelayLine.h"
#include "dsp/Mixer.h"
#include "dsp/Router.h"
#include "wave/Filter.h"

#include <cstdint>
#include <memory>
#include <vector>

// Thread: elements are added during setup; configuration, active count and enabled flags change where the
// processor applies parameters (they only set gains and selections, which glide on the audio thread);
// produce runs on the audio thread.
class FilterRouting : public wave::Filter, public PropertyOwner {
public:
    // masks[e] (e < count) is element e's input, masks[count] the routing output. Bit 0 stands for the
    // routing input, bit k + 1 for the output of element k.
    struct Configuration {
        const int* masks;
        int count;
    };

    class RoutingElement : public PropertyOwner {
    public:
        Property<bool> enabled;
        wave::FilterBase* filter; // its input is wired by the routing
        wave::Producer* output;   // the end of the element
        FilterRouting* routing;
        int index;
        // Input 0: the element's output; input 1: its own input signal (bypass).
        std::unique_ptr<Router> router;
        // The output when it is a delay line: its delay tells how long a switched-on element warms up.
        DelayLine* delayLine;
        // Samples fed since the element was switched on; negative when it is not warming up.
        int warmedSamples = -1;
        // What the router and the sums follow: the element's output is heard (or fading in).
        bool heard = true;

        RoutingElement(FilterRouting& routing, int index, wave::FilterBase* filter, wave::Producer* output);
        bool active() const;
        void propertyChanged(const AbstractProperty* property, std::intptr_t word1,
                             std::intptr_t word2) override;
    };

    static constexpr int productConfigurations = 8;
    // Beyond its delay, how long a switched-on element runs unheard so that its filter settles first.
    static constexpr float settleMs = 5.0f;
    static const int productMasks[productConfigurations][5];

    Property<int> configurationIndex;
    Property<int> activeCount;
    std::vector<Configuration> configurations;

    // Starts with the product's eight configurations.
    explicit FilterRouting(wave::Environment& environment, wave::Producer* input = nullptr);

    // Setup: appends an element with its router and its mixer, and makes every element count as active.
    RoutingElement& addElement(wave::FilterBase* filter, wave::Producer* output);
    int elementCount() const { return static_cast<int>(elements_.size()); }
    RoutingElement& element(int index) { return *elements_[static_cast<std::size_t>(index)]; }
    Mixer& mixer(int index) { return *mixers_[static_cast<std::size_t>(index)]; }
    // Element outputs currently left out of the sums (bit k + 1 for element k).
    unsigned excludedMask() const { return excluded_; }
    // Switched on but still warming up: fed, not yet heard and left out of the sums.
    bool warmingUp(int index) const;

    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    friend class RoutingElement;
    std::vector<std::unique_ptr<RoutingElement>> elements_;
    std::vector<std::unique_ptr<Mixer>> mixers_;
    unsigned excluded_ = 0;
    // Samples until elements switched off may go (while the ones switched on fade in).
    int releaseIn_ = 0;
    // Something may be warming up or waiting to be released; warmUp has nothing to do otherwise.
    bool handOverPending_ = true;
    std::int64_t processedEnd_ = -1; // where the last block ended
    wave::Producer* wiredInput_ = nullptr;

    const Configuration* selected() const;
    bool isActive(int element) const;
    bool isHeard(int element) const;
    // Starts warm-ups for elements switched on; before audio runs, switches at once.
    void updateElements();
    // Feeds the warming elements, lets them be heard when ready, and lets elements switched off go once
    // nothing warms up or fades in any more.
    void warmUp(int count);
    void hear(RoutingElement& element, bool heard);
    void rewire();
    void recomputeSums();
};
