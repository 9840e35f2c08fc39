// lumenor-contactsheet: renders every factory preset over the performance and writes one PNG per factory
// folder with a small spectrogram of each preset beside its name; --report also prints, per preset, the
// measurements the library's tests hold it to. It runs in folders of its own, so the user's settings and
// presets neither change the result nor are changed by it.
#include "gui/ImageFile.h"
#include "product/LumenorPlugin.h"
#include "tools/contactsheet/ContactSheet.h"
#include "tools/contactsheet/LibraryFiles.h"
#include "tools/contactsheet/Performance.h"
#include "tools/factorypack/UserFolderIsolation.h"
#include "tools/render/Levels.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

const char kUsage[] =
    "usage: lumenor-contactsheet [options] OUTPUT-FOLDER\n"
    "  --factory FOLDER   the factory tree (default: resources/factory of this source tree)\n"
    "  --plugin FILE      the .clap file (default: the one built beside this tool)\n"
    "  --only TEXT        only the presets whose path holds TEXT\n"
    "  --report           also print each preset's peak, its difference to the render with its slots\n"
    "                     bypassed and how far each of its sources moved\n"
    "writes one PNG per factory folder into OUTPUT-FOLDER\n";

// Turns a folder into one flat file name in the output folder. For example, "Synth/Pads" becomes
// "Synth-Pads.png", and the root folder, which is empty, becomes "Root.png".
std::string sheetFileName(const std::string& folder) {
    std::string name = folder.empty() ? "Root" : folder;
    for (char& c : name)
        if (c == '/') c = '-';
    return name + ".png";
}

double decibels(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0;
}

// Joins the names of the kinds present, in enum order and separated by spaces. For example, XLFO
// and EF give "XLFO EF", and no kind at all gives "static".
std::string kindsText(const library::PresetFacts& facts) {
    std::string text;
    for (int kind = 0; kind < library::kSourceKindCount; ++kind)
        if (facts.kinds[std::size_t(kind)]) text += std::string(text.empty() ? "" : " ") + library::kSourceKindNames[kind];
    return text.empty() ? "static" : text;
}

} // namespace

int main(int argc, char** argv) {
    std::string factory = LUMENOR_FACTORY_CONTENT, plugin = LUMENOR_CONTACTSHEET_DEFAULT_PLUGIN, output, only;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A value option is only consumed when another argument follows it. A trailing
        // "--factory", a second positional argument or an unknown option all print the usage and
        // exit with 2.
        if ((argument == "--factory" || argument == "--plugin" || argument == "--only") && i + 1 < argc)
            (argument == "--factory" ? factory : argument == "--plugin" ? plugin : only) = argv[++i];
        else if (argument == "--report")
            report = true;
        else if (!argument.empty() && argument[0] != '-' && output.empty())
            output = argument;
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (output.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::string error;
    // The isolation is created first and lives until `main` returns, so every load and render uses
    // the separate folders. The renderer is only created when the isolation succeeds, and both
    // failures report through the same `error`.
    const std::unique_ptr<UserFolderIsolation> isolation = UserFolderIsolation::create(error);
    std::unique_ptr<library::LibraryRenderer> renderer =
        isolation ? library::LibraryRenderer::create(plugin, error) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "lumenor-contactsheet: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(output);

    // Sheets are keyed by folder, so they are written in folder-name order, with each sheet's
    // entries in the order `factoryPresets` yields them.
    std::map<std::string, std::vector<library::SheetEntry>> sheets;
    int problems = 0;
    for (const library::LibraryPreset& preset : library::factoryPresets(factory)) {
        if (!only.empty() && preset.relativePath.find(only) == std::string::npos) continue;
        // A fresh instance for each preset, so that no state carries over from the previous one
        // into the facts.
        LumenorPlugin instance;
        if (const auto failure = library::loadPresetFile(instance, preset.path)) {
            std::fprintf(stderr, "%s: %s\n", preset.relativePath.c_str(), failure->c_str());
            ++problems;
            continue;
        }
        const library::PresetFacts facts = library::factsOf(instance);
        library::LibraryRenderer::Output rendered;
        if (!renderer->render(preset.path, facts, library::RenderSetup{}, rendered, error)) {
            std::fprintf(stderr, "%s: %s\n", preset.relativePath.c_str(), error.c_str());
            ++problems;
            continue;
        }
        const Levels levels = Levels::measure(rendered.audio);
        library::SheetEntry entry;
        entry.name = preset.name;
        char details[160];
        std::snprintf(details, sizeof details, "peak %.1f dBFS, rms %.1f dBFS, %s", decibels(levels.peak),
                      decibels(levels.rms), kindsText(facts).c_str());
        entry.details = details;
        // A preset is flagged when its peak exceeds 10^(1/20), about 1.122 (+1 dBFS), or its RMS
        // falls below 10^(-2) = 0.01 (-40 dBFS).
        entry.flagged = levels.peak > std::pow(10.0, 1.0 / 20.0) || levels.rms < std::pow(10.0, -40.0 / 20.0);
        if (report) {
            double difference = 0.0;
            // The bypassed render is only made when some slot modulates. Otherwise the difference
            // stays 0, and it also stays 0 when that render fails.
            if (!facts.slots.empty()) {
                library::LibraryRenderer::Output bypassed;
                library::RenderSetup setup;
                setup.slotsBypassed = true;
                if (renderer->render(preset.path, facts, setup, bypassed, error))
                    difference = library::spectralDifferenceDb(rendered.audio, bypassed.audio);
            }
            std::string motion;
            // Each source's travel is appended as " s<source>:<travel>" with three decimals.
            for (const auto& [source, travel] : library::sourceMotion(facts, 44100.0)) {
                char text[40];
                std::snprintf(text, sizeof text, " s%d:%.3f", source, travel);
                motion += text;
            }
            std::printf("%-60s peak %6.1f rms %6.1f diff %5.2f%s\n", preset.relativePath.c_str(),
                        decibels(levels.peak), decibels(levels.rms), difference, motion.c_str());
        }
        // The audio is moved into the entry only after the report is done with `rendered.audio`.
        entry.audio = std::move(rendered.audio);
        sheets[preset.folder].push_back(std::move(entry));
    }
    for (const auto& [folder, entries] : sheets) {
        const std::string path = (std::filesystem::path(output) / sheetFileName(folder)).string();
        if (!gui::writePng(library::drawContactSheet(folder.empty() ? "Factory presets" : folder, entries), path)) {
            std::fprintf(stderr, "lumenor-contactsheet: cannot write %s\n", path.c_str());
            ++problems;
        }
    }
    std::printf("%zu sheets written to %s, %d problems\n", sheets.size(), output.c_str(), problems);
    // The exit code is 1 when any preset failed to load or render or any sheet could not be
    // written. Flagged presets do not count as problems.
    return problems == 0 ? 0 : 1;
}
