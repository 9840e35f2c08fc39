// MultiDesignFilter: the product's filter node. It holds one entry per characteristic (ten table-driven
// styles served by the filter's shared DesignFilter, and the node's own "Clean" unit) and re-attaches its
// unit whenever the characteristic, Response or Slope changes. Switching never creates or destroys units.
#pragma once

#include "dsp/BiQuadFilter.h"
#include "dsp/DesignFilter.h"
#include "dsp/GenericFilter.h"
#include "wave/Component.h"

#include <memory>
#include <vector>

// Thread: built during setup; the characteristic, Response and Slope change in parameter notifications,
// which run where the processor applies parameter changes; processing on the audio thread.
class MultiDesignFilter : public GenericFilter {
public:
    class Style;
    class ParallelUnit;

    struct Entry {
        std::unique_ptr<FilterUnit> privateUnit; // owned by the node
        ParallelFilterUnit* sharedUnit = nullptr;
        int styleIndex = -1;
        BiQuadFilter* clean = nullptr; // the unit when it is a "Clean" biquad

        FilterUnit* unit() const { return privateUnit ? privateUnit.get() : sharedUnit; }
    };

    static constexpr float switchHoldMs = 5.0f;
    static constexpr float switchFadeMs = 15.0f;

    Property<int> characteristic;

    // Entries 0 … 9 are the styles of the shared unit's DesignFilter; the node starts on entry 0's unit
    // with whatever style that filter has.
    MultiDesignFilter(wave::Environment& environment, ParallelUnit& shared, wave::Producer* input = nullptr);
    ~MultiDesignFilter() override;

    // Appends an entry served by a private unit the node owns ("Clean" is entry 10).
    void addPrivateEntry(std::unique_ptr<FilterUnit> unit);
    // Appends an entry served by a shared unit of somebody else's (the slot's "Clean" unit, so that the
    // channels' biquads run as lanes of one pass too).
    void addSharedEntry(ParallelFilterUnit& unit);
    const std::vector<Entry>& entries() const { return entries_; }
    // The entry now serving the node.
    int selectedEntry() const { return selected_; }
    DesignFilter& designFilter() const { return *design_; }
    // A configuration switch is being cross-faded.
    bool switching() const { return fadeUnit_ != nullptr; }

    void reset() override;

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

protected:
    void settingsChanged() override { selectUnit(); }
    void filteredBlock(const wave::BasicBlock<float>* input, float* wet, int count, FilterUnit& unit,
                       int lane) override;

private:
    // What the node last played, and the time its block ended.
    struct Played {
        FilterUnit* unit = nullptr;
        int lane = 0;
        int entry = -1;
        Response response = Response::LowPass;
        Slope slope = Slope::Db12;
        std::int64_t end = -1;
    };

    std::vector<Entry> entries_;
    DesignFilter* design_;
    const Style* styles_;
    int selected_ = 0;
    Played played_;
    // Spare units that play the configuration switched away from while the switch fades.
    std::unique_ptr<DesignFilter> fadeDesign_;
    std::unique_ptr<BiQuadFilter> fadeClean_;
    FilterUnit* fadeUnit_ = nullptr;
    int fadePosition_ = 0;
    wave::BasicBlock<float> fadeInput_;
    wave::BasicBlock<float> fadeOutput_;

    void selectUnit();
    void noteEntry(Entry& entry);
    // The configuration just selected differs from the one played: keep the old one running for the fade
    // and give the new one its starting state.
    void beginSwitch(const Entry& entry);
    void startNewUnit(FilterUnit& unit, int lane);
    void fade(const wave::BasicBlock<float>* input, float* wet, int count);
};

// The process's characteristic styles, in the order of the Characteristic parameter's options.
// Thread: built during setup (loading ten small resources); read-only afterwards, from any thread.
class MultiDesignFilter::Style {
public:
    struct Resource {
        const char* name;
        float gain;
    };
    static constexpr int count = 10;
    static const Resource resources[count];

    Style();
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    const DesignFilter::Style& at(int index) const { return *styles_[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(styles_.size()); }

    // One list for every processor of the process: built by the first caller, released with the last
    // holder. Call during setup (it loads resources under a lock).
    static std::shared_ptr<const Style> shared();

private:
    std::vector<std::unique_ptr<DesignFilter::Style>> styles_;
};

// One filter slot's DesignFilter, shared by the slot's nodes of every channel so that they run as lanes
// of one pass. Owned by the processor.
// Thread: built during setup; the filter runs on the audio thread.
class MultiDesignFilter::ParallelUnit : public wave::Component {
public:
    ParallelUnit(wave::Environment& environment, const Style& styles);

    wave::Environment& environment() const { return *environment_; }
    const Style& styles() const { return *styles_; }
    DesignFilter& filter() const { return *filter_; }
    // The slot's "Clean" unit.
    BiQuadFilter& clean() const { return *clean_; }
    // Coefficient memory for the nodes' spare DesignFilters: they run one after another.
    float* fadeCoefficients() const { return fadeCoefficients_.data; }

private:
    wave::Environment* environment_;
    const Style* styles_;
    std::unique_ptr<DesignFilter> filter_;
    std::unique_ptr<BiQuadFilter> clean_;
    wave::AlignedBuffer<float> fadeCoefficients_;
};
