// MultiDesignFilter: entries, unit selection, the shared style list and the per-slot shared unit.
#include "dsp/MultiDesignFilter.h"

#include "dsp/ParallelFilterUnit.h"

#include <mutex>

const MultiDesignFilter::Style::Resource MultiDesignFilter::Style::resources[count] = {
    {"One.fil", 1.8f},   {"Smooth.fil", 1.0f},    {"Raw.fil", 1.0f},    {"Monopoly.fil", 1.4f},
    {"Cheap.fil", 1.0f}, {"Extreme.fil", 1.0f},   {"Gentle.fil", 1.0f}, {"Tube.fil", 1.0f},
    {"Metal.fil", 1.0f}, {"EasyGoing.fil", 1.0f},
};

MultiDesignFilter::Style::Style() {
    styles_.reserve(count);
    for (const Resource& resource : resources)
        styles_.push_back(std::make_unique<DesignFilter::Style>(resource.name, resource.gain));
}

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

MultiDesignFilter::ParallelUnit::ParallelUnit(wave::Environment& owner, const Style& styles)
    : environment_(&owner), styles_(&styles),
      filter_(std::make_unique<DesignFilter>(owner, styles.size() > 0 ? &styles.at(0) : nullptr)) {}

MultiDesignFilter::MultiDesignFilter(wave::Environment& owner, ParallelUnit& shared, wave::Producer* source)
    : GenericFilter(owner, source), characteristic(this, 0), design_(&shared.filter()),
      styles_(&shared.styles()) {
    entries_.reserve(static_cast<std::size_t>(Style::count) + 1);
    for (int i = 0; i < styles_->size(); ++i) {
        Entry entry;
        entry.sharedUnit = design_;
        entry.styleIndex = i;
        entries_.push_back(std::move(entry));
    }
    attachSharedUnit(design_);
}

MultiDesignFilter::~MultiDesignFilter() {
    detachSharedUnit();
}

void MultiDesignFilter::addPrivateEntry(std::unique_ptr<FilterUnit> unit) {
    Entry entry;
    entry.privateUnit = std::move(unit);
    entries_.push_back(std::move(entry));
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
    int index = std::clamp(characteristic.value(), 0, last);
    const bool anyResponse = slope.value() != Slope::Single;
    FilterUnit* candidate = entries_[static_cast<std::size_t>(index)].unit();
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
}
