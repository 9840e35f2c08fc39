// The product's per-user editor settings: the generic instance settings plus the width layout and whether
// the modulation area shows, which together decide the editor's size. The editor has no optional panels and
// is not freely resizable; its normal and wide layouts are the product's own "InterfaceLayout", written
// after the generic value of that name so that it is the one stored. Main thread.
#pragma once

#include "persistence/PluginSettings.h"

class LumenorSettings : public PluginSettings {
public:
    static constexpr int kNormalWidth = 640;
    static constexpr int kWideWidth = 926;
    static constexpr int kCompactHeight = 317;
    static constexpr int kModulationHeight = 510;
    static constexpr int kLargestWidth = kWideWidth;
    static constexpr int kLargestHeight = kModulationHeight;

    explicit LumenorSettings(std::string productKey);

    void serialize(SettingSerializer& serializer) override;

    // Logical units; the editor window multiplies them by the display scale.
    int editorWidth() const { return layout.value() == 1 ? kWideWidth : kNormalWidth; }
    int editorHeight() const { return showModulation.value() ? kModulationHeight : kCompactHeight; }

    // "InterfaceLayout": 0 normal width, 1 wide.
    LimitedIntProperty layout;
    // "ShowModulation".
    Property<bool> showModulation;
};
