// The settings of one instance's editor: which layout it shows, which optional panels, and its size when
// the user may resize it freely. What applies depends on the editor's shape; values that do not apply are
// neither read nor written. Main thread.
#pragma once

#include "persistence/LimitedIntProperty.h"
#include "persistence/SettingsGroup.h"

class PluginSettings : public SettingsGroup {
public:
    // What the editor offers.
    struct EditorShape {
        int layoutCount = 1;
        // Optional panels; "InterfacePanels" holds one bit per panel.
        int panelCount = 0;
        int minimumWidth = 0;
        int minimumHeight = 0;
        bool resizable = false;
    };

    static constexpr int kMaximumWidth = 16000;
    static constexpr int kMaximumHeight = 12000;

    PluginSettings(std::string productKey, const EditorShape& shape);

    void serialize(SettingSerializer& serializer) override;

    const EditorShape& editorShape() const { return m_shape; }

    // "InterfaceLayout": -1 (a freely resizable editor's own size) or 0 up to the layout count - 1.
    LimitedIntProperty interfaceLayout;
    // "InterfacePanels": 0 .. 2^panelCount.
    LimitedIntProperty interfacePanels;
    // "InterfaceWidth", "InterfaceHeight": the freely resized editor's size, from the minimum.
    LimitedIntProperty interfaceWidth;
    LimitedIntProperty interfaceHeight;

private:
    EditorShape m_shape;
};
