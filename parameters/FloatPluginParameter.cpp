// The continuous parameter: display chain, clamping change test, text and parsing of typed values.
#include "parameters/FloatPluginParameter.h"

#include "parameters/FloatPluginParameterUnit.h"
#include "parameters/ValueText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

FloatPluginParameter::FloatPluginParameter(GenericParameterOwner* owner, std::string name)
    : TypedPluginParameter<float>(owner, std::move(name), Kind::Continuous) {}

// The unit chain is an optional shaping function, then a linear scale and offset. For example,
// with no shaping, unitScale 2 and unitOffset −1, internal 0.75 gives unit 0.5.
float FloatPluginParameter::unitValueFromInternal(float internal) const {
    const float shaped = unitFromInternal ? unitFromInternal(internal) : internal;
    return shaped * unitScale + unitOffset;
}

// This undoes unitValueFromInternal in reverse order: first the scale and offset, then the shaping
// inverse.
float FloatPluginParameter::internalFromUnitValue(float unitValue) const {
    const float shaped = (unitValue - unitOffset) / unitScale;
    return internalFromUnit ? internalFromUnit(shaped) : shaped;
}

// The display value is the unit value scaled and offset again, then passed through the optional
// non-linear display function.
float FloatPluginParameter::displayFromInternal(float internal) const {
    const float linear = unitValueFromInternal(internal) * displayScale + displayOffset;
    return displayFromLinear ? displayFromLinear(linear) : linear;
}

// This runs displayFromInternal backwards, so the display inverse comes first and the unit inverse
// last.
float FloatPluginParameter::internalFromDisplay(float display) const {
    const float linear = linearFromDisplay ? linearFromDisplay(display) : display;
    return internalFromUnitValue((linear - displayOffset) / displayScale);
}

// This is a linear map of the range onto 0..1. For example, with a range of −1 … 1, internal 0
// normalises to 0.5.
float FloatPluginParameter::normalise(float internal) const {
    return (internal - minimum_) / (maximum_ - minimum_);
}

float FloatPluginParameter::denormalise(float normalised) const {
    return (maximum_ - minimum_) * normalised + minimum_;
}

// NaN is returned as it is, because std::clamp on NaN gives no meaningful answer; callers test for
// NaN themselves.
float FloatPluginParameter::clampToRange(float internal) const {
    if (std::isnan(internal)) return internal;
    return std::clamp(internal, minimum_, maximum_);
}

// Normally a step no larger than kChangeThreshold is dropped. With kExactChangeFlag, only an
// identical value is dropped, so restored data lands exactly. The owner hears only about stored
// changes.
void FloatPluginParameter::setValue(float internal, int flags) {
    if (std::isnan(internal)) return;
    internal = std::clamp(internal, minimum_, maximum_);
    const float current = value();
    if ((flags & kExactChangeFlag) ? internal == current : !(std::fabs(internal - current) > kChangeThreshold))
        return;
    value_.store(internal, std::memory_order_relaxed);
    reportChange(internal, flags);
}

// Listeners always receive the unit value of a clamped internal value, so a stale out-of-range
// argument still maps inside the range.
void FloatPluginParameter::notifyListeners(float internal) {
    if (std::isnan(internal)) return;
    tellValueListeners(unitValueFromInternal(clampToRange(internal)));
}

// This also resets the current value to the default, without telling the owner. A NaN or inverted
// range throws before anything is stored.
void FloatPluginParameter::setRange(float minimum, float maximum, float defaultValue) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(minimum < maximum))
        throw std::invalid_argument("Parameter \"" + name() + "\": the minimum must lie below the maximum");
    if (!(defaultValue >= minimum && defaultValue <= maximum))
        throw std::invalid_argument("Parameter \"" + name() + "\": the default lies outside the range");
    minimum_ = minimum;
    maximum_ = maximum;
    default_ = defaultValue;
    value_.store(defaultValue, std::memory_order_relaxed);
}

// This maps the range source linearly onto low … high in the unit domain and resets the display
// scale to identity. For example, with a source range of 0 … 1, low −1 and high 1, this gives
// unitScale 2 and unitOffset −1, and internal 0.5 shows 0. A low above high gives a falling
// mapping.
void FloatPluginParameter::setDisplayRange(float low, float high) {
    if (!std::isfinite(low) || !std::isfinite(high) || low == high)
        throw std::invalid_argument("Parameter \"" + name() + "\": empty display range");
    const float sourceMinimum = rangeSource_->minimum();
    unitScale = (high - low) / (rangeSource_->maximum() - sourceMinimum);
    unitOffset = low - sourceMinimum * unitScale;
    displayOffset = 0.0f;
    displayScale = 1.0f;
}

// The label is set before configure runs, so the unit may still override it.
void FloatPluginParameter::setUnit(const FloatPluginParameterUnit& unit) {
    unit_ = &unit;
    label = unit.label();
    unit.configure(*this);
}

// A special text from the unit, where it gives one, replaces both the number and the label.
std::string FloatPluginParameter::text(float internal) const {
    const float display = displayFromInternal(internal);
    std::string special;
    if (unit_ && unit_->formatSpecial(display, special)) return special;
    std::string number = formatter ? formatter(display) : ValueText::formatNumber(display, format);
    if (!label.empty()) number += separator.value() + label;
    return number;
}

// min and max are needed because the display chain may fall as the internal value rises.
void FloatPluginParameter::displayBounds(float& low, float& high) const {
    const float atMinimum = displayFromInternal(minimum_);
    const float atMaximum = displayFromInternal(maximum_);
    low = std::min(atMinimum, atMaximum);
    high = std::max(atMinimum, atMaximum);
}

bool FloatPluginParameter::finishParse(float internal, float& value) const {
    if (std::isnan(internal)) return false;
    // The inverse chain may land a rounding step outside the range; hosts expect values within it.
    value = clampToRange(internal);
    return true;
}

// The output starts as the current value, so a false answer leaves it there. Commas count as
// decimal points, and an optional prefix is skipped.
bool FloatPluginParameter::parseText(std::string_view input, float& value) const {
    value = this->value();
    std::string text(input);
    std::replace(text.begin(), text.end(), ',', '.');
    auto skipSpaces = [&](std::size_t pos) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        return pos;
    };
    std::size_t pos = skipSpaces(0);
    const std::string& typedPrefix = prefix.value();
    if (!typedPrefix.empty() && text.compare(pos, typedPrefix.size(), typedPrefix) == 0)
        pos = skipSpaces(pos + typedPrefix.size());

    float number = 0.0f;
    std::size_t end = pos;
    // Text that is no number may still be a special word the unit understands.
    if (!ValueText::readNumber(text, pos, number, end)) {
        float display = 0.0f;
        if (unit_ && unit_->parseSpecial(std::string_view(text).substr(pos), display))
            return finishParse(internalFromDisplay(display), value);
        return false;
    }
    pos = skipSpaces(end);
    const std::size_t suffixEnd = std::min(text.find(' ', pos), text.size());
    const std::string_view suffix = std::string_view(text).substr(pos, suffixEnd - pos);

    // A percent sign means a share of the range unless percent is the label itself. For example,
    // "25 %" gives denormalise(0.25).
    if (suffix == "%" && label != "%") return finishParse(denormalise(number * 0.01f), value);

    float low = 0.0f;
    float high = 0.0f;
    displayBounds(low, high);
    if (std::isnan(low) || std::isnan(high)) return false;
    // A bare number may be rescaled by the unit relative to the current display. A suffix must
    // match the label, ignoring case, or one of the unit's suffixes, which converts the number.
    if (suffix.empty()) {
        if (unit_) unit_->adjustUnitless(number, displayFromInternal(this->value()), low, high);
    } else if (!unit_) {
        if (!ValueText::equalsIgnoreCase(suffix, label)) return false;
    } else {
        const FloatPluginParameterUnit::SuffixEntry* entry = unit_->findSuffix(suffix);
        if (!entry) return false;
        number = entry->apply(number);
    }
    if (std::isnan(number)) return false;
    // A number typed for a range wholly below zero (an attenuation) counts as negative.
    if (high <= 0.0f) number = -std::fabs(number);
    number = std::clamp(number, low, high);
    return finishParse(internalFromDisplay(number), value);
}
