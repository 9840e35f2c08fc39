#include "editor/ModulationSection.h"
#include "editor/XLFOPanel.h"

std::unique_ptr<SourcePanel> makeSourcePanel(SourceKind kind, ModulationContext& context) {
    (void)context;
    switch (kind) {
    case SourceKind::XLFO: return std::make_unique<XLFOPanel>(context);
    case SourceKind::XY:
    case SourceKind::EG:
    case SourceKind::EF:
    case SourceKind::Midi:
        break;
    }
    return nullptr;
}
