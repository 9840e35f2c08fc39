// DesignFilter: the state-variable filter whose resonance, cubic term, clip level, clip curve and gain come
// from a characteristic (a style), or from three manual values.
#pragma once

#include "core/property/LimitedProperty.h"
#include "dsp/FilterSettingTable.h"
#include "dsp/StateVariableFilter.h"

#include <string_view>

class BinaryDataReader;

// Thread: constructed and given its style during setup or in parameter notifications on the audio thread;
// processing on the audio thread.
class DesignFilter : public StateVariableFilter {
public:
    class Style;

    // Stored as the property's value.
    enum class State : int {
        Manual = 0, // the manual clip level, cubic and resonance
        Table = 1,  // the current style's tables
    };

    Property<State> state;
    LimitedProperty manualClipLevel;
    LimitedProperty manualCubic;
    LimitedProperty manualResonance;

    DesignFilter(wave::Environment& environment, const Style* style, float* sharedCoefficients = nullptr);

    // Also switches to the style's clip curve.
    void setStyle(const Style* style);
    const Style* style() const { return style_; }

    Characteristic lookupCharacteristic(float frequency, float peak) const override;
    float characteristicGain() const override;

private:
    const Style* style_ = nullptr;
};

// One characteristic: the clip curve, the frequency span of the tables, the level, cubic and resonance
// tables and a gain.
// Thread: built during setup, then read-only.
class DesignFilter::Style : public PropertyOwner {
public:
    static constexpr float defaultClipParameter = 0.3f;
    static constexpr float defaultMinimumFrequency = 2.2666f;  // log2 Hz
    static constexpr float defaultMaximumFrequency = 16.2064f; // log2 Hz

    Property<float> clipParameter;
    Property<float> minimumFrequency;
    Property<float> maximumFrequency;
    Property<int> tableSize;
    FilterSettingTable level;
    FilterSettingTable cubic;
    FilterSettingTable resonance;
    const float gain;

    // Loads the named resource ("One.fil" is found as the resource "One"). Without a name, or when there is
    // no such resource, the tables hold a gentle default: clip level 0.1, no cubic term, resonance rising
    // with the peak up to 0.999.
    Style(std::string_view resourceName, float gain);

    // The binary characteristic format: "QVil", a version (ignored), clip parameter, minimum and maximum
    // frequency, then the level, cubic and resonance tables. Answers false for a wrong tag or short data;
    // the tables then hold what was read.
    bool load(BinaryDataReader& reader);

    float frequencyScale() const { return frequencyScale_; }
    const StateVariableFilter::ClipTable& clipTable() const { return clip_; }

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    StateVariableFilter::ClipTable clip_;
    float frequencyScale_ = 0.0f;

    void updateScale();
    void fillDefaults();
};
