#include "editor/ModulationSection.h"

std::unique_ptr<SourcePanel> makeSourcePanel(SourceKind kind, ModulationContext& context) {
    (void)context;
    switch (kind) {
    case SourceKind::XY:
    case SourceKind::XLFO:
    case SourceKind::EG:
    case SourceKind::EF:
    case SourceKind::Midi:
        break;
    }
    return nullptr;
}
