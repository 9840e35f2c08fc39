// Every factory preset played through the plug-in as a host loads it (the CLAP ABI) over the performance
// of the library (demo signal, side-chain kicks, MIDI notes and controllers, moving XY pads) at 44.1 and
// 96 kHz in stereo and mono: it loads without a complaint, stays finite, peaks at most +1 dBFS where the
// demo peaks near -2 dBFS, and is not silent. Its modulation matters: with its slots bypassed it sounds
// clearly different (in left and right, or in mid and side), and every source it uses moves its display
// value on the product's processor.
// These renders take minutes: CTest runs them under the label "long".
#include "tools/contactsheet/LibraryFiles.h"
#include "tools/contactsheet/Performance.h"
#include "tools/contactsheet/PresetFacts.h"
#include "product/LumenorPlugin.h"
#include "tools/render/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace library {
// Failure messages name the preset.
void PrintTo(const LibraryPreset& preset, std::ostream* stream) {
    *stream << preset.relativePath;
}
} // namespace library

namespace {

const std::string kFactory = (std::filesystem::path(LUMENOR_SOURCE_ROOT) / "resources" / "factory").string();

constexpr double kHighestPeakDb = 1.0;
constexpr double kSilenceDb = -45.0;
// The mean level difference, over time and third-octave bands, between the render and the render with the
// slots bypassed.
constexpr double kModulationMattersDb = 1.0;
// How far a source's display value must travel over the performance.
constexpr float kSourceMoves = 0.02f;

double decibels(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -400.0;
}

// A stereo render as its mid and side signals, where a preset that works on the sides shows its motion.
AudioData midSide(const AudioData& stereo) {
    AudioData result{stereo.sampleRate, {stereo.channels[0], stereo.channels[1]}};
    for (std::size_t i = 0; i < stereo.frameCount(); ++i) {
        result.channels[0][i] = 0.5f * (stereo.channels[0][i] + stereo.channels[1][i]);
        result.channels[1][i] = 0.5f * (stereo.channels[0][i] - stereo.channels[1][i]);
    }
    return result;
}

library::LibraryRenderer& renderer() {
    static std::unique_ptr<library::LibraryRenderer> instance = [] {
        std::string error;
        auto created = library::LibraryRenderer::create(LUMENOR_CLAP_PATH, error);
        EXPECT_TRUE(created) << error;
        return created;
    }();
    return *instance;
}

class FactoryRender : public testing::TestWithParam<library::LibraryPreset> {
protected:
    void SetUp() override {
        LumenorPlugin plugin;
        const std::optional<std::string> failure = library::loadPresetFile(plugin, GetParam().path);
        ASSERT_FALSE(failure) << *failure;
        facts_ = library::factsOf(plugin);
    }

    AudioData render(const library::RenderSetup& setup) {
        library::LibraryRenderer::Output output;
        std::string error;
        EXPECT_TRUE(renderer().render(GetParam().path, facts_, setup, output, error)) << error;
        for (const std::string& message : output.loadErrors)
            ADD_FAILURE() << "the plug-in reported a failed load: " << message;
        return output.audio;
    }

    library::PresetFacts facts_;
};

TEST_P(FactoryRender, SoundsWithinSaneLevelsAtEveryRateAndLayout) {
    for (const double rate : {44100.0, 96000.0})
        for (const int channels : {2, 1}) {
            library::RenderSetup setup;
            setup.sampleRate = rate;
            setup.channels = channels;
            const AudioData output = render(setup);
            const std::string where = std::to_string(int(rate)) + " Hz, " + (channels == 2 ? "stereo" : "mono");
            ASSERT_EQ(output.channels.size(), std::size_t(channels)) << where;
            for (const std::vector<float>& channel : output.channels)
                ASSERT_TRUE(std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); }))
                    << where << ": a non-finite sample";
            const Levels levels = Levels::measure(output);
            EXPECT_LE(decibels(levels.peak), kHighestPeakDb) << where;
            EXPECT_GT(decibels(levels.rms), kSilenceDb) << where;
        }
}

TEST_P(FactoryRender, ItsModulationIsHeardAndEverySourceMoves) {
    if (facts_.slots.empty()) GTEST_SKIP() << "no modulation";
    library::RenderSetup setup;
    const AudioData modulated = render(setup);
    setup.slotsBypassed = true;
    const AudioData bypassed = render(setup);
    // Heard in left and right, or in mid and side for a preset that moves the sides.
    const double difference = std::max(library::spectralDifferenceDb(modulated, bypassed),
                                       library::spectralDifferenceDb(midSide(modulated), midSide(bypassed)));
    EXPECT_GE(difference, kModulationMattersDb);

    const std::map<int, float> motion = library::sourceMotion(facts_, 44100.0);
    for (const int source : facts_.sources) {
        const auto found = motion.find(source);
        ASSERT_NE(found, motion.end());
        EXPECT_GE(found->second, kSourceMoves) << "source " << source << " stays still";
    }
}

INSTANTIATE_TEST_SUITE_P(Library, FactoryRender, testing::ValuesIn(library::factoryPresets(kFactory)),
                         [](const testing::TestParamInfo<library::LibraryPreset>& info) {
                             std::string name = info.param.relativePath.substr(0, info.param.relativePath.size() - 4);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
