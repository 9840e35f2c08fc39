// Parameter names to ids, value texts to values, and the suggestions for names that match nothing.
#include "tools/render/ParameterLookup.h"

#include "tools/render/OptionValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// Choice lists wrap at this width, so that a terminal shows them whole.
constexpr size_t kLineWidth = 100;
constexpr size_t kMaxChoices = 1000;
// Numbered steps are shown one by one only up to this many; beyond it the range says enough.
constexpr size_t kMaxNumberedChoices = 16;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The text with its first number moved by `step` times itself (to `step` from zero); nothing when the
// text holds no number. A sign before the number stays as it is, so the move is in size.
std::optional<std::string> withNumberMoved(std::string text, double step) {
    // Plug-ins commonly take a decimal comma as well.
    std::replace(text.begin(), text.end(), ',', '.');
    size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos) return std::nullopt;
    if (start > 0 && text[start - 1] == '.') --start;
    double number = 0.0;
    const auto [end, failure] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    if (failure != std::errc{}) return std::nullopt;
    char moved[32];
    std::snprintf(moved, sizeof moved, "%.9g", number == 0.0 ? step : number * (1.0 + step));
    return text.substr(0, start) + moved + text.substr(size_t(end - text.data()));
}

// `start` followed by the choices, quoted and comma separated: on the same line when they fit on it,
// otherwise on indented lines below it.
std::string withChoices(const std::string& start, const std::vector<std::string>& choices) {
    std::vector<std::string> items;
    size_t length = start.size();
    for (size_t i = 0; i < choices.size(); ++i) {
        items.push_back("\"" + choices[i] + "\"" + (i + 1 < choices.size() ? "," : ""));
        length += items.back().size() + 1;
    }
    std::string text = start;
    if (length <= kLineWidth) {
        for (const std::string& item : items)
            text += " " + item;
        return text;
    }
    text += ":";
    std::string line;
    for (const std::string& item : items) {
        if (!line.empty() && 4 + line.size() + 1 + item.size() > kLineWidth) {
            text += "\n    " + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + item;
    }
    return text + "\n    " + line;
}

} // namespace

size_t editDistance(std::string_view a, std::string_view b) {
    std::string x = lowerCase(a), y = lowerCase(b);
    std::vector<size_t> row(y.size() + 1);
    std::iota(row.begin(), row.end(), size_t(0));
    for (size_t i = 1; i <= x.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::vector<std::string> closestNames(std::string_view wanted, std::span<const std::string> names,
                                      size_t limit) {
    struct Candidate {
        bool contains;
        size_t distance;
        size_t index;
    };
    std::string lowerWanted = lowerCase(wanted);
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string lowerName = lowerCase(names[i]);
        bool contains = !lowerWanted.empty() && (lowerName.find(lowerWanted) != std::string::npos ||
                                                 lowerWanted.find(lowerName) != std::string::npos);
        candidates.push_back({contains, editDistance(lowerWanted, lowerName), i});
    }
    // Ties keep the plug-in's order, which groups related parameters.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.contains != b.contains) return a.contains;
        return a.distance < b.distance;
    });
    std::vector<std::string> closest;
    for (size_t i = 0; i < candidates.size() && closest.size() < limit; ++i)
        closest.push_back(names[candidates[i].index]);
    return closest;
}

ParameterLookup::ParameterLookup(const claphost::PluginInstance& instance) : instance_(instance) {
    for (uint32_t index = 0, count = instance.paramCount(); index < count; ++index) {
        std::optional<clap_param_info_t> info = instance.paramInfo(index);
        if (!info) continue;
        // A name that fills the whole field has no terminator.
        std::string name(info->name, std::find(info->name, info->name + sizeof info->name, '\0'));
        parameters_.push_back({info->id, name, info->flags, info->cookie, info->min_value, info->max_value,
                               info->default_value});
    }
}

const ParameterInfo* ParameterLookup::find(std::string_view name, std::string& error) const {
    for (const ParameterInfo& parameter : parameters_)
        if (parameter.name == name) return &parameter;
    const ParameterInfo* found = nullptr;
    int matches = 0;
    for (const ParameterInfo& parameter : parameters_)
        if (lowerCase(parameter.name) == lowerCase(name)) {
            found = &parameter;
            ++matches;
        }
    if (matches == 1) return found;

    if (parameters_.empty()) {
        error = "the plug-in has no parameters, so none is named '" + std::string(name) + "'";
        return nullptr;
    }
    std::vector<std::string> names;
    for (const ParameterInfo& parameter : parameters_)
        names.push_back(parameter.name);
    error = "the plug-in has no parameter named '" + std::string(name) + "'. Closest names:";
    for (const std::string& close : closestNames(name, names))
        error += "\n    " + close;
    error += "\n(--list-params lists them all)";
    return nullptr;
}

std::optional<double> ParameterLookup::valueOf(const ParameterInfo& parameter, const std::string& text,
                                               std::string& error, std::string& warning) const {
    warning.clear();
    if (parameter.flags & CLAP_PARAM_IS_READONLY) {
        error = "'" + parameter.name + "' is read-only";
        return std::nullopt;
    }
    std::optional<double> value = instance_.textToValue(parameter.id, text);
    bool outside = false;
    if (value) {
        // Hosts clamp before they send; so does this one.
        const double clamped = std::clamp(*value, parameter.minimum, parameter.maximum);
        outside = clamped != *value || isBeyondEnd(parameter, text, clamped);
        value = clamped;
    } else if ((value = nearerStepEnd(parameter, text))) {
        outside = true;
    }
    if (!value) {
        error = "the plug-in cannot read '" + text + "' as a value of '" + parameter.name + "'; ";
        const std::vector<std::string> choices = choicesOf(parameter);
        const bool named = std::any_of(choices.begin(), choices.end(),
                                       [](const std::string& choice) { return !parseDecimal(choice); });
        if (!choices.empty() && (named || choices.size() <= kMaxNumberedChoices))
            error = withChoices(error + "its choices are", choices);
        else
            error += "its values read like '" + textOf(parameter, parameter.defaultValue) + "', from '" +
                     textOf(parameter, parameter.minimum) + "' to '" + textOf(parameter, parameter.maximum) +
                     "'";
        return std::nullopt;
    }
    if (outside)
        warning = "'" + text + "' is outside the range of '" + parameter.name + "'; using '" +
                  textOf(parameter, *value) + "'";
    return value;
}

bool ParameterLookup::isBeyondEnd(const ParameterInfo& parameter, const std::string& text,
                                  double value) const {
    // A stepped parameter reads no number between its steps, so moving the number tells nothing.
    if (parameter.isStepped()) return false;
    // Where the plug-in clamps: at an end, or where its text of an end reads (its display may stop short).
    bool atEnd = false;
    for (double end : {parameter.minimum, parameter.maximum})
        atEnd = atEnd || value == end || instance_.textToValue(parameter.id, textOf(parameter, end)) == value;
    if (!atEnd) return false;
    constexpr double kStep = 1e-3;
    for (double step : {kStep, -kStep}) {
        const std::optional<std::string> moved = withNumberMoved(text, step);
        // A number at the end itself reads as something else when moved inwards.
        if (!moved || instance_.textToValue(parameter.id, *moved) != value) return false;
    }
    return true;
}

std::optional<double> ParameterLookup::nearerStepEnd(const ParameterInfo& parameter,
                                                     const std::string& text) const {
    const std::optional<double> number = parseDecimal(text);
    const std::optional<double> low = parseDecimal(textOf(parameter, parameter.minimum));
    const std::optional<double> high = parseDecimal(textOf(parameter, parameter.maximum));
    if (!parameter.isStepped() || !number || !low || !high) return std::nullopt;
    if (*number < std::min(*low, *high)) return *low < *high ? parameter.minimum : parameter.maximum;
    if (*number > std::max(*low, *high)) return *low < *high ? parameter.maximum : parameter.minimum;
    return std::nullopt;
}

std::string ParameterLookup::textOf(const ParameterInfo& parameter, double value) const {
    if (std::optional<std::string> text = instance_.valueToText(parameter.id, value)) return *text;
    char number[32];
    std::snprintf(number, sizeof number, "%g", value);
    return number;
}

std::vector<std::string> ParameterLookup::choicesOf(const ParameterInfo& parameter) const {
    const double first = std::ceil(parameter.minimum), last = std::floor(parameter.maximum);
    if (!parameter.isStepped() || !(first <= last) || last - first >= double(kMaxChoices)) return {};
    std::vector<std::string> choices;
    for (double value = first; value <= last; ++value)
        choices.push_back(textOf(parameter, value));
    return choices;
}
