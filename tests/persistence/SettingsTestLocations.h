// The settings keys of one test, laid out like the product's.
#pragma once

#include "persistence/SettingLocations.h"

#include "../platform/TestSettingsKeys.h"

inline SettingLocations testLocations(const TestSettingsKeys& keys) {
    return {keys.key("Quorvane\\Lumenor\\2.0"), keys.key("Quorvane\\Lumenor\\1.0"), keys.key("Quorvane"),
            keys.key("Quorvane\\Lumenor\\2.0")};
}
