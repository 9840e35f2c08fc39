/*
 * Maps each source kind to its display names, theme colour, parameter list and block of matrix
 * source numbers. It also converts between matrix numbers, kind-and-set pairs and the source bar's
 * labels. Each kind's numbers start at its first number and run sourcesPerSet per set, so
 * sourceNumber and sourceOf invert each other within a kind's range.
 */
#include "editor/SourceKinds.h"

#include "gui/Theme.h"
#include "product/LumenorParameters.h"
#include "product/LumenorSources.h"

const char* sourceTypeName(SourceKind kind) {
    switch (kind) {
    case SourceKind::XY: return "XY Controller";
    case SourceKind::XLFO: return "XLFO";
    case SourceKind::EG: return "Envelope Generator";
    case SourceKind::EF: return "Envelope Follower";
    case SourceKind::Midi: return "MIDI Source";
    }
    // Reached only for a value outside the enumerators; the other switches fall back the same way.
    return "";
}

const char* sourceShortName(SourceKind kind) {
    switch (kind) {
    case SourceKind::XY: return "XY";
    case SourceKind::XLFO: return "XLFO";
    case SourceKind::EG: return "EG";
    case SourceKind::EF: return "EF";
    case SourceKind::Midi: return "MIDI";
    }
    return "";
}

gui::Color sourceColor(SourceKind kind) {
    switch (kind) {
    case SourceKind::XY: return gui::theme::xyColor;
    case SourceKind::XLFO: return gui::theme::xlfoColor;
    case SourceKind::EG: return gui::theme::egColor;
    case SourceKind::EF: return gui::theme::efColor;
    case SourceKind::Midi: return gui::theme::midiColor;
    }
    return gui::theme::text;
}

AbstractParameterSetList& sourceList(LumenorParameters& parameters, SourceKind kind) {
    switch (kind) {
    case SourceKind::XY: return parameters.xyControllers;
    case SourceKind::XLFO: return parameters.xlfos;
    case SourceKind::EG: return parameters.egs;
    case SourceKind::EF: return parameters.efs;
    case SourceKind::Midi: return parameters.midiSources;
    }
    return parameters.xlfos;
}

int sourcesPerSet(SourceKind kind) {
    return kind == SourceKind::XY ? 2 : 1;
}

namespace {
int firstSource(SourceKind kind) {
    switch (kind) {
    case SourceKind::XY: return 0;
    case SourceKind::XLFO: return LumenorSources::firstXLFO;
    case SourceKind::EG: return LumenorSources::firstEG;
    case SourceKind::EF: return LumenorSources::firstEF;
    case SourceKind::Midi: return LumenorSources::firstMidi;
    }
    return 0;
}

int setCount(SourceKind kind) {
    switch (kind) {
    case SourceKind::XY: return LumenorSources::xyCount;
    case SourceKind::XLFO: return LumenorSources::xlfoCount;
    case SourceKind::EG: return LumenorSources::egCount;
    case SourceKind::EF: return LumenorSources::efCount;
    case SourceKind::Midi: return LumenorSources::midiCount;
    }
    return 0;
}
} // namespace

int sourceNumber(SourceKind kind, int instance, int axis) {
    // Example: sourceNumber(XY, 1, 1) is 0 + 1·2 + 1 = 3.
    return firstSource(kind) + instance * sourcesPerSet(kind) + axis;
}

bool sourceOf(int source, SourceKind& kind, int& instance, int& axis) {
    // Kinds are tried in kSourceKinds order and the first range holding the number wins. A number
    // outside every range gives false and leaves the outputs untouched.
    for (SourceKind k : kSourceKinds) {
        const int first = firstSource(k);
        const int count = setCount(k) * sourcesPerSet(k);
        if (source >= first && source < first + count) {
            kind = k;
            // For XY, with two numbers per set, 3 gives set 1 (3 / 2) and axis 1 (3 % 2), provided
            // the XY range reaches 3.
            instance = (source - first) / sourcesPerSet(k);
            axis = (source - first) % sourcesPerSet(k);
            return true;
        }
    }
    return false;
}

std::string sourceLabel(SourceKind kind, int instance) {
    return std::string(sourceShortName(kind)) + " " + std::to_string(instance + 1);
}

bool parseSourceLabel(const std::string& label, SourceKind& kind, int& instance) {
    for (SourceKind k : kSourceKinds) {
        const std::string prefix = std::string(sourceShortName(k)) + " ";
        // The label needs the kind's short name, a space and at least one more character, so "XLFO
        // " alone fails.
        if (label.size() <= prefix.size() || label.compare(0, prefix.size(), prefix) != 0) continue;
        int number = 0;
        for (std::size_t i = prefix.size(); i < label.size(); ++i) {
            const char c = label[i];
            // Any non-digit fails, and so does a digit that follows a number already above 999, so
            // at most four digits are read.
            if (c < '0' || c > '9' || number > 999) return false;
            number = number * 10 + (c - '0');
        }
        // Zero and leading zeros are rejected: "EG 0" and "EG 02" fail, while "EG 12" gives set
        // 11.
        if (number < 1 || label[prefix.size()] == '0') return false;
        kind = k;
        instance = number - 1;
        return true;
    }
    return false;
}
