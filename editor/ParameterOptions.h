// The names of a stepped parameter's options, as its own text gives them, for switches and menus.
#pragma once

#include "parameters/AbstractPluginParameter.h"

#include <cmath>
#include <string>
#include <vector>

inline std::vector<std::string> optionNames(const AbstractPluginParameter& p) {
    std::vector<std::string> names;
    for (int i = int(std::lround(p.minimum())); i <= int(std::lround(p.maximum())); ++i)
        names.push_back(p.text(float(i)));
    return names;
}
