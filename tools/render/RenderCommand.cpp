// Parsing, running and reporting; every failure ends in one clear message and exit code 1.
#include "tools/render/RenderCommand.h"

#include "tools/render/Levels.h"
#include "tools/render/RenderSession.h"

#include <cstdio>

namespace {

constexpr const char* kProgram = "lumenor-render";

// Every error is printed to the error stream with the program name in front, and the returned 1
// becomes the process's exit code.
int fail(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n";
    return 1;
}

// Formats one number with a printf-style format into a 64-byte buffer, which snprintf truncates
// rather than overruns.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Prints one tab-separated line per parameter: id, name, default value, and the minimum and
// maximum in the plug-in's own text. The lookup pointer is dereferenced, so loadPlugin must have
// succeeded first.
void listParameters(const RenderSession& session, std::ostream& out) {
    const ParameterLookup& lookup = *session.parameters();
    for (const ParameterInfo& parameter : lookup.parameters())
        out << parameter.id << "\t" << parameter.name << "\t"
            << lookup.textOf(parameter, parameter.defaultValue) << "\t("
            << lookup.textOf(parameter, parameter.minimum) << " .. "
            << lookup.textOf(parameter, parameter.maximum) << ")\n";
}

void report(const RenderSession& session, std::ostream& out) {
    const RenderOptions& options = session.options();
    const AudioData& output = session.result().output;
    const ParameterLookup& lookup = *session.parameters();
    // Seconds are frames over rate: 192000 frames at 48000 Hz gives 4.000 s. The same value feeds
    // the real-time factor below.
    const double seconds = double(output.frameCount()) / output.sampleRate;

    out << "plug-in:   " << session.pluginName() << " (" << session.instance()->module().path() << ")\n";
    out << "input:     " << session.inputLabel() << "\n";
    out << "rendered:  " << formatted("%.3f", seconds) << " s at " << formatted("%.0f", output.sampleRate)
        << " Hz, " << (session.channels() == 1 ? "mono" : "stereo") << ", blocks of " << options.blockSize
        << " frames, " << formatted("%g", options.tempo) << " BPM"
        << (options.outputPath.empty() ? "" : ", to " + options.outputPath) << "\n";
    if (!options.presetPath.empty()) out << "preset:    " << options.presetPath << "\n";
    // These are the values as the session resolved them, so a clamped value shows what was used
    // rather than what was typed.
    for (const ParameterChange& change : session.changes())
        out << "set:       " << change.parameter->name << " = "
            << lookup.textOf(*change.parameter, change.value) << "\n";
    for (const ResolvedRamp& ramp : session.ramps())
        out << "ramp:      " << ramp.parameter->name << " from " << lookup.textOf(*ramp.parameter, ramp.from)
            << " to " << lookup.textOf(*ramp.parameter, ramp.to) << "\n";
    if (!options.notes.empty()) out << "notes:     " << options.notes.size() << "\n";

    Levels levels = Levels::measure(output);
    out << "peak:      " << decibelText(levels.peak) << "\n";
    out << "RMS:       " << decibelText(levels.rms) << "\n";
    // The real-time factor is audio seconds over CPU seconds: 4 s of audio rendered in 0.05 s of
    // CPU prints 80.0x. A CPU time of zero would divide by zero, so it gets its own line.
    const double cpu = session.result().cpuSeconds;
    if (cpu > 0.0)
        out << "real time: " << formatted("%.1f", seconds / cpu) << "x (audio seconds per CPU second)\n";
    else
        out << "real time: too fast to measure\n";
    if (!options.plotPath.empty()) out << "plot:      " << options.plotPath << "\n";
    if (!options.savePresetPath.empty()) out << "saved:     " << options.savePresetPath << "\n";
}

} // namespace

int runRenderCommand(std::span<const char* const> argv, const std::string& defaultPluginPath,
                     std::ostream& out, std::ostream& err) {
    RenderOptions options;
    // The default is set before parsing so that a --plugin argument overwrites it.
    options.pluginPath = defaultPluginPath;
    std::string error;
    // Help prints the usage on the normal output and exits 0. An invalid command line exits 1,
    // with a pointer to --help added to the message.
    switch (RenderOptions::parse(argv, options, error)) {
    case RenderOptions::Outcome::ShowHelp:
        out << RenderOptions::usage(kProgram);
        return 0;
    case RenderOptions::Outcome::Invalid:
        return fail(err, error + " (see --help)");
    case RenderOptions::Outcome::Run:
        break;
    }

    RenderSession session(options);
    // --list-params only loads the plug-in: no input is read, nothing is rendered, and no report
    // follows.
    if (options.listParameters) {
        if (!session.loadPlugin(error)) return fail(err, error);
        listParameters(session, out);
        return 0;
    }
    const bool rendered = session.run(error);
    // Warnings are printed before the failure check, because the session keeps them even when a
    // later step fails.
    for (const std::string& warning : session.warnings())
        err << kProgram << ": warning: " << warning << "\n";
    if (!rendered) return fail(err, error);
    report(session, out);
    return 0;
}
