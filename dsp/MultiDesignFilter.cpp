// MultiDesignFilter: entries, unit selection, the shared style list and the per-slot shared unit.
#include "dsp/MultiDesignFilter.h"

#include "dsp/ParallelFilterUnit.h"

#include "dsp/DelayLineBase.h"

#include <algorithm>
#include <mutex>

const MultiDesignFilter::Style::Resource MultiDesignFilter::Style::resources[count] = {
    {"One.fil", 1.8f},   {"Smooth.fil", 1.0f},    {"Raw.fil", 1.0f},    {"Monopoly.fil", 1.4f},
    {"Cheap.fil", 1.0f}, {"Extreme.fil", 1.0f},   {"Gentle.fil", 1.0f}, {"Tube.fil", 1.0f},
    {"Metal.fil", 1.0f}, {"EasyGoing.fil", 1.0f},
};

// Each table row becomes one DesignFilter::Style in table order, so at(i) is built from
// resources[i] and a style entry's styleIndex i names that row.
MultiDesignFilter::Style::Style() {
    styles_.reserve(count);
    for (const Resource& resource : resources)
        styles_.push_back(std::make_unique<DesignFilter::Style>(resource.name, resource.gain));
}

// Holding the lock across construction means two first callers receive the same list.
// cached.lock() is empty both before the first build and after the last holder has released the
// list, and in either case a new list is built.
std::shared_ptr<const MultiDesignFilter::Style> MultiDesignFilter::Style::shared() {
    static std::mutex lock;
    static std::weak_ptr<const Style> cached;
    std::lock_guard<std::mutex> guard(lock);
    std::shared_ptr<const Style> styles = cached.lock();
    if (!styles) {
        styles = std::make_shared<const Style>();
        cached = styles;
    }
    return styles;
}

// With an empty style list the shared DesignFilter starts with no style.
MultiDesignFilter::ParallelUnit::ParallelUnit(wave::Environment& owner, const Style& styles)
    : environment_(&owner), styles_(&styles),
      filter_(std::make_unique<DesignFilter>(owner, styles.size() > 0 ? &styles.at(0) : nullptr)),
      clean_(std::make_unique<BiQuadFilter>(owner)) {
    // Holds per-sample coefficients for a whole buffer, and every node's spare DesignFilter writes
    // into this one allocation.
    fadeCoefficients_.allocate(StateVariableFilter::coefficientFloatsPerSample * owner.bufferSize());
}

// The spare DesignFilter starts with no style and writes into the unit's shared coefficient
// memory; beginSwitch gives it a style before it plays.
MultiDesignFilter::MultiDesignFilter(wave::Environment& owner, ParallelUnit& shared, wave::Producer* source)
    : GenericFilter(owner, source), characteristic(this, 0), design_(&shared.filter()),
      styles_(&shared.styles()),
      fadeDesign_(std::make_unique<DesignFilter>(owner, nullptr, shared.fadeCoefficients())),
      fadeInput_(owner), fadeOutput_(owner) {
    // count + 1 leaves room for the one appended entry without reallocating.
    entries_.reserve(static_cast<std::size_t>(Style::count) + 1);
    // Every style entry points at the same shared DesignFilter, and only styleIndex tells them
    // apart; noteEntry is not called here, so their clean stays null.
    for (int i = 0; i < styles_->size(); ++i) {
        Entry entry;
        entry.sharedUnit = design_;
        entry.styleIndex = i;
        entries_.push_back(std::move(entry));
    }
    // Attaching here lets the node take part as a lane before any characteristic is chosen,
    // matching selected_ = 0.
    attachSharedUnit(design_);
}

MultiDesignFilter::~MultiDesignFilter() {
    detachSharedUnit();
}

void MultiDesignFilter::addPrivateEntry(std::unique_ptr<FilterUnit> unit) {
    Entry entry;
    entry.privateUnit = std::move(unit);
    noteEntry(entry);
    entries_.push_back(std::move(entry));
}

void MultiDesignFilter::addSharedEntry(ParallelFilterUnit& unit) {
    Entry entry;
    entry.sharedUnit = &unit;
    noteEntry(entry);
    entries_.push_back(std::move(entry));
}

void MultiDesignFilter::noteEntry(Entry& entry) {
    // clean is set only for BiQuadFilter units. The first such entry creates the node's single
    // spare biquad, and later ones reuse it.
    entry.clean = dynamic_cast<BiQuadFilter*>(entry.unit());
    if (entry.clean != nullptr && !fadeClean_) fadeClean_ = std::make_unique<BiQuadFilter>(*environment);
}

void MultiDesignFilter::reset() {
    GenericFilter::reset();
    // played_.end returns to −1, which never equals currentTime, so the next selection attaches
    // without a cross-fade.
    fadeUnit_ = nullptr;
    played_ = Played{};
}

void MultiDesignFilter::propertyChanged(const AbstractProperty* property, std::intptr_t word1,
                                        std::intptr_t word2) {
    if (property == &characteristic)
        selectUnit();
    else
        GenericFilter::propertyChanged(property, word1, word2);
}

void MultiDesignFilter::selectUnit() {
    if (entries_.empty()) return;
    const int last = static_cast<int>(entries_.size()) - 1;
    // Out-of-range values clamp: with 11 entries, 14 selects entry 10 and −1 selects entry 0.
    int index = std::clamp(characteristic.value(), 0, last);
    const bool anyResponse = slope.value() != Slope::Single;
    FilterUnit* candidate = entries_[static_cast<std::size_t>(index)].unit();
    // The response is assigned before the query because supportsResponse judges the unit's own
    // response.
    candidate->response.assign(response.value());
    if (!candidate->supportsResponse(anyResponse)) {
        // Fall back to the last entry that can realise the response; keep the request when none can.
        for (int i = last; i >= 0; --i) {
            FilterUnit* unit = entries_[static_cast<std::size_t>(i)].unit();
            unit->response.assign(response.value());
            if (unit->supportsResponse(anyResponse)) {
                index = i;
                break;
            }
        }
    }
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.sharedUnit != nullptr)
        attachSharedUnit(entry.sharedUnit);
    else
        attachPrivateUnit(entry.privateUnit.get());
    // Every channel's node shares the DesignFilter, so they switch style together.
    if (entry.sharedUnit == design_ && entry.styleIndex >= 0 && entry.styleIndex < styles_->size())
        design_->setStyle(&styles_->at(entry.styleIndex));
    selected_ = index;
    // This is true only when the node's previous block ended exactly now. After a reset, a gap or
    // silence, the new unit simply takes over.
    const bool playing = played_.unit != nullptr && played_.end == environment->currentTime;
    // A change that clamps or falls back to the entry, response and slope already played starts no
    // switch.
    if (playing &&
        (index != played_.entry || response.value() != played_.response || slope.value() != played_.slope))
        beginSwitch(entry);
}

namespace {

// Bell through HighShelfScaled always use one stage. Other responses take their stage count from
// the slope: 0 and 1 give 1, 2 gives 2, 3 gives 4, and slopes outside 0 … 3 clamp to the nearest
// end.
int stagesFor(GenericFilter::Response response, GenericFilter::Slope slope) {
    static constexpr int bySlope[] = {1, 1, 2, 4};
    const int r = static_cast<int>(response);
    if (r >= static_cast<int>(GenericFilter::Response::Bell) &&
        r <= static_cast<int>(GenericFilter::Response::HighShelfScaled))
        return 1;
    return bySlope[std::clamp(static_cast<int>(slope), 0, 3)];
}

} // namespace

void MultiDesignFilter::beginSwitch(const Entry& entry) {
    // played_.entry was copied from selected_, which selectUnit keeps within entries_.
    const Entry& old = entries_[static_cast<std::size_t>(played_.entry)];
    // The old configuration goes on playing on a spare unit, unless a switch is already fading: then the
    // spare keeps what was heard before that one.
    if (fadeUnit_ == nullptr) {
        ParallelFilterUnit* spare = nullptr;
        // The spare depends on the old entry's kind. A style entry uses fadeDesign_, given the old
        // style and the shared design's current settings. A Clean entry uses fadeClean_, given the
        // old peak mode. Any other private unit gets no spare, so the switch is abrupt.
        if (old.sharedUnit == design_ && old.styleIndex >= 0 && old.styleIndex < styles_->size()) {
            fadeDesign_->setStyle(&styles_->at(old.styleIndex));
            fadeDesign_->state.assign(design_->state.value());
            fadeDesign_->manualClipLevel.assign(design_->manualClipLevel.value());
            fadeDesign_->manualCubic.assign(design_->manualCubic.value());
            fadeDesign_->manualResonance.assign(design_->manualResonance.value());
            fadeDesign_->filterOversampling.assign(design_->filterOversampling.value());
            fadeDesign_->bellRange.assign(design_->bellRange.value());
            fadeDesign_->shelfRange.assign(design_->shelfRange.value());
            spare = fadeDesign_.get();
        } else if (old.clean != nullptr && fadeClean_) {
            fadeClean_->peakMode.assign(old.clean->peakMode.value());
            spare = fadeClean_.get();
        }
        const auto* playedUnit = dynamic_cast<const ParallelFilterUnit*>(played_.unit);
        // If there is no spare or copyLane fails, fadeUnit_ stays null and no fade happens.
        // Otherwise the spare takes the played response and slope, so it keeps sounding like the
        // old configuration.
        if (spare != nullptr && playedUnit != nullptr && spare->copyLane(*playedUnit, played_.lane, 0)) {
            spare->response.assign(played_.response);
            spare->slope.assign(played_.slope);
            spare->continueHere();
            fadeUnit_ = spare;
            fadePosition_ = 0;
        }
    }
    FilterUnit* unit = entry.unit();
    int lane = 0;
    // A private unit uses lane 0. For a shared unit, laneOf returns −1 when the node is not among
    // its first maximumLanes nodes, and the new unit then gets no starting state.
    if (entry.sharedUnit != nullptr) lane = entry.sharedUnit->laneOf(this);
    if (unit != nullptr && lane >= 0) startNewUnit(*unit, lane);
}

void MultiDesignFilter::startNewUnit(FilterUnit& unit, int lane) {
    auto* parallel = dynamic_cast<ParallelFilterUnit*>(&unit);
    if (parallel == nullptr) return;
    const auto* playedUnit = dynamic_cast<const ParallelFilterUnit*>(played_.unit);
    // On the same unit and lane the state is kept. Only extra stages are seeded: going from a Bell
    // (1 stage) to a slope giving 4 stages extends the lane from stage 1.
    if (&unit == played_.unit && lane == played_.lane) {
        const int before = stagesFor(played_.response, played_.slope);
        if (stagesFor(response.value(), slope.value()) > before) parallel->extendStages(lane, before);
        return;
    }
    // Another unit (or lane): it continues from the node's state when it is of the same kind, and starts
    // from silence otherwise, which the spare's playing hides.
    if (playedUnit == nullptr || !parallel->copyLane(*playedUnit, played_.lane, lane))
        parallel->resetLane(lane);
    parallel->keepLane(lane);
    parallel->continueHere();
}

void MultiDesignFilter::filteredBlock(const wave::BasicBlock<float>* input, float* wet, int count,
                                      FilterUnit& unit, int lane) {
    const std::int64_t start = environment->currentTime;
    // A fade continues only into the block that starts exactly where the previous one ended.
    if (fadeUnit_ != nullptr) {
        if (played_.end == start)
            fade(input, wet, count);
        else
            fadeUnit_ = nullptr; // after a gap there is nothing to fade from
    }
    // This is recorded after the fade so that the fade tests the previous block's end. end = start
    // + count is what selectUnit and the next block compare with.
    played_ = {&unit, lane, selected_, response.value(), slope.value(), start + count};
}

void MultiDesignFilter::fade(const wave::BasicBlock<float>* input, float* wet, int count) {
    // The count is limited to the scratch blocks' length.
    count = std::min({count, fadeInput_.count, fadeOutput_.count});
    const float* x = input->data;
    // A constant block holds a meaningful value only in its first sample, so that value is spread
    // across fadeInput_ before the spare filters it.
    if (input->isConstant()) {
        std::fill(fadeInput_.data, fadeInput_.data + count, input->data[0]);
        x = fadeInput_.data;
    }
    float* old = fadeOutput_.data;
    fadeUnit_->processBlock(x, old, controls(), count);
    const int hold = DelayLineBase::samplesFor(switchHoldMs, environment->sampleRate);
    // max(1, …) keeps the step finite when the fade time rounds to zero samples. If hold were 240
    // and length 720, fade samples 0 … 240 would be pure old output, sample 480 would have k = 240
    // and w = 1/3, and from sample 960 onward the new output would be heard alone.
    const int length = std::max(1, DelayLineBase::samplesFor(switchFadeMs, environment->sampleRate));
    const float step = 1.0f / static_cast<float>(length);
    for (int i = 0; i < count; ++i) {
        const int k = fadePosition_ + i - hold;
        const float w = k <= 0 ? 0.0f : (k >= length ? 1.0f : static_cast<float>(k) * step);
        wet[i] = old[i] + (wet[i] - old[i]) * w;
    }
    fadePosition_ += count;
    // Once hold + length samples have passed, the spare is released and later blocks play only the
    // new unit.
    if (fadePosition_ >= hold + length) fadeUnit_ = nullptr;
}
