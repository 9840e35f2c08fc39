// Resolving --set and --ramp, and turning them into a flush and into scheduled value events.
#include "tools/render/ParameterEvents.h"

#include <algorithm>
#include <cmath>

double ResolvedRamp::valueAt(uint64_t frame, uint64_t frameCount) const {
    // Position runs from 0 at frame 0 to 1 at the last frame, and later frames hold the end value;
    // with frameCount 0 or 1 it is 1, the to value. Example: 5 frames, frame 2 gives 0.5.
    double position = frameCount > 1 ? double(std::min(frame, frameCount - 1)) / double(frameCount - 1) : 1.0;
    double value = from + (to - from) * position;
    // Stepped parameters round to the nearest whole value, halves away from zero: a ramp from 0 to
    // 3 halfway gives 1.5, which becomes 2.
    return parameter && parameter->isStepped() ? std::round(value) : value;
}

namespace {

std::optional<double> valueOf(const ParameterLookup& lookup, const ParameterInfo& parameter,
                              const std::string& text, std::string& error,
                              std::vector<std::string>& warnings) {
    std::string warning;
    // The lookup fills error when it returns nothing, and a warning is kept even when a value is
    // returned.
    std::optional<double> value = lookup.valueOf(parameter, text, error, warning);
    if (!warning.empty()) warnings.push_back(warning);
    return value;
}

} // namespace

std::optional<ParameterChange> resolveAssignment(const ParameterLookup& lookup,
                                                 const ParameterAssignment& assignment, std::string& error,
                                                 std::vector<std::string>& warnings) {
    // find fills error for an unknown name, so every nullopt return leaves an error text behind.
    const ParameterInfo* parameter = lookup.find(assignment.name, error);
    if (!parameter) return std::nullopt;
    std::optional<double> value = valueOf(lookup, *parameter, assignment.text, error, warnings);
    if (!value) return std::nullopt;
    return ParameterChange{parameter, *value};
}

std::optional<ResolvedRamp> resolveRamp(const ParameterLookup& lookup, const ParameterRamp& ramp,
                                        std::string& error, std::vector<std::string>& warnings) {
    const ParameterInfo* parameter = lookup.find(ramp.name, error);
    if (!parameter) return std::nullopt;
    // Only ramps require automatable parameters; fixed values for --set are not checked for this
    // here.
    if (!(parameter->flags & CLAP_PARAM_IS_AUTOMATABLE)) {
        error = "'" + parameter->name + "' cannot be automated; use --set for a fixed value";
        return std::nullopt;
    }
    std::optional<double> from = valueOf(lookup, *parameter, ramp.fromText, error, warnings);
    if (!from) return std::nullopt;
    std::optional<double> to = valueOf(lookup, *parameter, ramp.toText, error, warnings);
    if (!to) return std::nullopt;
    return ResolvedRamp{parameter, *from, *to};
}

bool flushChanges(claphost::PluginInstance& instance, std::span<const ParameterChange> changes) {
    // Every change goes at time 0 in one flush, and the plug-in's output events are discarded.
    claphost::InputEventList in;
    claphost::OutputEventList out;
    for (const ParameterChange& change : changes)
        in.paramValue(0, change.parameter->id, change.value, change.parameter->cookie);
    return instance.flushParams(in, out);
}

void scheduleRamp(const ResolvedRamp& ramp, uint64_t frameCount, EventSchedule& schedule, uint32_t interval) {
    if (frameCount == 0 || !ramp.parameter) return;
    // An interval of 0 is raised to 1, since otherwise the loop below would never advance.
    interval = std::max<uint32_t>(interval, 1);
    for (uint64_t frame = 0; frame < frameCount; frame += interval)
        schedule.paramValue(frame, ramp.parameter->id, ramp.valueAt(frame, frameCount),
                            ramp.parameter->cookie);
    // The last frame gets its own event unless the stride already landed on it. Example: 10 frames
    // with interval 4 give events at 0, 4 and 8, plus 9; with 9 frames, 8 is already the last.
    if ((frameCount - 1) % interval != 0)
        schedule.paramValue(frameCount - 1, ramp.parameter->id, ramp.valueAt(frameCount - 1, frameCount),
                            ramp.parameter->cookie);
}
