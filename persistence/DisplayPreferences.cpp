// The process's display preferences.
#include "persistence/DisplayPreferences.h"

DisplayPreferences& DisplayPreferences::process() {
    static DisplayPreferences preferences;
    return preferences;
}

// For example, 1 gives 0 (follow the system), 50 gives 1.0, 150 gives 1.5, and 450 is capped at
// 3.0.
float DisplayPreferences::scaleOfRetinaSetting(int value) {
    if (value == 1) return 0.0f;
    if (value < 100) return 1.0f;
    return static_cast<float>(value > 300 ? 300 : value) / 100.0f;
}
