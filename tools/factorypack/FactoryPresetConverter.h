// Turns the text presets kept in the repository into the binary files the plug-in ships, with the
// plug-in's own loaders and writers, so the shipped files hold exactly what the plug-in makes of the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LumenorPlugin;

class FactoryPresetConverter {
public:
    // Builds a plug-in instance: the user's folders must point somewhere harmless before this.
    FactoryPresetConverter();
    ~FactoryPresetConverter();
    FactoryPresetConverter(const FactoryPresetConverter&) = delete;
    FactoryPresetConverter& operator=(const FactoryPresetConverter&) = delete;

    // A whole preset in the current binary form, followed by the instance's settings block, which carries
    // author, description and tags. False, with `error` set, when the preset does not load cleanly.
    bool convertPreset(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

    // A section preset of section `row` in the section presets' binary form (no settings block).
    bool convertSectionPreset(int row, const std::string& path, std::vector<std::uint8_t>& bytes,
                              std::string& error);

private:
    std::unique_ptr<LumenorPlugin> plugin_;
};
