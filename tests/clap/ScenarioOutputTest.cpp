// The plug-in's output in the cost scenarios of bench/Scenarios.h, through the CLAP ABI at 32- and
// 256-frame blocks, against recorded output (tests/data/scenarios; the silent scenario must stay silent):
// work saved on what does not move must not change what is heard beyond float rounding.
// LUMENOR_UPDATE_REFERENCE=1 records the files anew, after a change that is meant to be heard.
#include "ClapTestSupport.h"

#include "bench/Scenarios.h"
#include "tools/claphost/InputEventList.h"
#include "tools/claphost/OutputEventList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each case renders 2048 frames, which is 64 blocks of 32 or 8 blocks of 256; every process call
// is given a full block, so this count must stay a multiple of each block size that cases() uses.
constexpr uint32_t kFrames = 2048;
constexpr double kRate = 48000.0;

// One test case, a scenario paired with a block size; the pointer refers into the list that
// scenarios::all() returns, which cases() iterates by reference.
struct Case {
    const scenarios::Scenario* scenario;
    uint32_t block;

    // Gives gtest a readable form of the parameter for failure messages, instead of a dump of the
    // struct's bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.scenario->key << " at block " << c.block; }
};

// Yields two cases per scenario, at 32 and at 256 frames, in the order that scenarios::all() lists
// them.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (const scenarios::Scenario& s : scenarios::all())
        for (uint32_t block : {32u, 256u})
            all.push_back({&s, block});
    return all;
}

// Names the reference from the scenario key and the block size, so each block size keeps its own
// recording: key "x" at 256 frames gives tests/data/scenarios/x-256.f32 under the source root.
std::string referencePath(const Case& c) {
    return std::string(LUMENOR_SOURCE_ROOT) + "/tests/data/scenarios/" + c.scenario->key + "-" +
           std::to_string(c.block) + ".f32";
}

// Both channels' output, channel 0 first.
std::vector<float> render(const Case& c) {
    // A fresh plug-in for each call, so no state carries over between cases; returning an empty
    // vector makes the caller's size check fail.
    claptest::LoadedPlugin plugin;
    if (!plugin.instance) return {};
    claphost::PluginInstance& instance = *plugin.instance;
    claphost::InputEventList events;
    // Each setting is matched to a parameter by exact name and turned into a value by the
    // plug-in's own text parsing, then queued as an event at time 0; an unknown name or unparsable
    // text fails the test, but rendering goes on.
    for (const auto& [name, text] : c.scenario->settings) {
        bool found = false;
        for (uint32_t i = 0; i < instance.paramCount() && !found; ++i) {
            const auto info = instance.paramInfo(i);
            if (!info || std::strcmp(info->name, name) != 0) continue;
            const auto value = instance.textToValue(info->id, text);
            EXPECT_TRUE(value) << name << " = " << text;
            if (value) events.paramValue(0, info->id, *value);
            found = true;
        }
        EXPECT_TRUE(found) << "no parameter " << name;
    }
    claphost::OutputEventList ignored;
    // Settings are flushed before activation, so the first processed block already runs with them.
    instance.flushParams(events, ignored);
    // Activated with a minimum block of 1 and a maximum of the case's block, which is the only
    // size processed afterwards.
    if (!instance.activate(kRate, 1, c.block) || !instance.startProcessing()) {
        ADD_FAILURE() << "the plug-in did not start";
        return {};
    }

    // The side-chain buffer is one block of zeros, shared by both side channels and reused for
    // every block, since it is not offset by start.
    std::vector<float> in[2], side(c.block, 0.0f), out[2];
    for (int ch = 0; ch < 2; ++ch) {
        scenarios::Input signal(ch);
        in[ch].resize(kFrames);
        for (float& v : in[ch])
            v = c.scenario->silent ? 0.0f : signal.next();
        out[ch].assign(kFrames, 0.0f);
    }
    clap_event_transport_t transport{};
    transport.header.size = sizeof transport;
    transport.header.type = CLAP_EVENT_TRANSPORT;
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = 120.0;
    // Each block gets pointers offset by start into the full-length buffers, so the output lands
    // in place without copying.
    for (uint32_t start = 0; start < kFrames; start += c.block) {
        float* inputs[2] = {in[0].data() + start, in[1].data() + start};
        float* sides[2] = {side.data(), side.data()};
        float* outputs[2] = {out[0].data() + start, out[1].data() + start};
        const claphost::PluginInstance::AudioBus inBuses[2] = {{inputs, 0}, {sides, 0x3}};
        const claphost::PluginInstance::AudioBus outBuses[1] = {{outputs}};
        claphost::PluginInstance::ProcessRequest request;
        request.frameCount = c.block;
        request.inputs = inBuses;
        request.outputs = outBuses;
        request.transport = &transport;
        EXPECT_NE(instance.process(request).status, CLAP_PROCESS_ERROR);
        // At 120 BPM, two beats pass per second: a 256-frame block at 48 kHz moves the song
        // position by 256 / 48000 * 2, about 0.0107 beats, scaled to CLAP's fixed-point beat time.
        transport.song_pos_beats += static_cast<clap_beattime>(c.block / kRate * 2.0 * CLAP_BEATTIME_FACTOR);
    }
    // Channels are joined end to end: index i is channel i / 2048, frame i % 2048, which the
    // failure messages below rely on.
    std::vector<float> both = out[0];
    both.insert(both.end(), out[1].begin(), out[1].end());
    return both;
}

class ScenarioOutput : public ::testing::TestWithParam<Case> {};

TEST_P(ScenarioOutput, MatchesTheRecordedOutput) {
    const Case& c = GetParam();
    const std::vector<float> output = render(c);
    // Catches a plug-in that failed to load or to start, since render then returns an empty
    // vector.
    ASSERT_EQ(output.size(), 2u * kFrames);
    if (c.scenario->silent) {
        // Silence in, silence out: nothing here may self-oscillate or leave a denormal trail.
        for (std::size_t i = 0; i < output.size(); ++i)
            ASSERT_EQ(output[i], 0.0f) << "channel " << i / kFrames << ", frame " << i % kFrames;
        return;
    }
    const std::string path = referencePath(c);
    // Update mode writes the rendered output as raw floats and skips the comparison.
    if (const char* update = std::getenv("LUMENOR_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(output.data()),
                   static_cast<std::streamsize>(output.size() * sizeof(float)));
        ASSERT_TRUE(file.good()) << path;
        return;
    }
    std::vector<float> expected(output.size());
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(expected.data()),
              static_cast<std::streamsize>(expected.size() * sizeof(float)));
    // A missing or short file leaves the stream not good, which fails here before any comparison.
    ASSERT_TRUE(file.good()) << "no reference " << path << " (LUMENOR_UPDATE_REFERENCE=1 records it)";

    float peak = 0.0f;
    for (float v : expected)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f) << "the recorded output is too quiet to tell anything";
    // Float rounding: a sum evaluated in another order, a ramp computed incrementally.
    const float tolerance = 1e-5f * std::max(peak, 1e-3f);
    // Only the worst sample is reported: the first index with the largest absolute difference.
    std::size_t worst = 0;
    for (std::size_t i = 0; i < output.size(); ++i)
        if (std::fabs(output[i] - expected[i]) > std::fabs(output[worst] - expected[worst])) worst = i;
    EXPECT_LE(std::fabs(output[worst] - expected[worst]), tolerance)
        << "channel " << worst / kFrames << ", frame " << worst % kFrames << ": " << output[worst] << " instead of "
        << expected[worst] << " (peak " << peak << ")";
}

// Test names read as the scenario key followed by _block32 or _block256.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioOutput, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.scenario->key) + "_block" +
                                    std::to_string(info.param.block);
                         });

} // namespace
