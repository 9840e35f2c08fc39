// The renderer's command line, parameter lookup and the events, transport and audio it hands the plug-in,
// checked at the plug-in's boundary (what it is sent and what its params extension reports) rather than
// in its sound.
#include "RendererTestSupport.h"
#include "platform/PlatformTestFolder.h"
#include "product/LumenorProcessor.h"
#include "tools/render/Levels.h"
#include "tools/render/ParameterLookup.h"
#include "tools/render/RenderSession.h"
#include "tools/render/SoundFile.h"
#include "tools/render/SweepSignal.h"
#include "tools/render/Transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using rendertest::optionsFor;
using rendertest::runCommand;

// Each case goes through optionsFor, which fails the test unless the parse ends in Run, and then
// checks only the fields that case names. The empty case pins the defaults: 512-frame blocks, 120
// BPM, a layout that follows the input, and no sweep, rate or demo length.
TEST(RendererOptions, ReadsGoodArguments) {
    struct Case {
        std::vector<std::string> arguments;
        std::function<void(const RenderOptions&)> check;
    };
    const Case cases[] = {
        {{},
         [](const RenderOptions& o) {
             EXPECT_EQ(o.blockSize, 512u);
             EXPECT_EQ(o.tempo, 120.0);
             EXPECT_EQ(o.layout, RenderOptions::Layout::FollowInput);
             // sweep, sampleRate and demoSeconds all test false when their options are absent, so
             // one expectation covers all three.
             EXPECT_FALSE(o.sweep || o.sampleRate || o.demoSeconds);
         }},
        {{"--block", "441", "--rate", "96000", "--seconds", "2.5", "--tempo", "96"},
         [](const RenderOptions& o) {
             EXPECT_EQ(o.blockSize, 441u);
             EXPECT_EQ(o.sampleRate, 96000.0);
             EXPECT_EQ(o.demoSeconds, 2.5);
             EXPECT_EQ(o.tempo, 96.0);
         }},
        {{"--mono"}, [](const RenderOptions& o) { EXPECT_EQ(o.layout, RenderOptions::Layout::Mono); }},
        {{"--stereo"}, [](const RenderOptions& o) { EXPECT_EQ(o.layout, RenderOptions::Layout::Stereo); }},
        {{"--set", " Filter 1 Freq = 800 Hz ", "--set", "Mix=50%"},
         [](const RenderOptions& o) {
             // --set trims the spaces around both the name and the value: " Filter 1 Freq = 800 Hz
             // " gives the name "Filter 1 Freq" and the text "800 Hz".
             ASSERT_EQ(o.assignments.size(), 2u);
             EXPECT_EQ(o.assignments[0].name, "Filter 1 Freq");
             EXPECT_EQ(o.assignments[0].text, "800 Hz");
             EXPECT_EQ(o.assignments[1].text, "50%");
         }},
        {{"--ramp", "Filter 1 Freq=200 Hz..5 kHz", "--ramp", "Mix=0.5..1.5"},
         [](const RenderOptions& o) {
             // --ramp splits what follows "=" at "..", so "200 Hz..5 kHz" gives the texts "200 Hz"
             // and "5 kHz". The texts are kept as written, to be read later as values of the
             // parameter.
             ASSERT_EQ(o.ramps.size(), 2u);
             EXPECT_EQ(o.ramps[0].fromText, "200 Hz");
             EXPECT_EQ(o.ramps[0].toText, "5 kHz");
             EXPECT_EQ(o.ramps[1].fromText, "0.5");
             EXPECT_EQ(o.ramps[1].toText, "1.5");
         }},
        {{"--note", "0.5:60:100:1.5", "--note", "1:127:0.25:0.1"},
         [](const RenderOptions& o) {
             // --note takes TIME:KEY:VELOCITY:LENGTH. The two cases show both velocity forms: 100
             // becomes 100/127, while 0.25 stays 0.25.
             ASSERT_EQ(o.notes.size(), 2u);
             EXPECT_EQ(o.notes[0].seconds, 0.5);
             EXPECT_EQ(o.notes[0].key, 60);
             EXPECT_DOUBLE_EQ(o.notes[0].velocity, 100.0 / 127.0);
             EXPECT_EQ(o.notes[0].lengthSeconds, 1.5);
             EXPECT_EQ(o.notes[1].key, 127);
             EXPECT_EQ(o.notes[1].velocity, 0.25);
         }},
        {{"--sweep", "--plot", "out.PNG", "--sidechain", "kick.wav", "--output", "o.flac"},
         [](const RenderOptions& o) {
             // Paths are kept verbatim. "out.PNG" passes the --plot extension check that rejects
             // "out.jpg", so that check accepts an upper-case extension.
             EXPECT_TRUE(o.sweep);
             EXPECT_EQ(o.plotPath, "out.PNG");
             EXPECT_EQ(o.sidechainPath, "kick.wav");
             EXPECT_EQ(o.outputPath, "o.flac");
         }},
        {{"--preset", "in.qvp", "--save-preset", "out.qvp"},
         [](const RenderOptions& o) {
             EXPECT_EQ(o.presetPath, "in.qvp");
             EXPECT_EQ(o.savePresetPath, "out.qvp");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // The trace names the arguments, so a failed check inside check() points to its case.
        c.check(optionsFor(c.arguments));
    }
}

// These cases call parse directly rather than optionsFor, which would fail the test on the Invalid
// outcome wanted here. Each reason only has to appear somewhere in the error. The cases cover
// trailing junk ("12x"), out-of-range numbers, a fractional key, a zero velocity and length, a
// negative time, mutually exclusive options, and input lengths that conflict with --seconds or
// --sweep.
TEST(RendererOptions, RejectsBadArgumentsSayingWhy) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--input"}, "--input needs a value"},
        {{"--block", "0"}, "--block takes"},
        {{"--block", "12x"}, "--block takes"},
        {{"--rate", "500"}, "--rate takes"},
        {{"--seconds", "-1"}, "--seconds takes"},
        {{"--tempo", "fast"}, "--tempo takes"},
        {{"--mono", "--stereo"}, "exclude each other"},
        {{"--set", "Filter 1 Freq"}, "NAME=VALUE"},
        {{"--set", "=800 Hz"}, "NAME=VALUE"},
        {{"--ramp", "Mix=50%"}, "NAME=FROM..TO"},
        {{"--ramp", "Mix=..50%"}, "NAME=FROM..TO"},
        {{"--note", "1:60:100"}, "TIME:KEY:VELOCITY:LENGTH"},
        {{"--note", "1:128:100:1"}, "key must be"},
        {{"--note", "1:60.5:100:1"}, "key must be"},
        {{"--note", "1:60:0:1"}, "velocity must be"},
        {{"--note", "1:60:1.5:1"}, "velocity must be"},
        {{"--note", "1:60:100:0"}, "length must be"},
        {{"--note", "-1:60:100:1"}, "time must be"},
        {{"--plot", "out.jpg"}, ".png"},
        {{"--sweep", "--input", "a.wav"}, "--sweep replaces the demo"},
        {{"--seconds", "2", "--input", "a.wav"}, "keeps its own"},
        {{"--preset", ""}, "--preset takes a file name"},
        {{"--save-preset", ""}, "--save-preset takes a file name"},
        {{"--save-preset"}, "--save-preset needs a value"},
        {{"--list-params", "--save-preset", "out.qvp"}, "cannot go with --save-preset"},
    };
    for (const auto& [arguments, reason] : cases) {
        // The program name fills argv[0], as on a real command line.
        std::vector<const char*> argv{"lumenor-render"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        RenderOptions options;
        std::string error;
        EXPECT_EQ(RenderOptions::parse(argv, options, error), RenderOptions::Outcome::Invalid)
            << ::testing::PrintToString(arguments);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

// "--block 7" before "--help" shows that help still exits 0 when other valid options come first.
// The test checks two things: optionNames contains every option the tool promises, and every name
// in it appears in the text as its own line, indented by two spaces, with an "e.g." example.
TEST(RendererCommand, HelpListsEveryOptionWithAnExample) {
    rendertest::CommandResult result = runCommand({"--block", "7", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> names = RenderOptions::optionNames();
    for (const char* promised :
         {"--input", "--output", "--sidechain", "--rate", "--block", "--mono", "--stereo", "--set", "--ramp",
          "--note", "--tempo", "--sweep", "--plot", "--preset", "--save-preset", "--help"})
        EXPECT_NE(std::find(names.begin(), names.end(), promised), names.end()) << promised;
    for (const std::string& name : names) {
        size_t line = result.out.find("\n  " + name + " ");
        ASSERT_NE(line, std::string::npos) << name;
        // From the newline before the option's line, the first find reaches the end of that line
        // and the second reaches the end of the next one. The example may therefore sit on the
        // option's line or on the line below it.
        size_t example = result.out.find('\n', result.out.find('\n', line + 1) + 1);
        EXPECT_NE(result.out.substr(line, example - line).find("e.g. " + name), std::string::npos) << name;
    }
}

TEST(RendererCommand, HelpStatesTheSweepLevelAndHowToSwitchAutoMuteOff) {
    const std::string help = runCommand({"--help"}).out;
    auto decibels = [](double linear) { return std::to_string(std::lround(20.0 * std::log10(linear))); };
    const double sweepPeak = Levels::measure(makeSweepSignal(48000.0, 1.0)).peak;
    for (const std::string& promised :
         {"sweep 20 Hz to 20 kHz at " + decibels(sweepPeak) + " dBFS",
          "below about " + decibels(LumenorProcessor::autoMuteThreshold) + " dBFS",
          std::string("--set \"Auto Mute Self-Osc=Off\"")})
        EXPECT_NE(help.find(promised), std::string::npos) << promised << "\n" << help;

    // The plug-in takes the suggested setting as it is written there.
    RenderSession session(optionsFor({"--seconds", "0.01", "--set", "Auto Mute Self-Osc=Off"}));
    std::string error;
    // The session then runs with the exact setting quoted in help, so a help text the plug-in
    // cannot read fails here.
    ASSERT_TRUE(session.run(error)) << error;
    // changes().at(0) is the only change requested. Mapping its value back through the plug-in's
    // text gives "Off", and no warnings shows that no clamping happened.
    EXPECT_EQ(session.parameters()->textOf(*session.changes().at(0).parameter, session.changes()[0].value),
              "Off");
    EXPECT_TRUE(session.warnings().empty());
}

TEST(RendererCommand, FailsWithOneClearMessage) {
    PlatformTestFolder folder;
    // A silent 100-frame file at 44.1 kHz, whose rate differs from the 48 kHz asked for in the
    // last case.
    AudioData wrongRate{44100.0, {std::vector<float>(100, 0.0f)}};
    std::string error;
    ASSERT_TRUE(writeSoundFile(folder.path() + "side.wav", wrongRate, error)) << error;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "(see --help)"},
        {{"--input", folder.path() + "missing.wav"}, "cannot read"},
        {{"--plugin", folder.path() + "missing.clap"}, "cannot load"},
        {{"--output", folder.path() + "out.mp3"}, ".wav, .flac or .aiff"},
        {{"--seconds", "0.05", "--set", "Filter 1 Frq=1 kHz"}, "no parameter named 'Filter 1 Frq'"},
        {{"--seconds", "0.05", "--set", "Filter 1 Freq=loud"},
         "cannot read 'loud' as a value of 'Filter 1 Freq'"},
        {{"--seconds", "0.05", "--ramp", "Output Gain=0 dB..many"}, "cannot read 'many'"},
        {{"--seconds", "1", "--note", "2:60:100:1"}, "starts after the input ends"},
        {{"--rate", "48000", "--sidechain", folder.path() + "side.wav"}, "does not resample"},
    };
    for (const auto& [arguments, reason] : cases) {
        rendertest::CommandResult result = runCommand(arguments);
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(arguments);
        // rfind at position 0 is a starts-with check: every failure is one message that carries
        // the tool's prefix.
        EXPECT_EQ(result.err.rfind("lumenor-render: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }
}

// closestNames returns five names, even for "Mx", where one name is clearly best. Only the leading
// best.size() names are checked in order; the rest may come in any order.
TEST(RendererParameters, SuggestsTheClosestNamesForAWrongOne) {
    const std::vector<std::string> names = {"Input Gain",       "Output Gain",   "Mix",
                                            "Filter 1 Freq",    "Filter 1 Peak", "Filter 2 Freq",
                                            "XLFO 1 Frequency", "XLFO 1 Balance"};
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"Filter 1 Frq", {"Filter 1 Freq", "Filter 2 Freq", "Filter 1 Peak"}},
        {"freq", {"Filter 1 Freq", "Filter 2 Freq", "XLFO 1 Frequency"}},
        {"Mx", {"Mix"}},
        {"output gain level", {"Output Gain"}},
    };
    for (const auto& [wanted, best] : cases) {
        std::vector<std::string> closest = closestNames(wanted, names);
        ASSERT_EQ(closest.size(), 5u) << wanted;
        EXPECT_EQ(std::vector<std::string>(closest.begin(), closest.begin() + long(best.size())), best)
            << wanted;
    }
    // "Filter" and "filtre" differ by case in the first letter and by the swapped "er"; the test
    // fixes their distance at 2.
    EXPECT_EQ(editDistance("Filter", "filtre"), 2u);
}

// The expected value comes from the plug-in's own textToValue, so the test does not depend on how
// each parameter maps its text. Requiring it to differ from the default catches a --set that was
// never applied. "output gain" also shows that the lookup ignores case.
TEST(RendererParameters, SetGoesThroughThePluginsTextToValue) {
    RenderSession session(optionsFor({"--seconds", "0.05", "--set", "Filter 1 Freq=800 Hz", "--set",
                                      "output gain=-6 dB", "--set", "Filter 1 Response=HP"}));
    std::string error;
    ASSERT_TRUE(session.run(error)) << error;
    const claphost::PluginInstance& instance = *session.instance();
    const std::pair<std::string, std::string> expected[] = {
        {"Filter 1 Freq", "800 Hz"}, {"Output Gain", "-6 dB"}, {"Filter 1 Response", "HP"}};
    for (const auto& [name, text] : expected) {
        const ParameterInfo* parameter = session.parameters()->find(name, error);
        ASSERT_TRUE(parameter) << error;
        std::optional<double> value = instance.textToValue(parameter->id, text);
        ASSERT_TRUE(value) << text;
        EXPECT_NE(*value, parameter->defaultValue) << name;
        EXPECT_EQ(instance.paramValue(parameter->id), *value) << name;
    }
}

// stderr must hold exactly the listed warnings, in order, and nothing else. stdout must show the
// value actually used. The used value is always the plug-in's text for the nearest end of the
// range, e.g. 200 kHz becomes "75616 Hz" and 6 becomes the lower end, "12".
TEST(RendererParameters, OutOfRangeValuesAreClampedWithAWarning) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> warnings; // after "lumenor-render: warning: "
        std::string report;                // the line that shows the value used
    };
    const Case cases[] = {
        {{"--set", "Filter 1 Freq=200 kHz"},
         {"'200 kHz' is outside the range of 'Filter 1 Freq'; using '75616 Hz'"},
         "set:       Filter 1 Freq = 75616 Hz"},
        {{"--set", "Output Gain=-60 dB"},
         {"'-60 dB' is outside the range of 'Output Gain'; using '-36.00 dB'"},
         "set:       Output Gain = -36.00 dB"},
        {{"--set", "XLFO 1 Frequency=600 Hz"}, // the plug-in's display stops short of the range's end
         {"'600 Hz' is outside the range of 'XLFO 1 Frequency'; using '500.00 Hz'"},
         "set:       XLFO 1 Frequency = 500.00 Hz"},
        {{"--set", "Input Pan=2"},
         {"'2' is outside the range of 'Input Pan'; using '1.000'"},
         "set:       Input Pan = 1.000"},
        {{"--set", "Routing=9"},
         {"'9' is outside the range of 'Routing'; using '7'"},
         "set:       Routing = 7"},
        {{"--set", "Filter 1 Slope=6"},
         {"'6' is outside the range of 'Filter 1 Slope'; using '12'"},
         "set:       Filter 1 Slope = 12"},
        {{"--ramp", "Mix=-50%..150%"},
         {"'-50%' is outside the range of 'Mix'; using '0.00%'",
          "'150%' is outside the range of 'Mix'; using '100%'"},
         "ramp:      Mix from 0.00% to 100%"},
        // The ends themselves are in the range.
        {{"--set", "Filter 1 Freq=75616 Hz", "--set", "Output Gain=-36 dB", "--set", "Routing=7", "--ramp",
          "Mix=0%..100%"},
         {},
         "ramp:      Mix from 0.00% to 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // A 0.01 s demo keeps each run short; the case's own arguments follow it.
        std::vector<std::string> arguments = {"--seconds", "0.01"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const rendertest::CommandResult result = runCommand(arguments);
        EXPECT_EQ(result.exitCode, 0);
        std::string expected;
        for (const std::string& warning : c.warnings)
            expected += "lumenor-render: warning: " + warning + "\n";
        EXPECT_EQ(result.err, expected);
        EXPECT_NE(result.out.find(c.report + "\n"), std::string::npos) << result.out;
    }
}

// The message names the parameter as the plug-in spells it ("Mix") and quotes both arguments as
// typed. In the third case the --set is listed before the --ramp even though the ramp came first
// on the command line.
TEST(RendererParameters, AParameterGivenTwiceIsAnError) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--set", "Mix=50%", "--set", "Mix=60%"},
         "'Mix' is given twice, by --set \"Mix=50%\" and by --set \"Mix=60%\""},
        {{"--ramp", "Output Gain=0 dB..6 dB", "--ramp", "Output Gain=-6 dB..0 dB"},
         "'Output Gain' is given twice, by --ramp \"Output Gain=0 dB..6 dB\" and by --ramp \"Output "
         "Gain=-6 dB..0 dB\""},
        // Told apart by the parameter they name, not by how they spell it.
        {{"--ramp", "mix=0%..100%", "--set", "Filter 1 Freq=1 kHz", "--set", "MIX=50%"},
         "'Mix' is given twice, by --set \"MIX=50%\" and by --ramp \"mix=0%..100%\""},
    };
    for (const auto& [arguments, message] : cases) {
        std::vector<std::string> withLength = {"--seconds", "0.01"};
        withLength.insert(withLength.end(), arguments.begin(), arguments.end());
        const rendertest::CommandResult result = runCommand(withLength);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  "lumenor-render: " + message + "; each parameter takes one --set or one --ramp\n");
    }
}

// For every parameter, the plug-in's text at 0, 25, 50, 75 and 100 % of its range must read back
// with no error and no clamp warning. For a range of 0..7, for example, share 0.25 gives 1.75.
// Only loadPlugin is needed: nothing is rendered.
TEST(RendererParameters, ThePluginsOwnTextsOfEveryRangeAreInsideIt) {
    RenderSession session(optionsFor({}));
    std::string error;
    ASSERT_TRUE(session.loadPlugin(error)) << error;
    const ParameterLookup& lookup = *session.parameters();
    for (const ParameterInfo& parameter : lookup.parameters())
        for (double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const double value = parameter.minimum + share * (parameter.maximum - parameter.minimum);
            const std::string text = lookup.textOf(parameter, value);
            std::string warning;
            EXPECT_TRUE(lookup.valueOf(parameter, text, error, warning)) << error;
            EXPECT_EQ(warning, "") << parameter.name;
        }
}

// The quoted texts in order, from where `after` ends.
std::vector<std::string> quotedTexts(const std::string& text, const std::string& after) {
    // Starts after the end of `after` and collects the text between each pair of quotes, e.g. `its
    // choices are "Off", "On"` gives {"Off", "On"}. Text between a closing quote and the next
    // opening quote is skipped, and an unpaired last quote is dropped.
    std::vector<std::string> quoted;
    size_t at = text.find(after);
    if (at == std::string::npos) return quoted;
    for (at = text.find('"', at + after.size()); at != std::string::npos; at = text.find('"', at + 1)) {
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos) break;
        quoted.push_back(text.substr(at + 1, end - at - 1));
        // Moving to the closing quote makes the next search start after it, so the closing quote
        // is never taken as an opening one.
        at = end;
    }
    return quoted;
}

// Every choice parameter given an unreadable text must fail. Its error must list, in order, the
// plug-in's text for each whole value from the minimum to the maximum.
TEST(RendererParameters, ABadChoiceListsEveryChoiceOfTheRange) {
    for (const char* name :
         {"Auto Mute Self-Osc", "Filter 1 Response", "Filter 1 Slope", "Slot 1 Source", "Slot 1 Target"}) {
        SCOPED_TRACE(name);
        RenderSession session(optionsFor({"--seconds", "0.01", "--set", std::string(name) + "=Sideways"}));
        std::string error, unused;
        ASSERT_FALSE(session.run(error));
        const ParameterInfo* parameter = session.parameters()->find(name, unused);
        ASSERT_TRUE(parameter);
        std::vector<std::string> choices;
        for (double value = parameter->minimum; value <= parameter->maximum; ++value)
            choices.push_back(session.instance()->valueToText(parameter->id, value).value_or("?"));
        EXPECT_TRUE(error.starts_with("the plug-in cannot read 'Sideways' as a value of '" +
                                      std::string(name) + "'; its choices are"))
            << error;
        EXPECT_EQ(quotedTexts(error, "its choices are"), choices) << error;
        // Long lists wrap, so that a terminal shows them whole.
        for (size_t start = 0, end; start < error.size(); start = end + 1) {
            end = std::min(error.find('\n', start), error.size());
            EXPECT_LE(end - start, 110u) << error.substr(start, end - start);
        }
    }
    // "Of" is not accepted as a prefix of "Off". The exact expected message pins the full format:
    // prefix, both names, comma-separated quoted choices and a single closing newline.
    const rendertest::CommandResult result =
        runCommand({"--seconds", "0.01", "--set", "Auto Mute Self-Osc=Of"});
    EXPECT_EQ(result.err,
              "lumenor-render: the plug-in cannot read 'Of' as a value of 'Auto Mute Self-Osc'; its "
              "choices are \"Off\", \"On\"\n");
}

// Everything the plug-in is handed, at frames from the start of the file.
struct Delivered {
    // Frames are absolute, block.start plus the event's time within the block, so tests can
    // compare them without knowing the block size.
    std::vector<std::pair<uint64_t, clap_event_param_value_t>> values;
    std::vector<std::pair<uint64_t, clap_event_note_t>> notes;
    std::vector<std::pair<uint64_t, clap_event_transport_t>> transports;
    // Stays true only while every event's time is below its block's frame count.
    bool timesInsideBlocks = true;
};

// Installs the tap before running, so every block is seen. EXPECT is used rather than ASSERT
// because gtest's ASSERT macros can only return from a function returning void.
Delivered renderAndRecord(RenderSession& session) {
    Delivered delivered;
    session.setBlockTap([&delivered](const Renderer::BlockView& block) {
        // One transport per block, paired with the block's first frame.
        delivered.transports.push_back({block.start, block.transport});
        for (uint32_t i = 0; i < block.events.size(); ++i) {
            const clap_event_header_t* event = block.events.get(i);
            delivered.timesInsideBlocks = delivered.timesInsideBlocks && event->time < block.frames;
            if (event->type == CLAP_EVENT_PARAM_VALUE)
                delivered.values.push_back(
                    {block.start + event->time, *reinterpret_cast<const clap_event_param_value_t*>(event)});
            if (event->type == CLAP_EVENT_NOTE_ON || event->type == CLAP_EVENT_NOTE_OFF)
                delivered.notes.push_back(
                    {block.start + event->time, *reinterpret_cast<const clap_event_note_t*>(event)});
        }
    });
    std::string error;
    EXPECT_TRUE(session.run(error)) << error;
    return delivered;
}

// 4800 frames in 100-frame blocks. Ramp points fall every 64 frames, at 0, 64, …, 4736, which is
// 75 points, plus one on the last frame, 4799: 76 in all. A point such as 128 lands at time 28
// inside the block that starts at 100.
TEST(RendererEvents, RampArrivesEvery64FramesAndEndsOnTheLastFrame) {
    // 0.1 s at 48 kHz: 4800 frames, in odd blocks that the ramp's events straddle.
    RenderSession session(
        optionsFor({"--seconds", "0.1", "--block", "100", "--ramp", "Output Gain=-12 dB..12 dB"}));
    Delivered delivered = renderAndRecord(session);
    std::string error;
    const ParameterInfo* gain = session.parameters()->find("Output Gain", error);
    ASSERT_TRUE(gain);
    ASSERT_EQ(delivered.values.size(), 4800u / 64u + 1u);
    EXPECT_TRUE(delivered.timesInsideBlocks);
    for (size_t i = 0; i < delivered.values.size(); ++i) {
        const auto& [frame, event] = delivered.values[i];
        // All points but the last fall at i·64; the last falls on frame 4799.
        const uint64_t expectedFrame = i + 1 < delivered.values.size() ? i * 64 : 4799;
        EXPECT_EQ(frame, expectedFrame);
        EXPECT_EQ(event.param_id, gain->id);
        // The value is linear across the whole file, from -12 dB at frame 0 to +12 dB at frame
        // 4799. Frame 64, for example, expects -12 + 24·64/4799 ≈ -11.68.
        EXPECT_NEAR(event.value, -12.0 + 24.0 * double(expectedFrame) / 4799.0, 1e-9);
    }
    // The plug-in ends exactly on the ramp's end value.
    EXPECT_EQ(session.instance()->paramValue(gain->id), 12.0);
}

TEST(RendererEvents, NotesArriveAsClapNoteEventsOnTheNotePort) {
    // Times convert at 48 kHz: 0.01 s is frame 480 and 0.02 s is frame 960. The first note lasts
    // 0.02 s, so it ends at 1440. The second lasts 1 s, past the 4800-frame file. 97-frame blocks
    // put every event inside a block.
    RenderSession session(optionsFor(
        {"--seconds", "0.1", "--block", "97", "--note", "0.01:60:100:0.02", "--note", "0.02:72:0.5:1"}));
    Delivered delivered = renderAndRecord(session);
    struct Expected {
        uint64_t frame;
        uint16_t type;
        int16_t key;
        double velocity;
    };
    // Velocity 100 is read as 100/127 and 0.5 as is. Note-offs carry velocity 0.
    const Expected expected[] = {{480, CLAP_EVENT_NOTE_ON, 60, 100.0 / 127.0},
                                 {960, CLAP_EVENT_NOTE_ON, 72, 0.5},
                                 {1440, CLAP_EVENT_NOTE_OFF, 60, 0.0},
                                 {4799, CLAP_EVENT_NOTE_OFF, 72, 0.0}}; // released when the file ends
    ASSERT_EQ(delivered.notes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& [frame, note] = delivered.notes[i];
        EXPECT_EQ(frame, expected[i].frame) << i;
        EXPECT_EQ(note.header.type, expected[i].type) << i;
        EXPECT_EQ(note.key, expected[i].key) << i;
        EXPECT_DOUBLE_EQ(note.velocity, expected[i].velocity) << i;
        EXPECT_EQ(note.port_index, 0) << i;
    }
}

// 4800 frames in 333-frame blocks gives 15 blocks, the last one short. Each block's position is
// its start in beats at 90 BPM, e.g. start 333 is 333/48000·1.5 ≈ 0.0104 beats, scaled by
// CLAP_BEATTIME_FACTOR and rounded.
TEST(RendererTransport, PlaysFromZeroWithTheBeatPositionOfEachBlock) {
    RenderSession session(optionsFor({"--seconds", "0.1", "--block", "333", "--tempo", "90"}));
    Delivered delivered = renderAndRecord(session);
    ASSERT_EQ(delivered.transports.size(), (4800u + 332u) / 333u);
    for (const auto& [start, transport] : delivered.transports) {
        EXPECT_EQ(start % 333, 0u);
        EXPECT_TRUE(transport.flags & CLAP_TRANSPORT_IS_PLAYING);
        EXPECT_EQ(transport.tempo, 90.0);
        const double beats = double(start) / 48000.0 * 90.0 / 60.0;
        EXPECT_EQ(transport.song_pos_beats, std::llround(beats * double(CLAP_BEATTIME_FACTOR))) << start;
    }
    // The first block starts exactly at beat 0.
    EXPECT_EQ(delivered.transports.front().second.song_pos_beats, 0);

    // 5 s at 120 BPM is beat 10: the third bar, which starts at beat 8.
    clap_event_transport_t later = Transport(120.0).at(240000, 48000.0);
    EXPECT_EQ(later.song_pos_beats, 10 * CLAP_BEATTIME_FACTOR);
    EXPECT_EQ(later.bar_number, 2);
    EXPECT_EQ(later.bar_start, 8 * CLAP_BEATTIME_FACTOR);
}

// With no --mono, --stereo or input file, the demo is stereo. A mono file stays mono unless
// --stereo is given. Each case checks that the plug-in's main input port, the rendered output and
// the input data all have the same channel count.
TEST(RendererLayout, SelectsTheRequestedChannelLayout) {
    PlatformTestFolder folder;
    // 480 frames is 0.01 s at 48 kHz.
    AudioData mono{48000.0, {std::vector<float>(480, 0.25f)}};
    std::string error;
    ASSERT_TRUE(writeSoundFile(folder.path() + "mono.wav", mono, error)) << error;
    const std::pair<std::vector<std::string>, uint32_t> cases[] = {
        {{"--seconds", "0.01", "--mono"}, 1},
        {{"--seconds", "0.01", "--stereo"}, 2},
        {{"--seconds", "0.01"}, 2},
        {{"--input", folder.path() + "mono.wav"}, 1},
        {{"--input", folder.path() + "mono.wav", "--stereo"}, 2},
    };
    for (const auto& [arguments, channels] : cases) {
        RenderSession session(optionsFor(arguments));
        ASSERT_TRUE(session.run(error)) << error;
        EXPECT_EQ(session.instance()->audioPortInfo(0, true)->channel_count, channels);
        EXPECT_EQ(session.result().output.channelCount(), channels);
        EXPECT_EQ(session.input().channelCount(), channels);
    }
}

TEST(RendererSidechain, FeedsTheFileToTheSecondInputPortAndSilenceWithoutIt) {
    PlatformTestFolder folder;
    AudioData side{48000.0, {std::vector<float>(1000)}};
    for (size_t i = 0; i < side.frameCount(); ++i)
        side.channels[0][i] = float(i) / 1024.0f; // exact in float and in the file
    std::string error;
    ASSERT_TRUE(writeSoundFile(folder.path() + "side.wav", side, error)) << error;

    for (bool withFile : {true, false}) {
        std::vector<std::string> arguments = {"--seconds", "0.05", "--block", "77"};
        // Without --sidechain the second port must still be present, filled with silence.
        if (withFile) arguments.insert(arguments.end(), {"--sidechain", folder.path() + "side.wav"});
        RenderSession session(optionsFor(arguments));
        bool matches = true;
        int blocks = 0;
        session.setBlockTap([&](const Renderer::BlockView& block) {
            ++blocks;
            // ASSERT inside the tap only returns from the lambda; the block count and the run's
            // result are still checked after it.
            ASSERT_EQ(block.inputs.size(), 2u);
            const claphost::PluginInstance::AudioBus& bus = block.inputs[1];
            ASSERT_EQ(bus.channels.size(), 2u);
            // Silence marks both channels (mask 3) as constant. With a file the mask is 0 in every
            // block, including blocks past the file's end.
            EXPECT_EQ(bus.constantMask, withFile ? 0u : 3u);
            for (float* channel : bus.channels)
                for (uint32_t i = 0; i < block.frames; ++i) {
                    const uint64_t frame = block.start + i;
                    // The mono file feeds both channels of the two-channel side-chain port. Frames
                    // past its 1000 frames must be 0.
                    const float expected =
                        withFile && frame < side.frameCount() ? side.channels[0][frame] : 0.0f;
                    // A mismatch is folded into one flag, so a bad block gives one failure rather
                    // than thousands.
                    matches = matches && channel[i] == expected;
                }
        });
        ASSERT_TRUE(session.run(error)) << error;
        // 0.05 s is 2400 frames; in 77-frame blocks that is 32 blocks, the last one short.
        EXPECT_EQ(blocks, (2400 + 76) / 77);
        EXPECT_TRUE(matches) << (withFile ? "with" : "without") << " a side-chain file";
    }
}

} // namespace
