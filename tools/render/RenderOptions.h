// The renderer's command line. Options live in one table (RenderOptions.cpp), so a new option is one
// entry there and one field here.
#pragma once

#include "tools/render/OptionValues.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct RenderOptions {
    enum class Outcome { Run, ShowHelp, Invalid };
    // FollowInput: mono for a one-channel input file, stereo otherwise.
    enum class Layout { FollowInput, Mono, Stereo };

    std::string pluginPath;     // default: the plug-in built beside the renderer
    std::string inputPath;      // empty: the built-in demo signal (or the sweep)
    std::string outputPath;     // empty: measure only
    std::string sidechainPath;  // empty: the side-chain input is silent
    std::string plotPath;       // empty: no picture
    std::string presetPath;     // empty: the plug-in's own start-up values
    std::string savePresetPath; // empty: no preset written
    std::optional<double> sampleRate;
    uint32_t blockSize = 512;
    std::optional<double> demoSeconds; // default kDefaultDemoSeconds
    bool sweep = false;
    Layout layout = Layout::FollowInput;
    double tempo = 120.0;
    std::vector<ParameterAssignment> assignments;
    std::vector<ParameterRamp> ramps;
    std::vector<NoteSpec> notes;
    bool listParameters = false;

    static constexpr double kDefaultDemoSeconds = 4.0;

    // Fills the options from the arguments (argv[0] is the program and is skipped); Invalid comes with a
    // readable error.
    static Outcome parse(std::span<const char* const> argv, RenderOptions& options, std::string& error);
    static std::string usage(const std::string& program);
    // Every option the table knows, for the help text's tests.
    static std::vector<std::string> optionNames();
};
