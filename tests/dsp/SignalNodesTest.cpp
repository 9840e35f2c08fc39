// Tests of the small signal nodes around the filters: mixer operations and shortcuts, the dry/wet balance
// laws, the router's cross-fade and pass-through, mid/side conversion and the volume stage.
#include "dsp/EffectMixer.h"
#include "dsp/MidSideConverter.h"
#include "dsp/Mixer.h"
#include "dsp/Router.h"
#include "dsp/VolumeFilter.h"
#include "wave/Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A producer whose sample i is f(i); it can mark its block constant.
class Signal : public wave::Source {
public:
    // Called with the index within the current block, so every frame restarts at i = 0.
    std::function<float(int)> at;
    bool constant = false;
    // Counts produce calls, which lets tests prove that an input was skipped rather than computed
    // and discarded.
    int produced = 0;
    Signal(wave::Environment& environment, std::function<float(int)> f)
        : wave::Source(environment), at(std::move(f)) {}
    Signal(wave::Environment& environment, float value)
        : Signal(environment, [value](int) { return value; }) {}
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        ++produced;
        for (int i = 0; i < count; ++i)
            block->data[i] = at(i);
        block->flags = constant ? wave::BasicBlock<float>::Constant : 0;
    }
};

struct Graph {
    wave::Environment environment;
    Graph() { environment.setSampleRate(48000.0f); }
    // Runs one complete frame (begin, pull, advance) and returns the block the producer gave for
    // it.
    const wave::BasicBlock<float>* frame(wave::Producer& p, int count = 64) {
        environment.beginFrame();
        const wave::BasicBlock<float>* out = wave::pullBlock(p, count);
        environment.advance(count, false);
        return out;
    }
};

TEST(Mixer, OperationsCombineGainScaledInputsInOrder) {
    struct Case {
        Mixer::Operation operation;
        float a, b, c, expected;
    };
    using O = Mixer::Operation;
    // The cases trace left to right: Sum is 0.5 − 0.25 + 0.125 = 0.375, Subtract is 0.5 + 0.25 −
    // 0.125 = 0.625, Multiply is 0.5 × −0.5 × 0.5 = −0.125, and Divide is 0.5 / 0.25 / 1 = 2.
    // MaxMagnitude yields 0.75 from −0.75, and Max and Min keep signs. A zero divisor yields 0 for
    // Ratio and 1 for Divide's 0 / 0.
    const Case cases[] = {
        {O::Sum, 0.5f, -0.25f, 0.125f, 0.375f},         {O::Subtract, 0.5f, -0.25f, 0.125f, 0.625f},
        {O::MaxMagnitude, -0.5f, 0.25f, -0.75f, 0.75f}, {O::Multiply, 0.5f, -0.5f, 0.5f, -0.125f},
        {O::Ratio, 0.25f, -0.5f, 1.0f, 0.5f},           {O::Ratio, 0.25f, 0.0f, 1.0f, 0.0f},
        {O::Divide, 0.5f, 0.25f, 1.0f, 2.0f},           {O::Divide, 0.0f, 0.0f, 1.0f, 1.0f},
        {O::DivideHold, 0.5f, -0.25f, 0.5f, 4.0f},      {O::Max, -0.5f, -0.25f, -0.75f, -0.25f},
        {O::Min, -0.5f, 0.25f, 0.75f, -0.5f},
    };
    for (const Case& c : cases) {
        Graph g;
        Signal a(g.environment, c.a), b(g.environment, c.b), third(g.environment, c.c);
        Mixer mixer(g.environment, 3);
        mixer.operation.assign(c.operation);
        mixer.connect(0, &a);
        mixer.connect(1, &b);
        mixer.connect(2, &third);
        EXPECT_FLOAT_EQ(g.frame(mixer)->data[7], c.expected) << static_cast<int>(c.operation);
    }
}

TEST(Mixer, DivideHoldRepeatsTheLastQuotientWhileTheDivisorIsSilent) {
    Graph g;
    Signal a(g.environment, 0.5f);
    Signal b(g.environment, [](int i) { return i < 4 ? 0.25f : 0.0f; });
    Mixer mixer(g.environment, 2);
    mixer.operation.assign(Mixer::Operation::DivideHold);
    mixer.connect(0, &a);
    mixer.connect(1, &b);
    // Samples 0…3 give 0.5 / 0.25 = 2. Samples 4…15 have a zero divisor and repeat that 2, as does
    // the next frame, whose divisor is zero from its first sample.
    const auto* out = g.frame(mixer, 16);
    EXPECT_FLOAT_EQ(out->data[3], 2.0f);
    EXPECT_FLOAT_EQ(out->data[15], 2.0f);
    b.at = [](int) { return 0.0f; };
    EXPECT_FLOAT_EQ(g.frame(mixer, 16)->data[0], 2.0f) << "kept across blocks";
}

TEST(Mixer, SummingShortcutsSkipWorkAndCopies) {
    Graph g;
    Signal a(g.environment, [](int i) { return static_cast<float>(i); });
    Signal b(g.environment, 3.0f);
    Mixer mixer(g.environment, 2);
    mixer.connect(0, &a);
    mixer.connect(1, &b);
    mixer.setGain(1, 0.0f);
    // Input 0 keeps gain 1 and input 1 is at 0, so the mixer can hand back a's own block.
    const auto* out = g.frame(mixer);
    EXPECT_EQ(out, a.currentBlock) << "one input at gain 1 passes through";
    EXPECT_EQ(b.produced, 0) << "an input at gain 0 is not even computed";
    mixer.setGain(0, 0.0f, 0.0f);
    EXPECT_EQ(g.frame(mixer), &g.environment.zeroBlock);
    mixer.setGain(0, 0.5f, 0.0f);
    mixer.setGain(1, 0.25f, 0.0f);
    b.constant = true;
    // At sample 10 this is 0.5 × 10 + 0.25 × 3. The constant flag on b alone does not make the sum
    // constant, because a varies.
    out = g.frame(mixer);
    EXPECT_FLOAT_EQ(out->data[10], 5.0f + 0.75f);
    EXPECT_FALSE(out->isConstant());
    Mixer empty(g.environment, 3);
    EXPECT_EQ(g.frame(empty), &g.environment.zeroBlock) << "nothing connected";
}

TEST(Mixer, SettledGainsStillGlideWhenChanged) {
    Graph g;
    Signal a(g.environment, 1.0f), b(g.environment, 2.0f);
    Mixer mixer(g.environment, 2);
    mixer.connect(0, &a);
    mixer.connect(1, &b);
    // Input 1 is set to gain 0 here, so the next 50 frames take the pass-through shortcut.
    mixer.setGain(1, 0.0f);
    // Held for a while (its gains are not rendered then): a change must glide, not jump.
    for (int frame = 0; frame < 50; ++frame)
        ASSERT_EQ(g.frame(mixer), a.currentBlock);
    // The third argument is the glide time in ms: 20 here gives the 960-sample ramp checked below.
    mixer.setGain(0, 0.5f, 20.0f);
    mixer.setGain(1, 0.5f, 20.0f);
    std::vector<float> out;
    for (int frame = 0; frame < 20; ++frame) {
        // 20 frames of 96 samples give 1920 samples, covering the 960-sample glide and its settled
        // tail.
        const auto* block = g.frame(mixer, 96);
        out.insert(out.end(), block->data, block->data + 96);
    }
    // 20 ms at 48 kHz: 960 samples from 1 to 1.5.
    EXPECT_NEAR(out[0], 1.0f, 1e-3f);
    EXPECT_NEAR(out[480], 1.25f, 1e-2f);
    for (std::size_t i = 1; i < 960; ++i)
        ASSERT_LT(std::fabs(out[i] - out[i - 1]), 1.5f / 960.0f) << i;
    EXPECT_FLOAT_EQ(out[1000], 1.5f);
    EXPECT_FLOAT_EQ(g.frame(mixer)->data[5], 1.5f) << "settled again at the new gains";
}

TEST(EffectMixer, PanningLawsAndTheirEnds) {
    struct Case {
        EffectMixer::PanningLaw law;
        float balance, gainA, gainB;
    };
    using L = EffectMixer::PanningLaw;
    const float half = std::sqrt(0.5f);
    // Linear gives (1 − b) / 2 and (1 + b) / 2, and EqualPower gives √0.5 each at the centre.
    // FullAtCentre keeps both at 1 at the centre and lowers only the side the balance moves away
    // from.
    for (const Case c : {Case{L::FullAtCentre, 0.0f, 1.0f, 1.0f}, Case{L::FullAtCentre, 0.5f, 0.5f, 1.0f},
                         Case{L::FullAtCentre, -0.5f, 1.0f, 0.5f}, Case{L::Linear, 0.0f, 0.5f, 0.5f},
                         Case{L::Linear, 0.5f, 0.25f, 0.75f}, Case{L::EqualPower, 0.0f, half, half},
                         Case{L::EqualPower, 1.0f, 0.0f, 1.0f}}) {
        float a, b;
        EffectMixer::gains(c.law, c.balance, a, b);
        EXPECT_NEAR(a, c.gainA, 1e-6f) << static_cast<int>(c.law) << " at " << c.balance;
        EXPECT_NEAR(b, c.gainB, 1e-6f) << static_cast<int>(c.law) << " at " << c.balance;
    }
    Graph g;
    Signal dry(g.environment, 1.0f), wet(g.environment, 3.0f);
    EffectMixer mixer(g.environment, &dry, &wet);
    mixer.panningLaw.assign(L::Linear);
    mixer.balance.setValue(0.5f);
    // Linear at 0.5 weights dry by 0.25 and wet by 0.75: 0.25 × 1 + 0.75 × 3.
    EXPECT_FLOAT_EQ(g.frame(mixer)->data[3], 0.25f + 2.25f);
    mixer.balance.setValue(1.0f, 0.0f);
    EXPECT_EQ(g.frame(mixer), wet.currentBlock) << "all wet forwards the wet block";
    mixer.balance.setValue(-1.0f, 0.0f);
    EXPECT_EQ(g.frame(mixer), dry.currentBlock) << "all dry forwards the dry block";
}

TEST(Router, SwitchingGlidesThenForwardsWithoutCopying) {
    Graph g;
    Signal a(g.environment, 1.0f), b(g.environment, -1.0f);
    Router router(g.environment, 2);
    router.connect(0, &a);
    router.connect(1, &b);
    // While one input is selected and settled, the router forwards that input's block pointer.
    EXPECT_EQ(g.frame(router), a.currentBlock) << "input 0 starts selected";
    EXPECT_EQ(router.passThrough(), &a);
    // Settled for a while (its gains are not rendered then): a switch must still glide, not jump.
    for (int frame = 0; frame < 50; ++frame)
        ASSERT_EQ(g.frame(router), a.currentBlock);
    router.selectedInput.assign(1);
    std::vector<float> out;
    for (int frame = 0; frame < 20; ++frame) {
        const auto* block = g.frame(router, 96);
        out.insert(out.end(), block->data, block->data + 96);
    }
    // 20 ms at 48 kHz: 960 samples from 1 to −1.
    EXPECT_NEAR(out[0], 1.0f, 1e-3f);
    // The output goes from 1 to −1 over 960 samples and crosses 0 halfway; the 2.5 / 960 bound is
    // looser than the even 2 / 960 step.
    EXPECT_NEAR(out[480], 0.0f, 1e-2f);
    for (std::size_t i = 1; i < 960; ++i)
        ASSERT_LT(std::fabs(out[i] - out[i - 1]), 2.5f / 960.0f) << i;
    EXPECT_EQ(out[1000], -1.0f);
    EXPECT_EQ(g.frame(router), b.currentBlock);
    EXPECT_EQ(router.passThrough(), &b);
    // One frame before the loop, 50 in it and 10 of the 96-sample glide frames pull a (960 / 96 =
    // 10), giving 61. After the glide, a is no longer pulled.
    EXPECT_EQ(a.produced, 61) << "the deselected input is no longer computed";
}

TEST(MidSideConverter, ConversionsAreInversesAndNoneForwards) {
    Graph g;
    Signal left(g.environment, [](int i) { return std::sin(0.1f * static_cast<float>(i)); });
    Signal right(g.environment, [](int i) { return 0.3f * std::cos(0.37f * static_cast<float>(i)); });
    MidSideConverter encoder(g.environment, MidSideConverter::Conversion::ToMidSide);
    MidSideConverter decoder(g.environment, MidSideConverter::Conversion::FromMidSide);
    encoder.setInput(0, &left);
    encoder.setInput(1, &right);
    decoder.setInput(0, &encoder.output(0));
    decoder.setInput(1, &encoder.output(1));
    // Mid is (L + R) / 2 and side is (R − L) / 2, and the decoder must recover L and R to within
    // 1e-6.
    g.environment.beginFrame();
    const auto* l = wave::pullBlock(decoder.output(0), 64);
    const auto* r = wave::pullBlock(decoder.output(1), 64);
    const auto* mid = wave::pullBlock(encoder.output(0), 64);
    const auto* side = wave::pullBlock(encoder.output(1), 64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_NEAR(l->data[i], left.at(i), 1e-6f);
        ASSERT_NEAR(r->data[i], right.at(i), 1e-6f);
        ASSERT_FLOAT_EQ(mid->data[i], 0.5f * (left.at(i) + right.at(i)));
        ASSERT_FLOAT_EQ(side->data[i], 0.5f * (right.at(i) - left.at(i)));
    }
    g.environment.advance(64, false);
    // A converter built without a conversion forwards each input's block pointer unchanged.
    MidSideConverter none(g.environment);
    none.setInput(0, &left);
    none.setInput(1, &right);
    g.environment.beginFrame();
    EXPECT_EQ(wave::pullBlock(none.output(1), 64), right.currentBlock);
}

TEST(VolumeFilter, UnityPassesThroughZeroIsSilentOtherwiseScales) {
    Graph g;
    Signal in(g.environment, [](int i) { return static_cast<float>(i); });
    Signal wobble(g.environment, [](int i) { return i % 2 == 0 ? 1.0f : 0.5f; });
    VolumeFilter volume(g.environment, &in);
    // The range is opened to 0…100 so that the gain of 2 set below lies inside it.
    volume.gain.setRange(0.0f, 100.0f);
    EXPECT_EQ(g.frame(volume), in.currentBlock);
    volume.gain.setValue(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(g.frame(volume)->data[5], 10.0f);
    volume.setMultiplier(&wobble);
    // At index 5 the wobble is 0.5, so the result is 5 × 2 × 0.5.
    EXPECT_FLOAT_EQ(g.frame(volume)->data[5], 5.0f);
    volume.gain.setValue(0.0f, 0.0f);
    EXPECT_EQ(g.frame(volume), &g.environment.zeroBlock);
    volume.gain.setValue(1.0f, 0.0f);
    bool quiet = true;
    volume.setSilencePredicate([&quiet] { return quiet; });
    // A true silence predicate gives the zero block even at unity gain.
    EXPECT_EQ(g.frame(volume), &g.environment.zeroBlock);
    quiet = false;
    // Once the predicate is false, the multiplier set earlier still applies: 5 × 1 × 0.5.
    EXPECT_FLOAT_EQ(g.frame(volume)->data[5], 2.5f);
}

} // namespace
