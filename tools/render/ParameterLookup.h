// Finding the plug-in's parameters by the names its params extension gives, and turning value texts into
// values with the plug-in's own text_to_value, so that "800 Hz" means what the plug-in's display means.
// A name that matches nothing gets the closest names in its error, a value beyond the range its nearer end
// with a warning.
#pragma once

#include "tools/claphost/PluginInstance.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ParameterInfo {
    clap_id id = CLAP_INVALID_ID;
    std::string name;
    uint32_t flags = 0;
    void* cookie = nullptr;
    double minimum = 0.0, maximum = 1.0, defaultValue = 0.0;

    bool isStepped() const { return flags & CLAP_PARAM_IS_STEPPED; }
};

class ParameterLookup {
public:
    // Reads every parameter's info; main thread.
    explicit ParameterLookup(const claphost::PluginInstance& instance);

    const std::vector<ParameterInfo>& parameters() const { return parameters_; }

    // The parameter with exactly this name, else the only one with this name in another letter case.
    // Null with an error that lists the closest names.
    const ParameterInfo* find(std::string_view name, std::string& error) const;
    // The value the plug-in reads from the text; nothing, with an error that shows how the plug-in writes
    // this parameter's values (every choice of a stepped one), when it cannot read it. A value outside the
    // range is brought to its nearer end, with a warning naming the parameter and the value used; empty
    // otherwise.
    std::optional<double> valueOf(const ParameterInfo& parameter, const std::string& text, std::string& error,
                                  std::string& warning) const;
    // The plug-in's text for a value, or the number itself when the plug-in gives none.
    std::string textOf(const ParameterInfo& parameter, double value) const;
    // The texts of a stepped parameter's values from its minimum to its maximum; empty for a continuous one
    // or one with more steps than anyone would read.
    std::vector<std::string> choicesOf(const ParameterInfo& parameter) const;

private:
    // Whether the plug-in read the text as `value` only because it clamped a number beyond the range:
    // then the value is where an end reads, and numbers a little either side of the text's own read the
    // same.
    bool isBeyondEnd(const ParameterInfo& parameter, const std::string& text, double value) const;
    // The end of a range of numbered steps that a number beyond it is nearer to; the plug-in reads no
    // number outside its steps.
    std::optional<double> nearerStepEnd(const ParameterInfo& parameter, const std::string& text) const;

    const claphost::PluginInstance& instance_;
    std::vector<ParameterInfo> parameters_;
};

// At most `limit` names closest to `wanted`, best first: names holding it (or held by it) before the rest,
// then by edit distance, letter case ignored.
std::vector<std::string> closestNames(std::string_view wanted, std::span<const std::string> names,
                                      size_t limit = 5);
// Levenshtein distance, letter case ignored.
size_t editDistance(std::string_view a, std::string_view b);
