// The process-wide choices every editor of the process follows: its scale and whether it draws with
// graphics acceleration. Set from the settings at start-up and when the user changes them; any thread.
#pragma once

#include <atomic>

class DisplayPreferences {
public:
    // The one holder of the process.
    static DisplayPreferences& process();

    // 0 means follow the system's scale; otherwise the factor (1.0 to 3.0) applied to logical sizes.
    float editorScale() const { return m_editorScale.load(std::memory_order_relaxed); }
    void setEditorScale(float scale) { m_editorScale.store(scale, std::memory_order_relaxed); }

    bool graphicsAcceleration() const { return m_graphicsAcceleration.load(std::memory_order_relaxed) != 0; }
    // The stored "GraphicsAcceleration" value: 0 draws in software; its low four bits also choose the frame
    // period of accelerated drawing.
    int graphicsAccelerationSetting() const { return m_graphicsAcceleration.load(std::memory_order_relaxed); }
    void setGraphicsAcceleration(int setting) { m_graphicsAcceleration.store(setting, std::memory_order_relaxed); }

    // The scale a stored "RetinaEnabled" asks for: 1 follows the system (0), other values below 100 give
    // 1.0, from 100 up the percentage, at most 300 % (a larger stored value would ask for windows bigger
    // than any screen).
    static float scaleOfRetinaSetting(int value);

    void applyRetinaSetting(int value) { setEditorScale(scaleOfRetinaSetting(value)); }

private:
    std::atomic<float> m_editorScale{0.0f};
    std::atomic<int> m_graphicsAcceleration{1};
};
