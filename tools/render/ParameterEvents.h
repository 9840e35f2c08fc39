// --set and --ramp as values the plug-in understands: names and texts resolved through ParameterLookup,
// fixed values sent in one parameters flush before activation (as a host restores a project), ramps as
// value events every few frames while rendering (as a host plays automation).
#pragma once

#include "tools/claphost/PluginInstance.h"
#include "tools/render/EventSchedule.h"
#include "tools/render/OptionValues.h"
#include "tools/render/ParameterLookup.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

struct ParameterChange {
    const ParameterInfo* parameter = nullptr;
    double value = 0.0;
};

struct ResolvedRamp {
    const ParameterInfo* parameter = nullptr;
    double from = 0.0, to = 0.0;

    // The ramp's value at a frame of a file of frameCount frames: `from` at the first, `to` at the last;
    // stepped parameters move in whole steps.
    double valueAt(uint64_t frame, uint64_t frameCount) const;
};

// Frames between two events of a ramp: a step the plug-in's smoothing hides.
inline constexpr uint32_t kRampInterval = 64;

// Values outside a parameter's range are clamped, each with a warning added to `warnings`.
std::optional<ParameterChange> resolveAssignment(const ParameterLookup& lookup,
                                                 const ParameterAssignment& assignment, std::string& error,
                                                 std::vector<std::string>& warnings);
std::optional<ResolvedRamp> resolveRamp(const ParameterLookup& lookup, const ParameterRamp& ramp,
                                        std::string& error, std::vector<std::string>& warnings);

// Sends the values through the params extension's flush; the plug-in must be inactive. False when it has
// no params extension.
bool flushChanges(claphost::PluginInstance& instance, std::span<const ParameterChange> changes);
// Events at frames 0, interval, 2·interval, … and at the last frame.
void scheduleRamp(const ResolvedRamp& ramp, uint64_t frameCount, EventSchedule& schedule,
                  uint32_t interval = kRampInterval);
