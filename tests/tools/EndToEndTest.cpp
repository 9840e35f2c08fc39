// The whole effect through the CLAP ABI, as a host drives it (via the renderer's session): each scenario
// sets parameters by name and text, renders a synthetic input and checks a measurement of the result.
#include "tools/render/RenderSession.h"
#include "tools/render/SoundFile.h"
#include "tools/render/Spectrum.h"

#include "RendererTestSupport.h"
#include "platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double rate = 48000.0;

// Fills every channel and frame at 48 kHz by calling f, one whole channel after another. The frame
// count is truncated, so 0.5 s gives 24000 frames. Because of the call order, a stateful generator
// gives each channel a different stretch of its sequence.
AudioData makeInput(double seconds, int channels, const std::function<float(int channel, int frame)>& f) {
    AudioData audio;
    audio.sampleRate = rate;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    audio.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(frames));
    for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < frames; ++i)
            audio.channels[static_cast<std::size_t>(c)][i] = f(c, static_cast<int>(i));
    return audio;
}

float noise(unsigned& state) {
    // Advances the generator in place; unsigned arithmetic wraps modulo 2^32. The top 24 bits
    // scaled by 2^-23 give a value in [-1, 1): a shifted state of 0 gives -1 and one of 2^23 gives
    // 0.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

AudioData whiteNoise(double seconds, float amplitude = 0.25f, unsigned seed = 1) {
    // The mutable lambda holds its own copy of the seed, so equal seeds give identical input,
    // while the two channels still differ.
    return makeInput(seconds, 2,
                     [state = seed, amplitude](int, int) mutable { return amplitude * noise(state); });
}

// Renders input through the plug-in with the given arguments (--set, --note, …).
AudioData render(const AudioData& input, std::vector<std::string> arguments) {
    // A folder of this process's own: tests run in parallel processes, and a shared name let one test
    // render another's input.
    PlatformTestFolder folder;
    const std::string path = folder.path() + "input.wav";
    std::string error;
    // A failed write is recorded, but the session still runs, so its own error also shows in the
    // report.
    EXPECT_TRUE(writeSoundFile(path, input, error)) << error;
    // The input file and a 256-frame block go in front of the caller's arguments, so every
    // scenario renders in the same block size.
    arguments.insert(arguments.begin(), {"--input", path, "--block", "256"});
    RenderSession session(rendertest::optionsFor(arguments));
    // The steps run in this order and stop at the first failure, whose message stays in error. The
    // output is returned even then, so the caller's own checks still report.
    const bool ok = session.prepareInput(error) && session.loadPlugin(error) &&
                    session.applySettings(error) && session.render(error);
    EXPECT_TRUE(ok) << error;
    return session.result().output;
}

// Turns each "Name=value" into a "--set" pair: {"Mix=0"} gives "--set", "Mix=0".
std::vector<std::string> sets(std::initializer_list<const char*> assignments) {
    std::vector<std::string> arguments;
    for (const char* a : assignments) {
        arguments.push_back("--set");
        arguments.push_back(a);
    }
    return arguments;
}

double gainDb(const AudioData& in, const AudioData& out, int channel, double low, double high) {
    const auto response = MagnitudeResponse::measure(in.channels[static_cast<std::size_t>(channel)],
                                                     out.channels[static_cast<std::size_t>(channel)], rate);
    // A band without a measured value counts as -1000 dB, which fails any closeness check instead
    // of throwing.
    return response.gainDb(low, high).value_or(-1000.0);
}

// The frequency of the largest gain between low and high, on a twelfth-octave grid.
double loudestFrequency(const AudioData& in, const AudioData& out, int channel, double low, double high) {
    const auto response = MagnitudeResponse::measure(in.channels[static_cast<std::size_t>(channel)],
                                                     out.channels[static_cast<std::size_t>(channel)], rate);
    // bestDb starts as low as a band without a value, and the comparison is strict, so if no band
    // has a value low itself is returned.
    double best = low, bestDb = -1e9;
    // Steps a semitone at a time and measures a band a quarter semitone to each side, so
    // neighbouring bands do not overlap. From 100 Hz to 10 kHz that is 80 points, the last at
    // about 9.59 kHz. A semitone is 0.083 octave, well inside the 0.15-octave tolerance the pan
    // test uses.
    for (double f = low; f <= high; f *= std::pow(2.0, 1.0 / 12.0)) {
        const double db =
            response.gainDb(f / std::pow(2.0, 1.0 / 48.0), f * std::pow(2.0, 1.0 / 48.0)).value_or(-1e9);
        if (db > bestDb) {
            bestDb = db;
            best = f;
        }
    }
    return best;
}

double rms(const AudioData& audio, double from, double to) {
    double sum = 0.0;
    std::size_t n = 0;
    // Squares from all channels are summed together, between the frames for from and to seconds,
    // clipped to each channel's length. For example, 0.5 s to 1.5 s covers frames 24000 to 71999,
    // which is 96000 samples for stereo. An empty range gives 0.
    for (const auto& channel : audio.channels)
        for (auto i = static_cast<std::size_t>(from * rate);
             i < static_cast<std::size_t>(to * rate) && i < channel.size(); ++i, ++n)
            sum += static_cast<double>(channel[i]) * channel[i];
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

TEST(EndToEnd, DefaultSettingsPassTheInputUntouched) {
    const AudioData in = whiteNoise(0.5);
    const AudioData out = render(in, {});
    // The comparison is exact, sample for sample: with nothing enabled, no rounding may change the
    // signal.
    EXPECT_EQ(out.channels, in.channels);
}

TEST(EndToEnd, AnEnabledLowPassAtItsDefaultCutOffKeepsTheLowAndMiddleBand) {
    const AudioData in = whiteNoise(2.0);
    const AudioData out = render(in, sets({"Filter 1 Enabled=Enabled"}));
    // Each band, ±10% around 50, 200 and 1000 Hz, must stay within 0.1 dB of unity.
    for (double f : {50.0, 200.0, 1000.0})
        EXPECT_NEAR(gainDb(in, out, 0, f * 0.9, f * 1.1), 0.0, 0.1) << f << " Hz";
}

TEST(EndToEnd, LowPassSlopesTwoOctavesAboveTheCutOff) {
    struct Case {
        const char* characteristic;
        const char* slope;
        double expected;
    };
    const AudioData in = whiteNoise(2.0);
    // Two octaves above 1 kHz is 4 kHz. There a 12 dB/oct slope expects -24 dB and a 24 dB/oct
    // slope -48 dB, and the Quorvane One voicing is expected a decibel lower. Each is allowed 3 dB
    // of error, while 100 Hz must stay within 0.5 dB.
    for (const Case c :
         {Case{"Clean", "12", -24.0}, Case{"Clean", "24", -48.0}, Case{"Quorvane One", "24", -49.0}}) {
        const std::string characteristic = std::string("Filter 1 Characteristic=") + c.characteristic;
        const std::string slope = std::string("Filter 1 Slope=") + c.slope;
        std::vector<std::string> arguments = sets({"Filter 1 Enabled=Enabled", "Filter 1 Freq=1 kHz"});
        for (const std::string& a : {characteristic, slope})
            arguments.insert(arguments.end(), {"--set", a});
        const AudioData out = render(in, arguments);
        EXPECT_NEAR(gainDb(in, out, 0, 3900, 4100), c.expected, 3.0)
            << c.characteristic << " " << c.slope << " dB/oct";
        EXPECT_NEAR(gainDb(in, out, 0, 90, 110), 0.0, 0.5) << "pass band";
    }
}

TEST(EndToEnd, FilterPanSpreadsTheChannelsCutOffs) {
    const AudioData in = whiteNoise(2.0);
    const AudioData out =
        render(in, sets({"Filter 1 Enabled=Enabled", "Filter 1 Characteristic=Clean", "Filter 1 Response=BP",
                         "Filter 1 Peak=0.5", "Filter 1 Freq=1 kHz", "Filter 1 Pan=0.5"}));
    // Pan 0.5 is 1.75 octaves each way.
    EXPECT_NEAR(std::log2(loudestFrequency(in, out, 0, 100, 10000) / (1000.0 * std::exp2(1.75))), 0.0, 0.15);
    EXPECT_NEAR(std::log2(loudestFrequency(in, out, 1, 100, 10000) / (1000.0 * std::exp2(-1.75))), 0.0, 0.15);
}

TEST(EndToEnd, MidSideFiltersOnlyTheSideWhenOnlyItsFilterIsEnabled) {
    const auto settings = sets({"Routing Mode=Mid/Side", "Num Active Filters=2", "Filter 2 Enabled=Enabled",
                                "Filter 2 Freq=200 Hz", "Filter 2 Slope=24"});
    unsigned state = 3;
    // Noise goes on channel 0 only, with channel 1 silent. Copying channel 0 into channel 1 gives
    // L = R, a pure mid signal, which must pass within 1e-5.
    const AudioData mid = makeInput(1.0, 2, [&](int c, int) { return c == 0 ? 0.25f * noise(state) : 0.0f; });
    AudioData midOnly = mid;
    midOnly.channels[1] = midOnly.channels[0];
    const AudioData out = render(midOnly, settings);
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < out.channels[0].size(); ++i)
            ASSERT_NEAR(out.channels[static_cast<std::size_t>(c)][i],
                        midOnly.channels[static_cast<std::size_t>(c)][i], 1e-5f);
    AudioData sideOnly = mid;
    for (float& v : sideOnly.channels[1])
        v = 0.0f;
    // Setting the right channel to the negated left gives L = -R, a pure side signal. It must lose
    // at least 40 dB at 3–5 kHz while 20–30 Hz stays within 0.5 dB.
    for (std::size_t i = 0; i < sideOnly.channels[0].size(); ++i)
        sideOnly.channels[1][i] = -sideOnly.channels[0][i];
    const AudioData filtered = render(sideOnly, settings);
    EXPECT_LT(gainDb(sideOnly, filtered, 0, 3000, 5000), -40.0) << "the side is low-passed";
    EXPECT_NEAR(gainDb(sideOnly, filtered, 0, 20, 30), 0.0, 0.5) << "and kept well below the cut-off";
}

TEST(EndToEnd, DryMixAndInputAuditionGiveTheInputExactly) {
    const AudioData in = whiteNoise(0.5);
    // A list of plain strings, expanded into "--set" pairs twice; each copy then gets its own
    // extra setting.
    const auto filter = {"Filter 1 Enabled=Enabled", "Filter 1 Freq=200 Hz"};
    std::vector<std::string> dry = sets(filter), audition = sets(filter);
    dry.insert(dry.end(), {"--set", "Mix=0"});
    audition.insert(audition.end(), {"--set", "Audition Signal=Input"});
    EXPECT_EQ(render(in, dry).channels, in.channels);
    EXPECT_EQ(render(in, audition).channels, in.channels);
}

TEST(EndToEnd, AnXlfoOnTheCutOffMovesTheSpectrumPeriodically) {
    const AudioData in = whiteNoise(2.0);
    // Two steps at 2 Hz: a quarter second an octave down, a quarter second an octave up (level 0.16 of the
    // XLFO's 6.3-octave depth).
    const AudioData out =
        render(in, sets({"Filter 1 Enabled=Enabled", "Filter 1 Characteristic=Clean", "Filter 1 Response=BP",
                         "Filter 1 Peak=0.6", "Filter 1 Freq=1 kHz", "Num Active XLFOs=1",
                         "XLFO 1 Frequency=2 Hz", "XLFO 1 Step 1 Value=-1", "XLFO 1 Step 2 Value=1",
                         "Num Active Slots=1", "Slot 1 Source=XLFO 1", "Slot 1 Target=Filter 1 Freq"}));
    const auto spectrogram = Spectrogram::compute(monoMix(out), rate, 80);
    int low = 0, high = 0, checked = 0;
    // A column's time is its centre, taken from the spectrogram's length and column count. At 2 Hz
    // the XLFO repeats every 0.5 s, so a phase below 0.25 falls in the down step and the rest in
    // the up step.
    for (std::size_t column = 0; column < spectrogram.columns(); ++column) {
        const double t = (static_cast<double>(column) + 0.5) * spectrogram.seconds() /
                         static_cast<double>(spectrogram.columns());
        const double phase = std::fmod(t, 0.5);
        // Only columns within 0.07 s of a step's middle (0.125 s or 0.375 s into the period) are
        // checked, so the filter's glide between steps is left out.
        if (std::fabs(phase - 0.125) > 0.07 && std::fabs(phase - 0.375) > 0.07)
            continue; // near a step change
        ++checked;
        const bool down = phase < 0.25;
        const double at500 = spectrogram.levelDb(column, 450, 550),
                     at2000 = spectrogram.levelDb(column, 1800, 2200);
        // An octave either side of 1 kHz is 500 Hz and 2 kHz. A down column needs 500 Hz at least
        // 6 dB above 2 kHz, and an up column needs the reverse.
        if (down && at500 > at2000 + 6.0) ++low;
        if (!down && at2000 > at500 + 6.0) ++high;
    }
    // Every checked column must match, and more than 20 must be checked, so that a short or empty
    // spectrogram cannot pass by checking nothing.
    EXPECT_GT(checked, 20);
    EXPECT_EQ(low + high, checked) << low << " low and " << high << " high columns";
}

TEST(EndToEnd, AnInputTriggeredEnvelopeOpensTheFilterAfterTheTransient) {
    unsigned state = 11;
    // The first 24000 frames (0.5 s) are silence, then noise follows, so the envelope has a clear
    // transient to trigger on.
    const AudioData in =
        makeInput(1.5, 2, [&](int, int i) { return i > 24000 ? 0.5f * noise(state) : 0.0f; });
    const auto filter = sets({"Filter 1 Enabled=Enabled", "Filter 1 Freq=200 Hz", "Filter 1 Slope=24"});
    std::vector<std::string> withEnvelope = filter;
    for (const char* a : {"Num Active EGs=1", "Num Active Slots=1", "Slot 1 Source=EG 1",
                          "Slot 1 Target=Filter 1 Freq", "Slot 1 Level=1.0"})
        withEnvelope.insert(withEnvelope.end(), {"--set", a});
    // The same input is rendered with and without the envelope on the cut-off; the difference at
    // 3–6 kHz shows the opening.
    const auto open = Spectrogram::compute(monoMix(render(in, withEnvelope)), rate, 30);
    const auto closed = Spectrogram::compute(monoMix(render(in, filter)), rate, 30);
    const std::size_t during = 20; // about 1 s: well inside the burst
    EXPECT_GT(open.levelDb(during, 3000, 6000), closed.levelDb(during, 3000, 6000) + 30.0);
    EXPECT_LT(open.levelDb(5, 3000, 6000), -100.0) << "nothing before the transient";
}

TEST(EndToEnd, MidiNotesTriggerMidiModeEnvelopes) {
    const AudioData in = whiteNoise(2.0, 0.3f, 5);
    // "EG 1Triggering" has no space after the number; this is how the envelope's parameter is
    // named.
    std::vector<std::string> arguments =
        sets({"Filter 1 Enabled=Enabled", "Filter 1 Freq=200 Hz", "Filter 1 Slope=24", "Num Active EGs=1",
              "EG 1Triggering=MIDI", "Num Active Slots=1", "Slot 1 Source=EG 1",
              "Slot 1 Target=Filter 1 Freq", "Slot 1 Level=1.0"});
    arguments.insert(arguments.end(), {"--note", "1.0:60:100:0.5"});
    const auto spectrogram = Spectrogram::compute(monoMix(render(in, arguments)), rate, 40);
    const double before = spectrogram.levelDb(10, 3000, 6000); // 0.5 s
    const double during = spectrogram.levelDb(24, 3000, 6000); // 1.2 s
    const double after = spectrogram.levelDb(36, 3000, 6000);  // 1.8 s
    // The levels at 0.5 s, 1.2 s and 1.8 s bracket the note given to --note. The filter must be
    // open by more than 30 dB only in between.
    EXPECT_GT(during, before + 30.0);
    EXPECT_GT(during, after + 30.0) << "released with the note";
}

TEST(EndToEnd, AutoMuteSilencesSelfOscillationSoonAfterTheInputStops) {
    unsigned state = 7;
    const AudioData in =
        makeInput(1.5, 2, [&](int, int i) { return i < 14400 ? 0.3f * noise(state) : 0.0f; });
    const auto oscillating = sets({"Filter 1 Enabled=Enabled", "Filter 1 Freq=500 Hz", "Filter 1 Peak=1"});
    std::vector<std::string> unmuted = oscillating;
    unmuted.insert(unmuted.end(), {"--set", "Auto Mute Self-Osc=Off"});
    const double silenceStarts = 0.3;
    const AudioData muted = render(in, oscillating);
    // The output must be quiet between 0.15 s and 0.25 s after the input stops, and nearly silent
    // from 0.8 s to the end. The unmuted render must stay above 1e-2 in that last span.
    EXPECT_LT(rms(muted, silenceStarts + 0.15, silenceStarts + 0.25), 1e-3) << "quiet within about 150 ms";
    EXPECT_LT(rms(muted, silenceStarts + 0.5, 1.5), 1e-5);
    EXPECT_GT(rms(render(in, unmuted), silenceStarts + 0.5, 1.5), 1e-2)
        << "without auto-mute it keeps ringing";
}

} // namespace
