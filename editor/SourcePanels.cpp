/*
 * Creates the panel object for a source kind, each panel built on the shared modulation context; a
 * kind outside the enumerators yields null.
 */
#include "editor/EFPanel.h"
#include "editor/EGPanel.h"
#include "editor/MidiSourcePanel.h"
#include "editor/ModulationSection.h"
#include "editor/XLFOPanel.h"
#include "editor/XYPanel.h"

std::unique_ptr<SourcePanel> makeSourcePanel(SourceKind kind, ModulationContext& context) {
    switch (kind) {
    case SourceKind::XLFO: return std::make_unique<XLFOPanel>(context);
    case SourceKind::XY: return std::make_unique<XYPanel>(context);
    case SourceKind::EG: return std::make_unique<EGPanel>(context);
    case SourceKind::EF: return std::make_unique<EFPanel>(context);
    case SourceKind::Midi: return std::make_unique<MidiSourcePanel>(context);
    }
    return nullptr;
}
