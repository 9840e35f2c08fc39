// The renderer's measuring and drawing: the FFT against known sines, the spectrum and response readings
// against known levels and gains, and --plot writing PNG pictures of the promised size.
#include "RendererTestSupport.h"
#include "platform/PlatformTestFolder.h"
#include "tools/render/Fft.h"
#include "tools/render/Plot.h"
#include "tools/render/RenderSession.h"
#include "tools/render/Spectrum.h"
#include "tools/render/SweepSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace {

// A cosine of amplitude A exactly on bin b of an N-point transform reads A·N/2 at b and zero at
// every other bin. For example, 0.5 at bin 5 of 64 reads 16. Only bins 0 to N/2 are checked,
// because a real input mirrors them in the upper half. The cases run from 8 points up to bin 2047
// of 4096, one bin below the middle.
TEST(RendererFft, PutsAKnownSineIntoItsBinAndNowhereElse) {
    struct Case {
        size_t size, bin;
        double amplitude, phase;
    };
    const Case cases[] = {
        {8, 1, 1.0, 0.0}, {64, 5, 0.5, 1.0}, {1024, 100, 0.25, -2.0}, {4096, 2047, 1.0, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<std::complex<double>> data(c.size);
        for (size_t n = 0; n < c.size; ++n)
            data[n] =
                c.amplitude * std::cos(2.0 * std::numbers::pi * double(c.bin * n) / double(c.size) + c.phase);
        Fft(c.size).forward(data);
        for (size_t k = 0; k <= c.size / 2; ++k) {
            const double expected = k == c.bin ? c.amplitude * double(c.size) / 2.0 : 0.0;
            // The tolerance grows with N because rounding error grows with the size of the
            // transform.
            EXPECT_NEAR(std::abs(data[k]), expected, 1e-9 * double(c.size)) << k;
        }
        // On its own bin, the argument of the result is the cosine's phase.
        EXPECT_NEAR(std::arg(data[c.bin]), c.phase, 1e-9);
    }
}

TEST(RendererSpectrum, ReadsTheLevelOfAKnownSine) {
    const double rate = 48000.0;
    // 24000 samples at 48 kHz is half a second of a 1 kHz sine at amplitude 0.5, which is about
    // -6.02 dB.
    std::vector<float> sine(24000);
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = float(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(n) / rate));
    const Spectrogram spectrogram = Spectrogram::compute(sine, rate, 10);
    // A sine between two bins reads up to 1.42 dB low through a Hann window.
    EXPECT_NEAR(spectrogram.levelDb(5, 950.0, 1050.0), 20.0 * std::log10(0.5), 1.5);
    // Far from 1 kHz, between 4 and 6 kHz, the reading must stay near silence.
    EXPECT_LT(spectrogram.levelDb(5, 4000.0, 6000.0), -90.0);
}

TEST(RendererSpectrum, MeasuresAKnownGainWhereTheSweepPassed) {
    const AudioData sweep = makeSweepSignal(48000.0, 2.0);
    const std::vector<float> input = monoMix(sweep);
    std::vector<float> output(input.size());
    for (size_t n = 0; n < input.size(); ++n)
        output[n] = 0.5f * input[n];
    const MagnitudeResponse response = MagnitudeResponse::measure(input, output, 48000.0);
    for (double hz : {30.0, 1000.0, 15000.0}) {
        std::optional<double> gain = response.gainDb(hz * 0.98, hz * 1.02);
        ASSERT_TRUE(gain) << hz;
        EXPECT_NEAR(*gain, 20.0 * std::log10(0.5), 0.01) << hz;
    }
    EXPECT_FALSE(response.gainDb(22500.0, 23500.0)) << "above the sweep nothing is measured";
}

// The width and height from a PNG file's IHDR chunk, or nothing when the file is no PNG.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& path) {
    // Needs at least 33 bytes: the 8-byte signature, the 4-byte chunk length, the 4-byte type, the
    // 13 bytes of IHDR data and the 4-byte CRC. Width and height are big-endian at offsets 16 and
    // 20.
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
        return std::nullopt;
    auto word = [&bytes](size_t at) {
        // Reads four bytes most significant first, so 00 00 03 20 gives 800.
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    return std::pair{word(16), word(20)};
}

TEST(RendererPlot, WritesAPngOfTheExpectedSize) {
    PlatformTestFolder folder;
    const std::string plot = folder.path() + "plot.png";
    // A plain render draws a spectrogram and --sweep draws a response. The two share a width but
    // differ in height.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--seconds", "0.25", "--plot", plot}, kSpectrogramPlotHeight},
        {{"--seconds", "0.5", "--sweep", "--plot", plot}, kResponsePlotHeight},
    };
    for (const auto& [arguments, height] : cases) {
        // Removing the old file first keeps a picture from the previous case from passing the size
        // check.
        std::filesystem::remove(plot);
        rendertest::CommandResult result = rendertest::runCommand(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("plot:      " + plot), std::string::npos) << result.out;
        EXPECT_EQ(pngSize(plot), std::pair(uint32_t(kPlotWidth), uint32_t(height)));
    }
}

TEST(RendererPlot, SettingsLineNamesThePresetAndTheValuesUsed) {
    PlatformTestFolder folder;
    const std::string preset = folder.writeFile(
        "My Sound.v2.qvp", "[Preset]\nSignature=QL2m\nVersion=2\n\n[Parameters]\nOutput Gain=0\n");
    // The label quotes values as the plug-in formats them. "mix=50 %" reads back as "Mix=50.0%",
    // and the 200 kHz request shows as 75616 Hz. The preset's name loses only its final ".qvp".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "default settings"},
        {{"--preset", preset, "--set", "Mix=50%"}, "preset: My Sound.v2, Mix=50.0%"},
        // The values used, as the plug-in writes them.
        {{"--set", "mix=50 %", "--ramp", "Output Gain=-6 dB..0 dB", "--set", "Filter 1 Freq=200 kHz"},
         "Mix=50.0%, Filter 1 Freq=75616 Hz, Output Gain=-6.00 dB..0.00 dB"},
    };
    for (const auto& [arguments, details] : cases) {
        // Each case renders just 0.01 seconds, since only the label is checked.
        std::vector<std::string> withLength = {"--seconds", "0.01"};
        withLength.insert(withLength.end(), arguments.begin(), arguments.end());
        RenderSession session(rendertest::optionsFor(withLength));
        std::string error;
        ASSERT_TRUE(session.run(error)) << error;
        EXPECT_EQ(session.plotLabels().details, details);
    }
}

} // namespace
