// Reading a loaded preset's facts from the instance's parameters by name, as the text presets name them.
#include "tools/contactsheet/PresetFacts.h"

#include "product/LumenorPlugin.h"
#include "product/LumenorPresetLoading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace library {

namespace {

// Source numbers run in blocks: 0-7 are the XY pads' axes (two per pad), 8-13 XLFOs, 14-19 EGs,
// 20-23 EFs and 24-33 MIDI sources.
constexpr int kFirstXLFO = 8, kFirstEG = 14, kFirstEF = 20, kFirstMidi = 24, kSourceCount = 34;

// Reads parameters by name; a name the collection does not know reads as 0, and id answers
// whatever indexOfName returns.
class Values {
public:
    explicit Values(const LumenorPlugin& plugin) : plugin_(plugin) {}
    int id(const std::string& name) const { return plugin_.parameterCollection().indexOfName(name); }
    float operator()(const std::string& name) const {
        const int index = id(name);
        return index < 0 ? 0.0f : plugin_.parameterCollection().parameter(index)->value();
    }
    // Rounds the stored float to the nearest whole choice index.
    int choice(const std::string& name) const { return int(std::lround((*this)(name))); }

private:
    const LumenorPlugin& plugin_;
};

std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// The topology the routing parameter selects for this many filters in this mode.
int configurationOf(int mode, int activeFilters, int routing) {
    if (mode == 0) {
        const int choices = activeFilters >= 2 ? 1 << (activeFilters - 1) : 1;
        return std::clamp(routing, 0, choices - 1);
    }
    if (activeFilters < 4) return 0;
    const int choice = std::clamp(routing, 0, 3);
    return choice % 2 + 4 * (choice / 2 % 2);
}

} // namespace

// Negative numbers fall into XY; factsOf drops them before calling.
SourceKind kindOfSource(int source) {
    if (source < kFirstXLFO) return SourceKind::XY;
    if (source < kFirstEG) return SourceKind::XLFO;
    if (source < kFirstEF) return SourceKind::EG;
    if (source < kFirstMidi) return SourceKind::EF;
    return SourceKind::MIDI;
}

// Returns nullopt on success, otherwise the loader's message, or a fixed text when that message is
// empty.
std::optional<std::string> loadPresetFile(LumenorPlugin& plugin, const std::string& path) {
    const ErrorResult result = loadLumenorPresetFile(plugin, plugin.presetInstance(), path);
    if (result.succeeded()) return std::nullopt;
    return result.errorMessage().empty() ? std::string("the load failed without a message")
                                         : result.errorMessage();
}

PresetFacts factsOf(const LumenorPlugin& plugin) {
    const Values value(plugin);
    PresetFacts facts;
    facts.routingMode = value.choice("Routing Mode");
    const int active = std::clamp(value.choice("Num Active Filters"), 1, 4);
    // The split modes use an even number of filters, at least two, half per channel.
    const int usable = facts.routingMode == 0 ? active : std::max(2, active / 2 * 2);
    facts.configuration = configurationOf(facts.routingMode, usable, value.choice("Routing"));
    std::array<bool, 4> filterInUse{};
    for (int k = 0; k < usable; ++k) {
        const std::string prefix = numbered("Filter ", k + 1) + " ";
        if (value.choice(prefix + "Enabled") == 0) continue;
        filterInUse[std::size_t(k)] = true;
        ++facts.filtersInUse;
        // The characteristic choice is clamped to 0..10 before it indexes the flags.
        facts.characteristics[std::size_t(std::clamp(value.choice(prefix + "Characteristic"), 0, 10))] = true;
    }

    const int xlfos = value.choice("Num Active XLFOs"), egs = value.choice("Num Active EGs"),
              efs = value.choice("Num Active EFs"), midis = value.choice("Num Active MIDI Sources"),
              xys = value.choice("Num Active XY Controllers");
    auto sourceActive = [&](int source) {
        switch (kindOfSource(source)) {
        // Pad n covers sources 2n and 2n + 1, so a source counts as active when its pad number is
        // below the active pad count.
        case SourceKind::XY: return source / 2 < xys;
        case SourceKind::XLFO: return source - kFirstXLFO < xlfos;
        case SourceKind::EG: return source - kFirstEG < egs;
        case SourceKind::EF: return source - kFirstEF < efs;
        case SourceKind::MIDI: return source - kFirstMidi < midis;
        }
        return false;
    };
    // matrixController is called on a non-const plugin, hence the cast.
    ModMatrixParamController& matrix = const_cast<LumenorPlugin&>(plugin).matrixController();
    const int slotCount = value.choice("Num Active Slots");
    for (int k = 0; k < slotCount; ++k) {
        const int source = matrix.source(k), target = matrix.target(k);
        // A slot is kept only when its source is in range and active, its target is non-negative,
        // it is not bypassed and its level is above 0. facts.sources is a set, so a source used by
        // several slots appears once.
        if (source < 0 || source >= kSourceCount || target < 0 || matrix.bypassed(k) || matrix.level(k) <= 0.0f ||
            !sourceActive(source))
            continue;
        facts.slots.push_back({k, source, target});
        facts.sources.insert(source);
    }
    // Derives from each modulating source which parameter an XY axis is, and whether the preset
    // needs tempo sync, MIDI or the side chain to move.
    for (const int source : facts.sources) {
        facts.kinds[std::size_t(kindOfSource(source))] = true;
        switch (kindOfSource(source)) {
        case SourceKind::XY:
            facts.xyParameters.push_back(value.id(numbered("XY Controller ", source / 2 + 1) +
                                                  (source % 2 == 0 ? " Hor" : " Ver")));
            break;
        case SourceKind::XLFO: {
            const std::string prefix = numbered("XLFO ", source - kFirstXLFO + 1) + " ";
            if (value.choice(prefix + "Sync Mode") != 0) facts.tempoSynced = true;
            if (value.choice(prefix + "MIDI Trigger") != 0) facts.midi = true;
            break;
        }
        case SourceKind::EG: {
            const int triggering = value.choice(numbered("EG ", source - kFirstEG + 1) + "Triggering");
            if (triggering == 1) facts.sideChain = true;
            if (triggering == 2) facts.midi = true;
            break;
        }
        case SourceKind::EF:
            if (value.choice(numbered("EF ", source - kFirstEF + 1) + "Input") == 1) facts.sideChain = true;
            break;
        case SourceKind::MIDI: {
            facts.midi = true;
            const std::string prefix = numbered("MIDI Source ", source - kFirstMidi + 1) + " ";
            // Input choice 5 is the one whose controller number is recorded, so the performance
            // later sweeps that controller.
            if (value.choice(prefix + "Input") == 5)
                facts.controllers.push_back(value.choice(prefix + "Controller Number"));
            break;
        }
        }
    }
    // The side chain is also needed when the audition signal choice is 2.
    if (value.choice("Audition Signal") == 2) facts.sideChain = true;

    // Relevance by the set a parameter belongs to: a filter that is in use, a source that modulates, a
    // slot that modulates; the globals always.
    const PresetParameterCollection& collection = plugin.parameterCollection();
    std::set<int> slotIndexes;
    for (const PresetFacts::Slot& slot : facts.slots)
        slotIndexes.insert(slot.index);
    // Reads the decimal number starting at position at: "Filter 3 Cutoff" from 7 gives 3; no
    // digits give 0.
    auto numberAfter = [](const std::string& name, std::size_t at) {
        int n = 0;
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
            n = n * 10 + (name[at++] - '0');
        return n;
    };
    auto startsWith = [](const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; };
    for (int id = 0; id < collection.count(); ++id) {
        const AbstractPluginParameter& parameter = *collection.parameter(id);
        const std::string& name = parameter.name();
        facts.values.push_back(parameter.value());
        bool relevant = true;
        // Of the "Num Active " counts, only the filter count is relevant.
        if (startsWith(name, "Num Active ")) relevant = name == "Num Active Filters";
        else if (startsWith(name, "Filter ")) relevant = filterInUse[std::size_t(numberAfter(name, 7) - 1) % 4];
        else if (startsWith(name, "XLFO ")) relevant = facts.sources.count(kFirstXLFO + numberAfter(name, 5) - 1);
        else if (startsWith(name, "EG ")) relevant = facts.sources.count(kFirstEG + numberAfter(name, 3) - 1);
        else if (startsWith(name, "EF ")) relevant = facts.sources.count(kFirstEF + numberAfter(name, 3) - 1);
        else if (startsWith(name, "MIDI Source "))
            relevant = facts.sources.count(kFirstMidi + numberAfter(name, 12) - 1);
        else if (startsWith(name, "XY Controller ")) {
            // XY Controller N holds the parameters of sources 2(N - 1) and 2(N - 1) + 1; it is
            // relevant if either modulates.
            const int n = numberAfter(name, 14) - 1;
            relevant = facts.sources.count(2 * n) || facts.sources.count(2 * n + 1);
        } else if (startsWith(name, "Slot "))
            relevant = slotIndexes.count(numberAfter(name, 5) - 1);
        // Anything not matched above is global and stays relevant. relevant and values grow
        // together, one entry per parameter id.
        facts.relevant.push_back(relevant);
    }
    return facts;
}

// Adds 2 for a different routing mode and 2 for a different configuration when either preset uses
// more than one filter. Then, for each parameter relevant in either preset, it adds 1 for a
// different stepped value or the difference divided by the parameter's range: values 20 and 45 on
// a 0-100 range add 0.25.
double presetDistance(const PresetFacts& a, const PresetFacts& b, const LumenorPlugin& layout) {
    const PresetParameterCollection& collection = layout.parameterCollection();
    double distance = 0.0;
    if (a.routingMode != b.routingMode) distance += 2.0;
    if (a.configuration != b.configuration && std::max(a.filtersInUse, b.filtersInUse) > 1) distance += 2.0;
    const std::size_t count = std::min({a.values.size(), b.values.size(), std::size_t(collection.count())});
    for (std::size_t id = 0; id < count; ++id) {
        if (!a.relevant[id] && !b.relevant[id]) continue;
        const AbstractPluginParameter& parameter = *collection.parameter(int(id));
        if (parameter.isStepped()) {
            distance += std::lround(a.values[id]) != std::lround(b.values[id]) ? 1.0 : 0.0;
        } else {
            const double range = double(parameter.maximum()) - double(parameter.minimum());
            // A parameter with no range adds nothing.
            if (range > 0.0) distance += std::fabs(double(a.values[id]) - double(b.values[id])) / range;
        }
    }
    return distance;
}

} // namespace library
