// The registry keys the settings live in. The product uses standard(); tests point them at keys of their
// own so they never touch the user's settings.
#pragma once

#include <string>

struct SettingLocations {
    // Current user: the shared settings, the instance settings and "PresetFolder".
    std::string productKey;
    // Current user: the previous major version's key, read once for its "PresetFolder".
    std::string previousProductKey;
    // Current user: "GraphicsAcceleration" and "RetinaEnabled" shared by all of the maker's products.
    std::string makerKey;
    // Local machine: "HelpFileName", written by the installer.
    std::string machineProductKey;

    // The product's own keys, from the version information.
    static SettingLocations standard();
};
