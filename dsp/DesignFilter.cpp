// DesignFilter and its styles: looking characteristics up and loading the characteristic resources.
#include "dsp/DesignFilter.h"

#include "persistence/BinaryDataReader.h"
#include "persistence/BinaryResourceReader.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cmath>

DesignFilter::DesignFilter(wave::Environment& owner, const Style* style, float* sharedCoefficients)
    : StateVariableFilter(owner, nullptr, sharedCoefficients), state(this, State::Table),
      manualClipLevel(this, 0.1f, 10.0f, 0.1f), manualCubic(this, 0.0f, 0.1f, 0.0f),
      manualResonance(this, 0.0f, 5.0f, 0.0f) {
    // Setting the style last gives the filter the style's clip table from construction on.
    setStyle(style);
}

void DesignFilter::setStyle(const Style* style) {
    // A null style also clears the clip table, and lookups then fall back to the base filter
    // unless the state is Manual.
    style_ = style;
    setClipTable(style != nullptr ? &style->clipTable() : nullptr);
}

float DesignFilter::characteristicGain() const {
    return style_ != nullptr ? style_->gain : 1.0f;
}

// Manual state returns the manual values whether or not a style is set; without a style and
// outside Manual the base characteristic is used. In Manual, the cubic term applies only from
// resonance 0.1 up.
StateVariableFilter::Characteristic DesignFilter::lookupCharacteristic(float frequency, float peak) const {
    if (state.value() == State::Manual || style_ == nullptr) {
        if (state.value() != State::Manual) return StateVariableFilter::lookupCharacteristic(frequency, peak);
        const float r = manualResonance.value();
        return {r, r >= 0.1f ? manualCubic.value() : 0.0f, manualClipLevel.value()};
    }
    const Style& s = *style_;
    const float last = static_cast<float>(s.tableSize.value() - 1);
    // Frequency maps linearly onto columns and peak onto rows. With tableSize 5 and peak 0.5, y =
    // 4 · 0.5 = 2, the middle row.
    float x = (frequency - s.minimumFrequency.value()) * s.frequencyScale();
    x = x > 0.0f ? std::min(x, last) : 0.0f; // NaN reads column 0
    const float y = last * peak;
    Characteristic c;
    // The three tables share one size unless a damaged file gave them different ones.
    const FilterSettingTable::Position p = s.level.position(x, y);
    // When the sizes agree, the position found in the level table is reused for the other two
    // instead of searching again.
    const bool shared =
        s.cubic.size.value() == s.level.size.value() && s.resonance.size.value() == s.level.size.value();
    c.clipLevel = s.level.at(p);
    // Clip levels at or below 0.1, and NaN, become 0.1.
    if (!(c.clipLevel > 0.1f)) c.clipLevel = 0.1f;
    c.cubic = shared ? s.cubic.at(p) : s.cubic.lookup(x, y);
    c.resonance = shared ? s.resonance.at(p) : s.resonance.lookup(x, y);
    return c;
}

DesignFilter::Style::Style(std::string_view resource, float styleGain)
    : clipParameter(this, defaultClipParameter), minimumFrequency(this, defaultMinimumFrequency),
      maximumFrequency(this, defaultMaximumFrequency), tableSize(this, FilterSettingTable::defaultSize),
      gain(styleGain), clip_(defaultClipParameter) {
    updateScale();
    // An empty resource or one that does not exist gives the default tables instead of reading a
    // file.
    const std::string name = resource.empty() ? std::string() : resourceName(resource);
    if (name.empty() || !resourceExists(name)) {
        fillDefaults();
        return;
    }
    BinaryResourceReader reader(name);
    load(reader);
}

void DesignFilter::Style::fillDefaults() {
    // Defaults: clip level 0.1 and no cubic term everywhere; resonance rises with the row's peak
    // and is capped at 0.999. With n = 5, row 4 would give 1 and is held at 0.999. A one-row table
    // gets 0.
    const int n = tableSize.value();
    for (FilterSettingTable* table : {&level, &cubic, &resonance})
        table->size.assign(n);
    for (int row = 0; row < n; ++row) {
        const float peak = n > 1 ? static_cast<float>(row) / static_cast<float>(n - 1) : 0.0f;
        for (int column = 0; column < n; ++column) {
            level.setValue(row, column, 0.1f);
            cubic.setValue(row, column, 0.0f);
            resonance.setValue(row, column, std::min(peak, 0.999f));
        }
    }
}

void DesignFilter::Style::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &clipParameter) {
        // The clip curve is rebuilt only when the value differs by more than float epsilon, so
        // assigning the same value does no work.
        if (std::fabs(clipParameter.value() - clip_.parameter()) > 1.1920929e-7f)
            clip_.build(clipParameter.value());
    } else if (property == &tableSize) {
        for (FilterSettingTable* table : {&level, &cubic, &resonance})
            table->size.assign(tableSize.value());
        updateScale();
    } else if (property == &minimumFrequency || property == &maximumFrequency) {
        updateScale();
    }
}

void DesignFilter::Style::updateScale() {
    const float span = maximumFrequency.value() - minimumFrequency.value();
    // Example: tableSize 5 over a span of 1000 gives 0.004 columns per unit of frequency.
    const float scale = static_cast<float>(tableSize.value() - 1) / span;
    // A degenerate span from a damaged file reads column 0 rather than NaN.
    frequencyScale_ = span > 0.0f && std::isfinite(scale) ? scale : 0.0f;
}

bool DesignFilter::Style::load(BinaryDataReader& reader) {
    // The header floats are read and checked before any property is assigned, so a short read
    // leaves the style's settings as they were; the tables then load in the order level, cubic,
    // resonance.
    if (!reader.readChunkHeader("QVil")) return false;
    const float c = reader.readFloat();
    const float minimum = reader.readFloat();
    const float maximum = reader.readFloat();
    if (!reader.good()) return false;
    clipParameter.assign(c);
    minimumFrequency.assign(minimum);
    maximumFrequency.assign(maximum);
    return level.read(reader) && cubic.read(reader) && resonance.read(reader) && reader.good();
}
