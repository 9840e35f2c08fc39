// The five kinds of modulation source as the editor shows them: their names, colours, parameter lists and
// the matrix's source numbers of their sets (an XY controller is two sources, one per axis).
#pragma once

#include "gui/Color.h"

#include <array>
#include <string>

class AbstractParameterSetList;
class LumenorParameters;

enum class SourceKind { XY = 0, XLFO = 1, EG = 2, EF = 3, Midi = 4 };

// In the order of the source bar and the Add Source menu.
inline constexpr std::array<SourceKind, 5> kSourceKinds = {SourceKind::XY, SourceKind::XLFO, SourceKind::EG,
                                                           SourceKind::EF, SourceKind::Midi};

// "XY Controller", "XLFO", "Envelope Generator", "Envelope Follower", "MIDI Source".
const char* sourceTypeName(SourceKind kind);
// "XY", "XLFO", "EG", "EF", "MIDI": the source bar's buttons.
const char* sourceShortName(SourceKind kind);
gui::Color sourceColor(SourceKind kind);
AbstractParameterSetList& sourceList(LumenorParameters& parameters, SourceKind kind);
// Matrix source numbers: set `instance` of the kind owns sourcesPerSet numbers from sourceNumber(kind, instance).
int sourcesPerSet(SourceKind kind);
int sourceNumber(SourceKind kind, int instance, int axis = 0);
// The kind and set of a matrix source number; false for a number outside every kind.
bool sourceOf(int source, SourceKind& kind, int& instance, int& axis);
// The button's text for a set: "XLFO 2"; an XY controller's axis "XY 1 X".
std::string sourceLabel(SourceKind kind, int instance);
// The kind and set a set's label names ("XLFO 2", "MIDI 1"); false for any other text. The set may lie
// beyond the kind's list: the caller knows how long it is.
bool parseSourceLabel(const std::string& label, SourceKind& kind, int& instance);
