// The instance settings and the rules of which of them an editor stores.
#include "persistence/PluginSettings.h"

#include "platform/SettingSerializer.h"

#include <algorithm>

namespace {

// 2^30 is the largest power of two an int holds; no editor has that many panels.
int panelMaskLimit(int panelCount) {
    return 1 << std::clamp(panelCount, 0, 30);
}

} // namespace

PluginSettings::PluginSettings(std::string productKey, const EditorShape& shape)
    : SettingsGroup(std::move(productKey)),
      interfaceLayout(this, shape.resizable ? -1 : 0, shape.layoutCount - 1, -1),
      interfacePanels(this, 0, panelMaskLimit(shape.panelCount), 0),
      interfaceWidth(this, shape.minimumWidth, kMaximumWidth, shape.minimumWidth),
      interfaceHeight(this, shape.minimumHeight, kMaximumHeight, shape.minimumHeight), m_shape(shape) {}

void PluginSettings::serialize(SettingSerializer& serializer) {
    if (m_shape.layoutCount >= 2 || m_shape.resizable)
        interfaceLayout.assign(serializer.serializeInt("InterfaceLayout", interfaceLayout.value()));
    if (m_shape.panelCount > 0)
        interfacePanels.assign(serializer.serializeInt("InterfacePanels", interfacePanels.value()));
    if (m_shape.resizable) {
        interfaceWidth.assign(serializer.serializeInt("InterfaceWidth", interfaceWidth.value()));
        interfaceHeight.assign(serializer.serializeInt("InterfaceHeight", interfaceHeight.value()));
    }
}
