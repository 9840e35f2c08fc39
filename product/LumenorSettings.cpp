// The product's editor settings.
#include "product/LumenorSettings.h"

#include "platform/SettingSerializer.h"

// showModulation starts off, so a fresh editor opens at the compact height.
LumenorSettings::LumenorSettings(std::string productKey)
    : PluginSettings(std::move(productKey), {1, 0, kNormalWidth, kCompactHeight, false}),
      layout(this, 0, 1, 0), showModulation(this, false) {}

void LumenorSettings::serialize(SettingSerializer& serializer) {
    PluginSettings::serialize(serializer);
    // Each call passes the current value in and assigns what comes back, so the same code serves
    // reading and writing.
    layout.assign(serializer.serializeInt("InterfaceLayout", layout.value()));
    showModulation.assign(serializer.serializeBool("ShowModulation", showModulation.value()));
}
