// The option table of the renderer: each option's syntax, one-line help, example and how it is stored.
#include "tools/render/RenderOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace {

// These are the bounds the option lambdas check. The error texts and help lines repeat the same
// numbers, so a changed bound needs its texts changed too.
constexpr uint32_t kMaxBlockSize = 16384;
constexpr double kMinSampleRate = 1000.0;
constexpr double kMaxSampleRate = 768000.0;
constexpr double kMaxDemoSeconds = 600.0;
constexpr double kMinTempo = 10.0;
constexpr double kMaxTempo = 999.0;

// Compares from the end without regard to case, so "photo.PNG" passes and "png" fails because it
// is shorter than ".png". The unsigned char cast keeps tolower defined for bytes above 127.
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

// Each row gives the exact name matched against an argument. Its argument placeholder also decides
// whether parse consumes the next argv entry as the value. Its help text and example are what
// usage prints.
struct OptionSpec {
    const char* name;
    const char* argument; // null: the option takes no value
    const char* help;
    const char* example;
    // Stores the value; answers an error text, empty when the value is good.
    std::string (*apply)(RenderOptions&, std::string_view);
};

// In the order --help lists them.
const OptionSpec kOptions[] = {
    {"--plugin", "PATH", "the .clap file to load (default: the one built with this renderer)",
     "--plugin ~/.clap/Lumenor.clap",
     [](RenderOptions& o, std::string_view v) {
         // A path option only stores its text; whether the file exists is found out when the
         // session uses it.
         o.pluginPath = v;
         return std::string();
     }},
    {"--input", "FILE", "a WAV, FLAC or AIFF file to process instead of the demo signal", "--input drums.wav",
     [](RenderOptions& o, std::string_view v) {
         o.inputPath = v;
         return std::string();
     }},
    {"--output", "FILE", "where to write the result (.wav, .flac or .aiff); without it only levels are shown",
     "--output filtered.wav",
     [](RenderOptions& o, std::string_view v) {
         o.outputPath = v;
         return std::string();
     }},
    {"--sidechain", "FILE", "an audio file fed to the plug-in's side-chain input (same rate as the input)",
     "--sidechain kick.wav",
     [](RenderOptions& o, std::string_view v) {
         o.sidechainPath = v;
         return std::string();
     }},
    {"--rate", "HZ", "sample rate of the demo signal, 1000 to 768000 (default 48000 or the side chain's)",
     "--rate 96000",
     [](RenderOptions& o, std::string_view v) {
         // The range test is negated so that a NaN also fails: !(NaN >= 1000 && ...) is true. The
         // rate is stored as an optional, so a given rate stays distinguishable from none, and
         // none lets the demo follow the side chain.
         std::optional<double> rate = parseDecimal(v);
         if (!rate || !(*rate >= kMinSampleRate && *rate <= kMaxSampleRate))
             return std::string("--rate takes a sample rate from 1000 to 768000 Hz");
         o.sampleRate = rate;
         return std::string();
     }},
    {"--seconds", "S", "length of the demo signal or sweep in seconds (default 4)", "--seconds 10",
     [](RenderOptions& o, std::string_view v) {
         // The same NaN-rejecting form: 0 is refused and 600 is allowed. Being optional, an
         // explicit "--seconds 4" still counts as given in checkCombination.
         std::optional<double> seconds = parseDecimal(v);
         if (!seconds || !(*seconds > 0.0 && *seconds <= kMaxDemoSeconds))
             return std::string("--seconds takes a length above 0 and at most 600");
         o.demoSeconds = seconds;
         return std::string();
     }},
    {"--sweep", nullptr,
     "render a logarithmic sine sweep 20 Hz to 20 kHz at -6 dBFS instead of the demo signal",
     "--sweep --plot response.png",
     [](RenderOptions& o, std::string_view) {
         o.sweep = true;
         return std::string();
     }},
    {"--block", "N", "frames per process call, 1 to 16384, odd sizes too (default 512)", "--block 441",
     [](RenderOptions& o, std::string_view v) {
         uint32_t frames = 0;
         // from_chars must consume the whole text, so "441" passes, while "441x", "4.5", "-5" and
         // the empty string fail. A value too large for uint32_t reports an error code instead of
         // wrapping.
         auto [end, failure] = std::from_chars(v.data(), v.data() + v.size(), frames);
         if (failure != std::errc{} || end != v.data() + v.size() || frames < 1 || frames > kMaxBlockSize)
             return std::string("--block takes a whole number of frames from 1 to 16384");
         o.blockSize = frames;
         return std::string();
     }},
    {"--mono", nullptr, "process in the plug-in's mono layout (a stereo input is mixed down)", "--mono",
     [](RenderOptions& o, std::string_view) {
         // Repeating --mono is accepted; only the opposite layout already chosen is an error,
         // whichever of the two comes first.
         if (o.layout == RenderOptions::Layout::Stereo)
             return std::string("--mono and --stereo exclude each other");
         o.layout = RenderOptions::Layout::Mono;
         return std::string();
     }},
    {"--stereo", nullptr, "process in the stereo layout (a mono input feeds both channels)", "--stereo",
     [](RenderOptions& o, std::string_view) {
         if (o.layout == RenderOptions::Layout::Mono)
             return std::string("--mono and --stereo exclude each other");
         o.layout = RenderOptions::Layout::Stereo;
         return std::string();
     }},
    {"--set", "\"NAME=VALUE\"",
     "set a parameter before rendering, the value as the plug-in writes it (repeatable, once per parameter)",
     "--set \"Filter 1 Freq=800 Hz\"",
     [](RenderOptions& o, std::string_view v) {
         // Parsing is delegated, and only a clean parse is stored. Duplicate parameters are not
         // caught here; the session checks them once names resolve to parameters.
         ParameterAssignment assignment;
         std::string error = parseAssignment(v, assignment);
         if (error.empty()) o.assignments.push_back(assignment);
         return error;
     }},
    {"--ramp", "\"NAME=FROM..TO\"",
     "automate a parameter in a straight line over the whole file (repeatable, once per parameter)",
     "--ramp \"Filter 1 Freq=200 Hz..5 kHz\"",
     [](RenderOptions& o, std::string_view v) {
         ParameterRamp ramp;
         std::string error = parseRamp(v, ramp);
         if (error.empty()) o.ramps.push_back(ramp);
         return error;
     }},
    {"--note", "T:KEY:VEL:LEN",
     "play a note: start and length in seconds, velocity 1-127 or 0.0-1.0 (repeatable)",
     "--note 0.5:60:100:1.5",
     [](RenderOptions& o, std::string_view v) {
         NoteSpec note;
         std::string error = parseNote(v, note);
         if (error.empty()) o.notes.push_back(note);
         return error;
     }},
    {"--tempo", "BPM", "tempo of the playing transport, 10 to 999 (default 120)", "--tempo 96",
     [](RenderOptions& o, std::string_view v) {
         // Unlike the rate, the tempo is a plain double, because it always has the default 120.
         std::optional<double> tempo = parseDecimal(v);
         if (!tempo || !(*tempo >= kMinTempo && *tempo <= kMaxTempo))
             return std::string("--tempo takes beats per minute from 10 to 999");
         o.tempo = *tempo;
         return std::string();
     }},
    {"--preset", "FILE",
     "load a preset file (binary or text) through the plug-in before the --set values; a path that names no "
     "file is looked up in the plug-in's preset folder",
     "--preset \"_Best of/Liquid Sweep.qvp\"",
     [](RenderOptions& o, std::string_view v) {
         // Only an empty name is refused. The folder lookup for names that match no file happens
         // later, in the session.
         if (v.empty()) return std::string("--preset takes a file name");
         o.presetPath = v;
         return std::string();
     }},
    {"--save-preset", "FILE",
     "write the values the render starts from (after --preset and --set) as a binary preset",
     "--save-preset edited.qvp --seconds 0.01",
     [](RenderOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--save-preset takes a file name");
         o.savePresetPath = v;
         return std::string();
     }},
    {"--plot", "FILE.png", "draw the input and output spectrograms, or with --sweep the magnitude response",
     "--plot result.png",
     [](RenderOptions& o, std::string_view v) {
         // Only the suffix is checked, so "out.PNG" is accepted and "out.jpg" is refused.
         if (!endsWithIgnoringCase(v, ".png"))
             return std::string("--plot writes a PNG picture: the name must end in .png");
         o.plotPath = v;
         return std::string();
     }},
    {"--list-params", nullptr, "list the plug-in's parameters with their default values, then stop",
     "--list-params | grep Freq",
     [](RenderOptions& o, std::string_view) {
         // This flag makes the command stop after loading the plug-in; checkCombination refuses it
         // together with --save-preset.
         o.listParameters = true;
         return std::string();
     }},
};

// Combinations that no single option can judge.
std::string checkCombination(const RenderOptions& o) {
    // This check applies with or without an input file. The two below only matter once --input is
    // given, hence the early return.
    if (o.listParameters && !o.savePresetPath.empty())
        return "--list-params stops before anything is set; it cannot go with --save-preset";
    if (o.inputPath.empty()) return {};
    if (o.sweep) return "--sweep replaces the demo signal; it cannot go with --input";
    // Because demoSeconds is optional, an explicit "--seconds 4" is refused with --input, while
    // leaving --seconds out is fine.
    if (o.demoSeconds) return "--seconds sets the demo signal's length; an --input file keeps its own";
    return {};
}

} // namespace

RenderOptions::Outcome RenderOptions::parse(std::span<const char* const> argv, RenderOptions& options,
                                            std::string& error) {
    // Index 0 is the program name. The index also advances inside the loop when a value is
    // consumed.
    for (size_t i = 1; i < argv.size(); ++i) {
        std::string_view argument = argv[i];
        // Help is honoured wherever it appears, but arguments are checked in order: "--bogus
        // --help" fails at --bogus, while "--help --bogus" shows help.
        if (argument == "--help" || argument == "-h") return Outcome::ShowHelp;
        const OptionSpec* spec = nullptr;
        // A linear scan over the table; since names are distinct, at most one row matches.
        for (const OptionSpec& candidate : kOptions)
            if (argument == candidate.name) spec = &candidate;
        if (!spec) {
            error = "unknown argument '" + std::string(argument) + "'";
            return Outcome::Invalid;
        }
        std::string_view value;
        if (spec->argument) {
            if (i + 1 >= argv.size()) {
                error = std::string(spec->name) + " needs a value (" + spec->argument + ")";
                return Outcome::Invalid;
            }
            // The next argument is taken as the value verbatim, even when it starts with dashes:
            // "--output --mono" names a file called --mono.
            value = argv[++i];
        }
        // For options without an argument the value stays an empty view, which those lambdas
        // ignore.
        error = spec->apply(options, value);
        if (!error.empty()) return Outcome::Invalid;
    }
    // Combinations are judged only after every argument is applied, so "--sweep --input x" and
    // "--input x --sweep" fail the same way.
    error = checkCombination(options);
    return error.empty() ? Outcome::Run : Outcome::Invalid;
}

std::string RenderOptions::usage(const std::string& program) {
    std::string text =
        "Usage: " + program +
        " [options]\n"
        "Renders audio through a CLAP effect, as a host's offline export does, and reports the "
        "output's peak\nand RMS levels and the real-time factor.\n\nOptions:\n";
    auto line = [&text](std::string left, const std::string& help, const std::string& example) {
        // Pads the left column to 26 characters with at least two spaces. "  --block N" grows to
        // 26, while the 25-character "  --ramp \"NAME=FROM..TO\"" becomes 27, so its help starts
        // one column later. Examples are always indented 26.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + help + "\n" + std::string(26, ' ') + "e.g. " + example + "\n";
    };
    for (const OptionSpec& spec : kOptions)
        line(std::string("  ") + spec.name + (spec.argument ? std::string(" ") + spec.argument : ""),
             spec.help, spec.example);
    // --help has no table row because parse catches it before the lookup, so it is added by hand
    // here and in optionNames.
    line("  --help", "this text", "--help");
    text += "\nExample:\n  " + program +
            " --input loop.wav --set \"Filter 1 Enabled=Enabled\" --ramp \"Filter 1 Freq=200 Hz..5 kHz\" "
            "--output out.wav --plot out.png\n"
            "\n--save-preset saves the values before any --ramp moves them; the render still runs, so a "
            "short\n--seconds saves time when the preset is all you want.\n"
            "\nAuto-mute: the plug-in's \"Auto Mute Self-Osc\" parameter, on by default, gates\n"
            "self-oscillation: while the input stays below about -46 dBFS it turns every filter's peak\n"
            "down with it, so a filter that rings on its own falls silent when the input is very quiet\n"
            "or ends. To measure self-oscillation, or through a very quiet input, switch it off:\n"
            "  --set \"Auto Mute Self-Osc=Off\"\n";
    return text;
}

// The names come in table order, with --help last, matching the order of usage.
std::vector<std::string> RenderOptions::optionNames() {
    std::vector<std::string> names;
    for (const OptionSpec& spec : kOptions)
        names.push_back(spec.name);
    names.push_back("--help");
    return names;
}
