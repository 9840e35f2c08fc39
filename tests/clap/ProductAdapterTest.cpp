// The product's halves in-process behind the adapter, where the tests can see inside them: the host's
// transport as the processor and its tempo-synced XLFOs receive it, and MIDI controller activity as the
// model's listener hears it.
#include "clap/ClapPluginAdapter.h"
#include "editor/LumenorInterface.h"
#include "midi/ControllerMapStore.h"
#include "midi/ControllerMapping.h"
#include "persistence/PresetManager.h"
#include "platform/Files.h"
#include "product/LumenorInstanceFactory.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorProcessor.h"
#include "product/LumenorShared.h"
#include "tests/gui/GuiTestSupport.h"
#include "tools/claphost/Host.h"
#include "tools/claphost/InputEventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Builds the adapter directly from LumenorInstanceFactory, so no module is loaded. The host is
// bound before init. SetUp activates at 48 kHz with blocks of 1 to 1024 frames and starts
// processing. TearDown unbinds the host before destroying the plug-in.
class ProductAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        descriptor.clap_version = CLAP_VERSION_1_2_5;
        descriptor.id = "test";
        adapter = new ClapPluginAdapter(host.clapHost(), &descriptor, factory);
        plugin = adapter->clapPlugin();
        host.bind(plugin);
        ASSERT_TRUE(plugin->init(plugin));
        ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 1024));
        ASSERT_TRUE(plugin->start_processing(plugin));
    }
    void TearDown() override {
        host.unbind();
        plugin->destroy(plugin);
    }

    // These casts hold only because the factory is LumenorInstanceFactory.
    LumenorProcessor& processor() { return *static_cast<LumenorProcessor*>(adapter->processor()); }
    LumenorPlugin& model() { return *static_cast<LumenorPlugin*>(adapter->model()); }

    void run(uint32_t frames, const clap_event_transport_t* transport, const clap_input_events_t* events = nullptr) {
        // Both input channels point at the same buffer of 0.1; the two output channels are
        // separate.
        std::vector<float> in(frames, 0.1f), out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        // In CLAP's buffer order these fields are 32-bit data, 64-bit data, channel count, latency
        // and constant mask. A null 64-bit pointer means float buffers.
        clap_audio_buffer_t inBuffer{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer_t outBuffer{outputs, nullptr, 2, 0, 0};
        clap_process_t process{};
        process.frames_count = frames;
        process.transport = transport;
        process.audio_inputs = &inBuffer;
        process.audio_inputs_count = 1;
        process.audio_outputs = &outBuffer;
        process.audio_outputs_count = 1;
        process.in_events = events;
        ASSERT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
    }

    claphost::Host host;
    LumenorInstanceFactory factory;
    clap_plugin_descriptor_t descriptor{};
    ClapPluginAdapter* adapter = nullptr;
    const clap_plugin_t* plugin = nullptr;
};

clap_event_transport_t transport(uint32_t flags, double tempo, double beats) {
    clap_event_transport_t t{};
    t.header.size = sizeof t;
    t.header.type = CLAP_EVENT_TRANSPORT;
    t.flags = flags;
    t.tempo = tempo;
    // Beat time is fixed point, scaled by CLAP_BEATTIME_FACTOR (2^31). For example, 3.25 beats
    // becomes 6979321856 and -2.5 becomes -5368709120. llround rounds negative positions the same
    // way as positive ones.
    t.song_pos_beats = static_cast<clap_beattime>(std::llround(beats * double(CLAP_BEATTIME_FACTOR)));
    return t;
}

TEST_F(ProductAdapter, TheHostsTransportReachesTheProcessorAndItsSyncedXLFOs) {
    // Set before any block runs, so the first XLFO follows the tempo in every case.
    model().setParameterValue(model().xlfos.typedSet(0)->syncMode.id(), 5.0f, 0); // a synced division
    struct Case {
        const char* what;
        bool hasTransport;
        uint32_t flags;
        double tempo, beats;
        float expectedTempo;
        double expectedBeats;
        bool playing;
    };
    const uint32_t all = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    // The third case carries a tempo of 77 and 9 beats but lacks the tempo and timeline flags. It
    // expects 120 and 0, not the 140 and -2.5 of the case before, so missing flags reset to the
    // defaults rather than keep the last values. The fourth case lacks IS_PLAYING.
    const Case cases[] = {
        {"playing at 97.5 from beat 3.25", true, all, 97.5, 3.25, 97.5f, 3.25, true},
        {"before the song's start", true, all, 140.0, -2.5, 140.0f, -2.5, true},
        {"no tempo and no timeline flags", true, CLAP_TRANSPORT_IS_PLAYING, 77.0, 9.0, 120.0f, 0.0, true},
        {"stopped", true, CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE, 100.0, 16.0, 100.0f, 16.0,
         false},
    };
    for (const Case& c : cases) {
        const clap_event_transport_t t = transport(c.flags, c.tempo, c.beats);
        run(256, c.hasTransport ? &t : nullptr);
        EXPECT_EQ(processor().tempo(), c.expectedTempo) << c.what;
        EXPECT_EQ(processor().songPosition(), c.expectedBeats) << c.what;
        // transportHistory(0) holds -1 while stopped; the next test checks this with no transport
        // at all.
        EXPECT_EQ(processor().transportHistory(0) != -1, c.playing) << c.what;
        EXPECT_EQ(processor().sources().xlfoFrequencies[0]->tempo(), c.expectedTempo) << c.what;
    }
}

TEST_F(ProductAdapter, WithoutATransportTheProcessorSeesTempo120PositionZeroStopped) {
    run(256, nullptr);
    EXPECT_EQ(processor().tempo(), 120.0f);
    EXPECT_EQ(processor().songPosition(), 0.0);
    for (int entry = 0; entry < 4; ++entry)
        EXPECT_EQ(processor().transportHistory(entry), -1) << entry;
    EXPECT_EQ(processor().sources().xlfoFrequencies[0]->tempo(), 120.0);
}

// The two control-change messages (status 0xB0) come at frame offsets 3 and 9, for controllers 12
// and 74. The single report carries 74, the controller of the later event. The notification
// arrives only after fireTimers, and the listener is cleared before the recorder leaves scope.
TEST_F(ProductAdapter, ControllerActivityReachesTheModelsListener) {
    struct Recorder : GenericPlugin::Listener {
        std::vector<std::pair<int, intptr_t>> heard;
        void modelNotification(int code, intptr_t value) override {
            if (code == GenericPlugin::ControllerActivityNotification) heard.emplace_back(code, value);
        }
    } recorder;
    model().setListener(&recorder);
    claphost::InputEventList events;
    events.midi(3, 0xB0, 12, 40);
    events.midi(9, 0xB0, 74, 90);
    run(256, nullptr, events.clapEvents());
    host.fireTimers();
    model().setListener(nullptr);
    ASSERT_EQ(recorder.heard.size(), 1u) << "one report per block in which controllers arrived";
    EXPECT_EQ(recorder.heard[0].second, 74);
}

} // namespace

namespace {

// Double-precision buffers: a host that prefers them gets the same sound as one that passes floats.
TEST_F(ProductAdapter, DoublePrecisionBuffersGiveTheFloatResultInAndOutOfPlace) {
    // A second adapter, built from the same factory and descriptor, receives double-precision
    // buffers.
    claphost::Host otherHost;
    ClapPluginAdapter* wide = new ClapPluginAdapter(otherHost.clapHost(), &descriptor, factory);
    const clap_plugin_t* widePlugin = wide->clapPlugin();
    ASSERT_TRUE(widePlugin->init(widePlugin));
    ASSERT_TRUE(widePlugin->activate(widePlugin, 48000.0, 1, 1024));
    ASSERT_TRUE(widePlugin->start_processing(widePlugin));
    // The same edits go to both instances, so their settings match.
    for (ClapPluginAdapter* a : {adapter, wide}) {
        a->performEdit(model().filters.typedSet(0)->peak.id(), 0.7f);
        a->performEdit(model().filters.typedSet(0)->freq.id(), 0.4f);
    }

    const uint32_t frames = 700; // more than one piece of the processor
    std::vector<double> music[2];
    // A linear congruential generator seeded with 7. noise >> 8 lies in [0, 2^24); dividing by
    // 8388608 (2^23) and subtracting 1 gives [-1, 1), scaled to ±0.2 over a 0.5 sine. The state
    // runs on into the second channel, so the two channels differ.
    uint32_t noise = 7;
    for (auto& channel : music)
        for (uint32_t i = 0; i < frames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            channel.push_back(0.5 * std::sin(0.03 * i) + 0.2 * (double(noise >> 8) / 8388608.0 - 1.0));
        }
    for (bool inPlace : {false, true}) {
        std::vector<float> narrowIn[2], narrowOut[2];
        std::vector<double> wideIn[2], wideOut[2];
        for (int c = 0; c < 2; ++c) {
            for (double v : music[c])
                narrowIn[c].push_back(static_cast<float>(v));
            narrowOut[c].assign(frames, 0.0f);
            wideIn[c] = music[c];
            wideOut[c].assign(frames, 0.0);
        }
        float* narrowInputs[2] = {narrowIn[0].data(), narrowIn[1].data()};
        float* narrowOutputs[2] = {narrowOut[0].data(), narrowOut[1].data()};
        double* wideInputs[2] = {wideIn[0].data(), wideIn[1].data()};
        double* wideOutputs[2] = {wideOut[0].data(), wideOut[1].data()};
        // Only the double-precision side runs in place. Its outputs then alias its inputs, and the
        // comparison below reads the results from the input buffers.
        if (inPlace) {
            wideOutputs[0] = wideInputs[0];
            wideOutputs[1] = wideInputs[1];
        }
        // The buffers are taken by value, so the pointers to them stay valid for the length of the
        // call.
        auto processOnce = [&](const clap_plugin_t* p, clap_audio_buffer_t in, clap_audio_buffer_t out) {
            clap_process_t process{};
            process.frames_count = frames;
            process.audio_inputs = &in;
            process.audio_inputs_count = 1;
            process.audio_outputs = &out;
            process.audio_outputs_count = 1;
            return p->process(p, &process);
        };
        ASSERT_EQ(processOnce(plugin, {narrowInputs, nullptr, 2, 0, 0}, {narrowOutputs, nullptr, 2, 0, 0}),
                  CLAP_PROCESS_CONTINUE);
        ASSERT_EQ(processOnce(widePlugin, {nullptr, wideInputs, 2, 0, 0}, {nullptr, wideOutputs, 2, 0, 0}),
                  CLAP_PROCESS_CONTINUE);
        double largest = 0.0;
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i) {
                const double expected = narrowOut[c][i];
                largest = std::max(largest, std::fabs(expected));
                // The tolerance is relative to the float result, with a floor: for |expected| ≤ 1
                // it is an absolute 1e-5.
                ASSERT_NEAR(wideOutputs[c][i], expected, 1e-5 * std::max(1.0, std::fabs(expected)))
                    << (inPlace ? "in place" : "out of place") << ", channel " << c << ", frame " << i;
            }
        // Without this check, two silent outputs would also pass the comparison.
        EXPECT_GT(largest, 0.05) << "the comparison needs sound";
    }
    widePlugin->destroy(widePlugin);
}

} // namespace

namespace {

// The editor over the same model, as the gui extension creates it, driven as a user would.
class EditorThroughHost : public ProductAdapter {
protected:
    // Modulation display is switched off before the editor is constructed. The editor holds the
    // model, so TearDown resets the editor before the adapter is destroyed.
    void SetUp() override {
        ProductAdapter::SetUp();
        model().settings().showModulation.assign(false);
        editor = std::make_unique<LumenorInterface>(model());
    }
    void TearDown() override {
        editor.reset();
        ProductAdapter::TearDown();
    }
    // Each call sends one control change at offset 5 and runs a block. It fires the host's timers,
    // then idles the editor and updates it while holding the editor's lock.
    void controller(int number, int value) {
        claphost::InputEventList events;
        events.midi(5, 0xB0, uint8_t(number), uint8_t(value));
        run(256, nullptr, events.clapEvents());
        host.fireTimers();
        editor->idle(0.0);
        std::lock_guard guard(editor->lock());
        editor->update(0.0);
    }
    std::unique_ptr<LumenorInterface> editor;
};

TEST_F(EditorThroughHost, MidiLearnBindsAControllerThatThenMovesTheKnobAndIsSavedForTheNextInstance) {
    ControllerMapStore& store = model().shared().midiMap();
    // Cleared first, so that a user map left from elsewhere cannot bind controller 21.
    store.map().clearAll();
    const int freq = model().filters.typedSet(0)->freq.id();
    editor->setLearnModeActive(true);
    guitest::click(*editor, guitest::centre(*editor->controlFor(freq)));
    // With learn mode on and the frequency knob clicked, the next controller that arrives (21)
    // becomes bound to it.
    controller(21, 64);
    EXPECT_EQ(store.map().controllerTarget(21), freq);
    const gui::Menu midi = editor->midiMenu();
    const auto clear = std::find_if(midi.begin(), midi.end(), [](const gui::MenuItem& i) { return i.title == "Clear"; });
    ASSERT_NE(clear, midi.end());
    EXPECT_EQ(clear->submenu.at(0).title, "21: Filter 1 Freq");

    editor->setLearnModeActive(false);
    // Controller value 0 gives a normalised 0.0, and 127 gives 1.0.
    controller(21, 0);
    EXPECT_EQ(model().parameterValue(freq), 0.0f);
    EXPECT_EQ(editor->controlFor(freq)->value(), 0.0f) << "the knob on screen follows";
    controller(21, 127);
    EXPECT_EQ(editor->controlFor(freq)->value(), 1.0f);

    // `midi` was taken before the controller moved; its last item is "Save".
    const gui::MenuItem& save = midi.back();
    ASSERT_EQ(save.title, "Save");
    save.action();
    // A fresh store loads the saved user map, as a later instance would.
    ControllerMapStore next;
    ASSERT_TRUE(next.loadUserMap());
    EXPECT_EQ(next.map().controllerTarget(21), freq);
    // Clears the mapping and removes the saved file so that later tests start without them.
    store.map().clearAll();
    removeFile(store.userMapPath());
}

TEST_F(EditorThroughHost, APresetChosenFromTheMenuReachesTheHostsPresetBrowser) {
    PresetManager& presets = model().shared().presets();
    // Rescans only when the list is empty.
    if (presets.flatList().empty()) presets.rescan();
    ASSERT_FALSE(presets.flatList().empty()) << "no presets in " << presets.path();
    const std::string path = presets.flatList().front()->path();
    editor->loadPreset(path);
    const auto reports = host.presetReports();
    // Loading through the editor produces exactly one report on the host, naming the chosen file.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].loaded);
    EXPECT_EQ(reports[0].location, path);
    EXPECT_EQ(model().presetRecord().path, path);
}

} // namespace
