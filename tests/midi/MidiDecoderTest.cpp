// Tests of MIDI decoding and the event receivers: what each status byte becomes, bank selection and
// program changes, all-notes-off, malformed input, the channel filter, and how the processor's channel
// receiver routes notes, controllers and program changes.
#include "midi/MidiDecoder.h"
#include "midi/DefaultEventReceiver.h"
#include "tests/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One logged call: its name, up to two integer arguments and a float value. Fields a call does not
// use stay 0.
struct Call {
    std::string what;
    int a = 0;
    int b = 0;
    float value = 0.0f;
};

// Lets gtest print a Call when an assertion streams one with `<< c`.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.what << "(" << c.a << ", " << c.b << ", " << c.value << ")";
}

// Joins every call into one line for failure messages, and answers "nothing" for an empty log so
// that message is never blank.
std::string describe(const std::vector<Call>& calls) {
    std::string text;
    for (const Call& c : calls)
        text += c.what + "(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ", " +
                std::to_string(c.value) + ") ";
    return text.empty() ? "nothing" : text;
}

void expectCalls(const std::vector<Call>& actual, const std::vector<Call>& expected,
                 const std::string& context) {
    // ASSERT returns from this helper on a length mismatch, so the loop below never indexes past
    // the shorter vector.
    ASSERT_EQ(actual.size(), expected.size())
        << context << ": expected " << describe(expected) << ", got " << describe(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].what, expected[i].what) << context << ", call " << i;
        EXPECT_EQ(actual[i].a, expected[i].a) << context << ", call " << i;
        EXPECT_EQ(actual[i].b, expected[i].b) << context << ", call " << i;
        EXPECT_FLOAT_EQ(actual[i].value, expected[i].value) << context << ", call " << i;
    }
}

// Logs every typed call (and, when asked, the raw message) into a shared log under its own name.
class RecordingReceiver : public AbstractChannelEventReceiver {
public:
    // An empty name logs bare call names. Raw messages are logged only when logRaw is set, so most
    // cases see typed calls alone.
    RecordingReceiver(std::vector<Call>& log, std::string name, bool logRaw = false)
        : log_(log), name_(std::move(name)), logRaw_(logRaw) {}

    // Only the status and first data byte are logged; the second data byte does not show in the
    // raw entry.
    void rawMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t) override {
        if (logRaw_) add("raw", status, data1);
    }
    void channelPressure(float value) override { add("channelPressure", 0, 0, value); }
    void polyPressure(int note, float value) override { add("polyPressure", note, 0, value); }
    void controller(int number, int value, float normalised) override {
        add("controller", number, value, normalised);
    }
    void noteOff(int note, float velocity) override { add("noteOff", note, 0, velocity); }
    void noteOn(int note, float velocity) override { add("noteOn", note, 0, velocity); }
    void pitchBend(float value) override { add("pitchBend", 0, 0, value); }
    void programChange(int bank, int program) override { add("programChange", bank, program); }

private:
    // A non-empty receiver name prefixes the call name, e.g. "ch4.noteOn", so several receivers
    // sharing one log stay apart.
    void add(const char* what, int a, int b, float value = 0.0f) {
        log_.push_back({name_.empty() ? what : name_ + "." + what, a, b, value});
    }
    std::vector<Call>& log_;
    std::string name_;
    bool logRaw_;
};

// An AbstractMusicEventReceiver with nothing added, so tests can fill its slots directly through
// setChannelReceiver.
class ReceiverSet : public AbstractMusicEventReceiver {};

struct RecordingSystem : AbstractMusicEventReceiver::ISystemReceiver {
    int resets = 0;
    void systemReset() override { ++resets; }
};

// Notes are logged only when `log` is set. lastController stays -1 until midiControllerReceived is
// called, which tests use to show no controller arrived.
struct RecordingProcessor : IMidiEventProcessor {
    std::vector<Call>* log = nullptr;
    int lastController = -1;
    void midiNoteOn(int note, float velocity) override {
        if (log) log->push_back({"processor.noteOn", note, 0, velocity});
    }
    void midiNoteOff(int note, float velocity) override {
        if (log) log->push_back({"processor.noteOff", note, 0, velocity});
    }
    void midiControllerReceived(int number) override { lastController = number; }
};

// Logs every listener call under "listener.", so its order against the processor's entries in the
// same log can be checked.
struct RecordingListener : MidiListener {
    std::vector<Call>* log;
    explicit RecordingListener(std::vector<Call>* calls) : log(calls) {}
    void channelPressure(float value) override { log->push_back({"listener.channelPressure", 0, 0, value}); }
    void polyPressure(int note, float value) override {
        log->push_back({"listener.polyPressure", note, 0, value});
    }
    void controller(int number, int value, float normalised) override {
        log->push_back({"listener.controller", number, value, normalised});
    }
    void modWheel(float value) override { log->push_back({"listener.modWheel", 0, 0, value}); }
    void noteOff(int note, float velocity) override {
        log->push_back({"listener.noteOff", note, 0, velocity});
    }
    void noteOn(int note, float velocity) override { log->push_back({"listener.noteOn", note, 0, velocity}); }
    void pitchBend(float value) override { log->push_back({"listener.pitchBend", 0, 0, value}); }
};

// Keeps each (bank, program) pair in arrival order.
struct RecordingSink : IProgramChangeSink {
    std::vector<std::pair<int, int>> changes;
    void programChange(int bank, int program) override { changes.push_back({bank, program}); }
};

// Answers from `entries` and gives kUnbound for anything else. It records every controller asked
// about in `asked`, which is mutable because the lookup is const.
struct FixedMap : IControllerMapLookup {
    std::map<int, int> entries;
    mutable std::vector<int> asked;
    int controllerTarget(int controller) const override {
        asked.push_back(controller);
        auto found = entries.find(controller);
        return found == entries.end() ? kUnbound : found->second;
    }
};

// Both data bytes default to 0, so a one-byte call like send(decoder, 0xFF) sends zeros after the
// status.
void send(MidiDecoder& decoder, std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0) {
    decoder.receive(MidiMessage{status, data1, data2, 0, 0});
}

// The case table expects data value 1 to scale to exactly this and 127 to scale to 1.0.
constexpr float k127 = MidiDecoder::kSevenBitScale;

// Every case sends one message with low nibble 0 to a set whose only receiver sits in slot 1, and
// checks the typed calls. Pitch bend joins data1 as the low seven bits and data2 as the high
// seven: (0, 64) is 64 * 128 = 8192, so 8192 / 16383 - 0.5; (127, 127) is 16383, giving 0.5.
// Controller 123 becomes a note off for note 0, and a set high bit in an unused byte is ignored.
TEST(MidiDecoderTest, EachStatusBecomesItsTypedCall) {
    struct Case {
        std::array<std::uint8_t, 3> bytes;
        std::vector<Call> expected;
    };
    const Case cases[] = {
        {{0x80, 60, 64}, {{"noteOff", 60, 0, 64 * k127}}},
        {{0x90, 60, 127}, {{"noteOn", 60, 0, 1.0f}}},
        {{0x90, 61, 1}, {{"noteOn", 61, 0, k127}}},
        {{0x90, 62, 0}, {{"noteOff", 62, 0, 0.0f}}}, // velocity 0 is a note off
        {{0xA0, 40, 100}, {{"polyPressure", 40, 0, 100 * k127}}},
        {{0xB0, 7, 127}, {{"controller", 7, 127, 1.0f}}},
        {{0xB0, 1, 64}, {{"controller", 1, 64, 64 * k127}}},
        {{0xB0, 0, 3}, {}},                          // bank MSB: no controller call
        {{0xB0, 32, 3}, {}},                         // bank LSB: no controller call
        {{0xB0, 123, 0}, {{"noteOff", 0, 0, 0.0f}}}, // all notes off, no controller call
        {{0xC0, 5, 0}, {{"programChange", 0, 5}}},
        {{0xC0, 6, 0xFF}, {{"programChange", 0, 6}}}, // the unused byte of a program change is padding
        {{0xD0, 127, 0}, {{"channelPressure", 0, 0, 1.0f}}},
        {{0xD0, 0, 0x80}, {{"channelPressure", 0, 0, 0.0f}}},
        {{0xE0, 0, 64}, {{"pitchBend", 0, 0, 8192.0f / 16383.0f - 0.5f}}},
        {{0xE0, 0, 0}, {{"pitchBend", 0, 0, -0.5f}}},
        {{0xE0, 127, 127}, {{"pitchBend", 0, 0, 0.5f}}},
    };
    // A new decoder for each case, so bank state from one message cannot reach the next.
    for (const Case& c : cases) {
        std::vector<Call> log;
        RecordingReceiver channel1(log, "");
        ReceiverSet set;
        set.setChannelReceiver(1, &channel1);
        MidiDecoder decoder(set);
        decoder.receiveMessage(c.bytes.data());
        // "message XX XX XX" takes 17 characters plus the terminator, well inside 48.
        char context[48];
        std::snprintf(context, sizeof context, "message %02X %02X %02X", c.bytes[0], c.bytes[1], c.bytes[2]);
        expectCalls(log, c.expected, context);
    }
}

TEST(MidiDecoderTest, PitchBendCentreIsJustAboveZero) {
    std::vector<Call> log;
    RecordingReceiver receiver(log, "");
    ReceiverSet set;
    set.setChannelReceiver(1, &receiver);
    MidiDecoder decoder(set);
    send(decoder, 0xE0, 0, 64);
    ASSERT_EQ(log.size(), 1u);
    // Centre is 8192 / 16383 - 0.5 = 0.5 / 16383, about 0.0000305; it is not 0 because the divisor
    // is 16383, not 16384.
    EXPECT_NEAR(log[0].value, 0.0000305, 1e-7) << "8192/16383 - 0.5";
}

// The cases are a byte without its high bit in the status position, a data byte with the high bit
// set, and system statuses 0xF0 to 0xFF. For each, only the omni receiver's raw hook may fire and
// no bank may change; 0xFF is harmless here because the set has no system receiver.
TEST(MidiDecoderTest, MalformedMessagesReachOnlyTheRawHook) {
    const std::array<std::uint8_t, 3> cases[] = {
        {0x40, 60, 100}, // running-status data without a status byte
        {0x7F, 0x7F, 0x7F}, {0x90, 0x80, 100}, {0x90, 60, 0x90}, {0x80, 0xFF, 0},
        {0xA0, 1, 0xC0},    {0xB0, 0x85, 10},  {0xB0, 7, 0xF0},  {0xB0, 0x80, 0},
        {0xC0, 0x85, 0},    {0xD0, 0xFF, 0},   {0xE0, 0, 0x80},  {0xF0, 1, 2},
        {0xF2, 10, 10},     {0xF8, 0, 0},      {0xFE, 0, 0},     {0xFF, 0, 0},
    };
    for (const auto& bytes : cases) {
        std::vector<Call> log;
        RecordingReceiver omni(log, "omni", true);
        RecordingReceiver channel1(log, "ch1");
        ReceiverSet set;
        set.setChannelReceiver(0, &omni);
        set.setChannelReceiver(1, &channel1);
        MidiDecoder decoder(set);
        decoder.receiveMessage(bytes.data());
        char context[48];
        std::snprintf(context, sizeof context, "message %02X %02X %02X", bytes[0], bytes[1], bytes[2]);
        expectCalls(log, {{"omni.raw", bytes[0], bytes[1]}}, context);
        EXPECT_EQ(decoder.bank(0), 0) << context;
        EXPECT_EQ(decoder.bank(1), 0) << context;
    }
}

// All 256 statuses combined with ten data values, among them invalid ones from 128 up, give 25600
// messages into the omni slot. Every logged argument must stay in its range, whatever bytes came
// in.
TEST(MidiDecoderTest, EveryByteCombinationStaysInRange) {
    std::vector<Call> log;
    RecordingReceiver omni(log, "");
    ReceiverSet set;
    set.setChannelReceiver(0, &omni);
    MidiDecoder decoder(set);
    const std::uint8_t data[] = {0, 1, 63, 64, 126, 127, 128, 129, 200, 255};
    for (int status = 0; status < 256; ++status)
        for (std::uint8_t d1 : data)
            for (std::uint8_t d2 : data)
                send(decoder, static_cast<std::uint8_t>(status), d1, d2);
    ASSERT_FALSE(log.empty());
    for (const Call& c : log) {
        // A program change's first argument is its bank, up to 127 * 128 + 127 = 0x3FFF. The first
        // argument of every other call is a note or controller number from 0 to 127.
        EXPECT_TRUE(c.a >= 0 && c.a <= (c.what == "programChange" ? 0x3FFF : 127)) << c;
        EXPECT_TRUE(c.b >= 0 && c.b <= 127) << c;
        // Pitch bend is centred on zero, so its range is -0.5 to 0.5; every other value is from 0
        // to 1.
        const float low = c.what == "pitchBend" ? -0.5f : 0.0f;
        const float high = c.what == "pitchBend" ? 0.5f : 1.0f;
        EXPECT_TRUE(c.value >= low && c.value <= high) << c;
    }
    // Invalid data bytes must not push any bank slot past 14 bits either.
    for (int slot = 0; slot < MidiDecoder::kBankSlots; ++slot)
        EXPECT_TRUE(decoder.bank(slot) >= 0 && decoder.bank(slot) <= 0x3FFF) << "bank slot " << slot;
}

// A status's low nibble plus 1 gives its slot, so 0x93 goes to slot 4 and the slot 5 receiver
// hears nothing. The omni slot gets its raw entry, then its typed call, both before the channel
// slot.
TEST(MidiDecoderTest, OmniSlotHearsFirstAndRawThenTheChannelSlot) {
    std::vector<Call> log;
    RecordingReceiver omni(log, "omni", true);
    RecordingReceiver channel4(log, "ch4");
    RecordingReceiver channel5(log, "ch5");
    ReceiverSet set;
    set.setChannelReceiver(0, &omni);
    set.setChannelReceiver(4, &channel4);
    set.setChannelReceiver(5, &channel5);
    MidiDecoder decoder(set);
    send(decoder, 0x93, 60, 127); // MIDI channel 4
    expectCalls(log, {{"omni.raw", 0x93, 60}, {"omni.noteOn", 60, 0, 1.0f}, {"ch4.noteOn", 60, 0, 1.0f}},
                "note on channel 4");
}

TEST(MidiDecoderTest, SystemResetReachesTheSystemReceiver) {
    ReceiverSet set;
    MidiDecoder decoder(set);
    // With no system receiver set, a reset is simply dropped.
    send(decoder, 0xFF); // no system receiver: nothing happens
    RecordingSystem system;
    set.setSystemReceiver(&system);
    send(decoder, 0xFE);
    send(decoder, 0xF8);
    // 0xFE and 0xF8 are system messages too, but only 0xFF counts as a reset.
    EXPECT_EQ(system.resets, 0) << "only 0xFF is a reset";
    send(decoder, 0xFF);
    EXPECT_EQ(system.resets, 1);
}

// A bank is MSB * 128 + LSB. Each byte keeps its last value, so the two may arrive in either order
// or one alone. Channel property 3 puts the processor's receiver in slot 3, which hears status
// nibble 2. Example: MSB 2 and LSB 5 give bank 261, then preset 261 * 128 + 5 = 33413.
TEST(MidiDecoderTest, BankSelectThenProgramChangeSelectsThePreset) {
    struct Case {
        const char* name;
        std::vector<std::array<std::uint8_t, 3>> controllers;
        int expectedBank;
    };
    const Case cases[] = {
        {"MSB then LSB", {{0xB2, 0, 2}, {0xB2, 32, 5}}, 2 * 128 + 5},
        {"LSB then MSB", {{0xB2, 32, 5}, {0xB2, 0, 2}}, 2 * 128 + 5},
        {"new MSB keeps the LSB", {{0xB2, 0, 2}, {0xB2, 32, 5}, {0xB2, 0, 9}}, 9 * 128 + 5},
        {"new LSB keeps the MSB", {{0xB2, 0, 2}, {0xB2, 32, 5}, {0xB2, 32, 1}}, 2 * 128 + 1},
        {"largest bank", {{0xB2, 0, 127}, {0xB2, 32, 127}}, 0x3FFF},
        {"another channel's bank", {{0xB3, 0, 2}, {0xB3, 32, 5}}, 0},
    };
    for (const Case& c : cases) {
        RecordingProcessor processor;
        parameter_test::TestParameterRoot parameters;
        DefaultEventReceiver receivers(processor, parameters);
        receivers.channel.assign(3);
        RecordingSink sink;
        receivers.channelEventReceiver().setProgramChangeSink(&sink);
        MidiDecoder decoder(receivers);
        for (const auto& bytes : c.controllers)
            decoder.receiveMessage(bytes.data());
        // The sink sits on channel 3; in the last case the bank bytes went to channel 4 (0xB3), so
        // this change still sees bank 0.
        send(decoder, 0xC2, 5); // program change 5 on MIDI channel 3
        ASSERT_EQ(sink.changes.size(), 1u) << c.name;
        EXPECT_EQ(sink.changes[0].first, c.expectedBank) << c.name;
        EXPECT_EQ(sink.changes[0].second, 5) << c.name;
        EXPECT_EQ(IProgramChangeSink::presetNumber(sink.changes[0].first, sink.changes[0].second),
                  c.expectedBank * 128 + 5)
            << c.name << ": preset (MSB * 128 + LSB) * 128 + program";
    }
}

// 0xB0 sets slot 1's MSB to 1, giving 128. 0xB5 0 4 and 0xB5 32 7 give slot 6 the bank 4 * 128 + 7
// = 519. Slot 0 takes every channel's bytes in turn, so it ends with MSB 4 and LSB 7 as well;
// slots -1 and 17 are out of range and answer 0.
TEST(MidiDecoderTest, BanksAreKeptPerChannelAndForOmni) {
    ReceiverSet set; // no receiver at all: banks are the channel's state, not a listener's
    MidiDecoder decoder(set);
    send(decoder, 0xB0, 0, 1);
    send(decoder, 0xB5, 0, 4);
    send(decoder, 0xB5, 32, 7);
    EXPECT_EQ(decoder.bank(1), 1 * 128);
    EXPECT_EQ(decoder.bank(6), 4 * 128 + 7);
    EXPECT_EQ(decoder.bank(2), 0);
    EXPECT_EQ(decoder.bank(0), 4 * 128 + 7) << "omni follows every channel";
    EXPECT_EQ(decoder.bank(-1), 0);
    EXPECT_EQ(decoder.bank(17), 0);
}

// With no sink set, a program change reaches neither the processor nor the listener, so the shared
// log stays empty.
TEST(MidiDecoderTest, ProgramChangeWithoutSinkIsDropped) {
    std::vector<Call> log;
    RecordingProcessor processor;
    processor.log = &log;
    parameter_test::TestParameterRoot parameters;
    DefaultEventReceiver receivers(processor, parameters);
    RecordingListener listener(&log);
    receivers.channelEventReceiver().addListener(listener);
    MidiDecoder decoder(receivers);
    send(decoder, 0xC0, 3);
    EXPECT_TRUE(log.empty()) << describe(log);
}

// The number of logged notes shows whether the receiver heard the status. Property 0 accepts every
// channel (0x90 and 0x9F); property 2 accepts only 0x91. Property 16 accepts 0x9F but not 0x9E,
// and property 1 accepts 0x90.
TEST(MidiDecoderTest, ChannelPropertyFiltersNotes) {
    struct Case {
        int channel;
        std::uint8_t status;
        int expectedNotes;
    };
    const Case cases[] = {
        {0, 0x90, 1}, {0, 0x9F, 1}, {2, 0x90, 0}, {2, 0x91, 1}, {16, 0x9F, 1}, {16, 0x9E, 0}, {1, 0x90, 1},
    };
    for (const Case& c : cases) {
        std::vector<Call> log;
        RecordingProcessor processor;
        processor.log = &log;
        parameter_test::TestParameterRoot parameters;
        DefaultEventReceiver receivers(processor, parameters);
        receivers.channel.assign(c.channel);
        MidiDecoder decoder(receivers);
        send(decoder, c.status, 60, 100);
        EXPECT_EQ(static_cast<int>(log.size()), c.expectedNotes)
            << "channel property " << c.channel << ", status " << std::hex << int(c.status);
    }
}

TEST(MidiDecoderTest, ChangingTheChannelMovesTheReceiverAndTellsTheWatcher) {
    struct Watcher : AbstractMusicEventReceiver::ISlotWatcher {
        std::vector<std::pair<int, AbstractChannelEventReceiver*>> changes;
        void channelReceiverChanged(int slot, AbstractChannelEventReceiver* receiver) override {
            changes.push_back({slot, receiver});
        }
    } watcher;
    RecordingProcessor processor;
    parameter_test::TestParameterRoot parameters;
    DefaultEventReceiver receivers(processor, parameters);
    receivers.setSlotWatcher(&watcher);
    AbstractChannelEventReceiver* own = &receivers.channelEventReceiver();
    // With the default channel property, the processor's own receiver sits in slot 0.
    ASSERT_EQ(receivers.channelReceiver(0), own);

    receivers.channel.assign(2);
    EXPECT_EQ(receivers.channelReceiver(0), nullptr);
    EXPECT_EQ(receivers.channelReceiver(2), own);
    // Moving the receiver reports two changes in order: slot 0 emptied, then slot 2 filled.
    ASSERT_EQ(watcher.changes.size(), 2u);
    EXPECT_EQ(watcher.changes[0], std::make_pair(0, static_cast<AbstractChannelEventReceiver*>(nullptr)));
    EXPECT_EQ(watcher.changes[1], std::make_pair(2, own));

    // Any value above 16 lands in slot 16, and the old slot 2 is emptied.
    receivers.channel.assign(40); // beyond 16: the last channel
    EXPECT_EQ(receivers.channelReceiver(16), own);
    EXPECT_EQ(receivers.channelReceiver(2), nullptr);

    auto replacement = std::make_unique<DefaultChannelEventReceiver>(processor, parameters);
    DefaultChannelEventReceiver* next = replacement.get();
    // The replacement takes the current slot, 16, and is what channelEventReceiver returns from
    // then on.
    receivers.replaceChannelReceiver(std::move(replacement));
    EXPECT_EQ(receivers.channelReceiver(16), next);
    EXPECT_EQ(&receivers.channelEventReceiver(), next);
    receivers.setSlotWatcher(nullptr);
}

// For each note event the processor is called before the listeners. A note on with velocity 0
// arrives everywhere as a note off, and controller 123 as a note off for note 0 with velocity 0.
TEST(MidiDecoderTest, NotesReachTheProcessorBeforeTheListeners) {
    std::vector<Call> log;
    RecordingProcessor processor;
    processor.log = &log;
    parameter_test::TestParameterRoot parameters;
    DefaultEventReceiver receivers(processor, parameters);
    RecordingListener listener(&log);
    receivers.channelEventReceiver().addListener(listener);
    // Adding the same listener twice still logs one entry per event, as the expected list below
    // shows.
    receivers.channelEventReceiver().addListener(listener); // added once only
    MidiDecoder decoder(receivers);
    send(decoder, 0x90, 64, 127);
    send(decoder, 0x90, 64, 0);
    send(decoder, 0xB0, 123, 0);
    expectCalls(log,
                {{"processor.noteOn", 64, 0, 1.0f},
                 {"listener.noteOn", 64, 0, 1.0f},
                 {"processor.noteOff", 64, 0, 0.0f},
                 {"listener.noteOff", 64, 0, 0.0f},
                 {"processor.noteOff", 0, 0, 0.0f},
                 {"listener.noteOff", 0, 0, 0.0f}},
                "note on, note on with velocity 0, all notes off");
    // midiControllerReceived was never called, so lastController keeps its starting -1.
    EXPECT_EQ(processor.lastController, -1) << "all notes off is no controller";
    EXPECT_TRUE(receivers.channelEventReceiver().removeListener(listener));
    // The listener is registered once, so the first removal reports true and the second false.
    EXPECT_FALSE(receivers.channelEventReceiver().removeListener(listener));
}

TEST(MidiDecoderTest, ControllersFollowTheControllerMap) {
    parameter_test::TestParameterRoot parameters;
    FloatPluginParameter gain(&parameters, "Gain");
    gain.setRange(-36.0f, 36.0f, 0.0f);
    FloatPluginParameter freq(&parameters, "Freq");
    freq.setRange(0.0f, 1.0f, 1.0f);
    MidiVirtualPluginParameter::List virtuals;
    MidiVirtualPluginParameter link(&virtuals, "Link", &freq);

    FixedMap map;
    // Controller 7 drives gain, and 10 drives the virtual parameter Link, which passes its value
    // on to freq. The cases expect 11, 12 and 13 to move neither parameter, and 14 has no entry at
    // all.
    map.entries = {{7, gain.id()},
                   {10, link.identifier()},
                   {11, IControllerMapLookup::kFirstEditorElement},
                   {12, 999},
                   {13, MidiVirtualPluginParameter::kFirstIdentifier + 5}};
    std::vector<Call> log;
    RecordingProcessor processor;
    DefaultEventReceiver receivers(processor, parameters);
    DefaultChannelEventReceiver& channel = receivers.channelEventReceiver();
    channel.setControllerMap(&map);
    channel.setVirtualParameters(&virtuals);
    RecordingListener listener(&log);
    channel.addListener(listener);
    MidiDecoder decoder(receivers);

    struct Case {
        int controller;
        int value;
        float expectedGain;
        float expectedFreq;
    };
    // The values run in sequence and carry over from case to case. Gain spans -36 to 36, so value
    // 127 sets 36 and 0 sets -36. Value 0 on controller 10 takes freq from 1 to 0 through Link,
    // and the later cases leave both parameters where they are.
    const Case cases[] = {
        {7, 127, 36.0f, 1.0f},  {7, 0, -36.0f, 1.0f},   {10, 0, -36.0f, 0.0f},   {11, 64, -36.0f, 0.0f},
        {12, 64, -36.0f, 0.0f}, {13, 64, -36.0f, 0.0f}, {14, 127, -36.0f, 0.0f},
    };
    for (const Case& c : cases) {
        log.clear();
        parameters.changes.clear();
        send(decoder, 0xB0, static_cast<std::uint8_t>(c.controller), static_cast<std::uint8_t>(c.value));
        // Every controller, mapped or not, is reported to the processor.
        EXPECT_EQ(processor.lastController, c.controller) << "controller " << c.controller;
        EXPECT_FLOAT_EQ(gain.value(), c.expectedGain) << "controller " << c.controller;
        EXPECT_FLOAT_EQ(freq.value(), c.expectedFreq) << "controller " << c.controller;
        // Every parameter change recorded by the root during the message must carry flags 0.
        for (const auto& change : parameters.changes)
            EXPECT_EQ(change.flags, 0) << "a MIDI-made change is reported: origin 0";
        // Listeners hear each controller with its raw value and the value scaled by k127, whatever
        // the map does with it.
        expectCalls(log, {{"listener.controller", c.controller, c.value, c.value * k127}},
                    "listeners hear controller " + std::to_string(c.controller));
    }

    // Controller numbers beyond 127 can only come from other callers; the map is never asked for them.
    map.asked.clear();
    // Called directly, outside the decoder, so a number above 127 can reach the receiver. It is
    // passed to the processor, but the map is not asked for it.
    channel.controller(200, 127, 1.0f);
    EXPECT_TRUE(map.asked.empty());
    EXPECT_EQ(processor.lastController, 200);

    // Without a map nothing is bound, but the listeners still hear the controller.
    channel.setControllerMap(nullptr);
    log.clear();
    // With the map removed, full scale on controller 7 leaves gain at -36, and the single logged
    // entry is the listener's controller call.
    send(decoder, 0xB0, 7, 127);
    EXPECT_FLOAT_EQ(gain.value(), -36.0f);
    EXPECT_EQ(log.size(), 1u);
}

// Controller 1 reaches listeners first as a controller call and then as a modWheel call;
// controller 2 gives only the controller call.
TEST(MidiDecoderTest, ModWheelControllerAlsoReachesListenersAsModWheel) {
    std::vector<Call> log;
    RecordingProcessor processor;
    parameter_test::TestParameterRoot parameters;
    DefaultEventReceiver receivers(processor, parameters);
    RecordingListener listener(&log);
    receivers.channelEventReceiver().addListener(listener);
    MidiDecoder decoder(receivers);
    send(decoder, 0xB0, 1, 127);
    send(decoder, 0xB0, 2, 127);
    expectCalls(log,
                {{"listener.controller", 1, 127, 1.0f},
                 {"listener.modWheel", 0, 0, 1.0f},
                 {"listener.controller", 2, 127, 1.0f}},
                "controllers 1 and 2");
}

} // namespace
