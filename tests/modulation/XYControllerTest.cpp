// Tests of the XY controller's axis sources: they follow their parameters, glide while audio runs, jump
// while it is stopped, and stay apart.
#include "modulation/XYController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Rig {
    wave::Environment environment;
    XYController xy{environment};
    FloatPluginParameter hor{nullptr, "XY Controller 1 Hor"};
    FloatPluginParameter ver{nullptr, "XY Controller 1 Ver"};

    Rig() {
        environment.setSampleRate(48000.0f);
        hor.setRange(-1.0f, 1.0f, 0.0f);
        ver.setRange(-1.0f, 1.0f, 0.0f);
        xy.listenTo(hor, ver);
    }
    // The processor's way of applying a parameter change.
    static void move(FloatPluginParameter& axis, float value) {
        // setValue with flags 0 clamps and stores the value; notifyListeners then passes the
        // stored value, not the raw argument, to the listening axis sources.
        axis.setValue(value, 0);
        axis.notifyListeners(axis.value());
    }
    // Frames of 64 samples; answers the horizontal and vertical blocks' samples.
    std::pair<std::vector<float>, std::vector<float>> run(int samples) {
        std::vector<float> h, v;
        // The sample count is rounded up to whole 64-sample frames, so run(100) does two frames
        // and answers 128 samples per axis.
        for (int done = 0; done < samples; done += 64) {
            // Each frame is opened with beginFrame before either block is pulled, and advance
            // moves the environment 64 samples on afterwards.
            environment.beginFrame();
            const wave::BasicBlock<float>* a = wave::pullBlock(xy.horizontal, 64);
            const wave::BasicBlock<float>* b = wave::pullBlock(xy.vertical, 64);
            h.insert(h.end(), a->data, a->data + 64);
            v.insert(v.end(), b->data, b->data + 64);
            environment.advance(64, false);
        }
        return {h, v};
    }
};

// Index of the first sample exactly equal to target, or -1 if it never appears; exact equality
// suits the tests because a finished glide lands on the target.
int samplesToReach(const std::vector<float>& values, float target) {
    const auto at = std::find(values.begin(), values.end(), target);
    return at == values.end() ? -1 : static_cast<int>(at - values.begin());
}

// At 48 kHz, 960 samples are 20 ms. Each case starts from 0: a move to 1 or -1 covers at least
// half of the step scale 2, and 0.02 is 1 % of it, which the test expects to take about 6791
// samples.
TEST(XYController, MovesGlideWhileAudioRuns) {
    // Automatic smoothing over the range's step scale 2: half of it or more takes 20 ms, 1 % about 141 ms.
    struct Case {
        float to;
        int samples;
    };
    // A new Rig per case, so no smoothing state carries over from the case before.
    for (const Case c : {Case{1.0f, 960}, Case{-1.0f, 960}, Case{0.02f, 6791}}) {
        Rig rig;
        // One frame runs first so audio counts as running; without it the move would jump, as
        // MovesJumpWhileStopped shows.
        rig.run(64);
        Rig::move(rig.hor, c.to);
        const std::vector<float> h = rig.run(9600).first;
        // samplesToReach gives -1 if the glide never lands exactly on the target, which fails this
        // check; the tolerance allows 2 samples either way.
        EXPECT_NEAR(samplesToReach(h, c.to), c.samples, 2) << "to " << c.to;
        EXPECT_NE(h[0], c.to) << "glides instead of jumping";
    }
}

TEST(XYController, MovesJumpWhileStopped) {
    Rig rig;
    // No frame has run before this move, so the first sample already holds the new value.
    Rig::move(rig.ver, -0.5f);
    const auto [h, v] = rig.run(64);
    EXPECT_EQ(v[0], -0.5f);
    EXPECT_EQ(h[0], 0.0f) << "the other axis stays put";
}

TEST(XYController, AxesFollowOnlyTheirOwnParameter) {
    Rig rig;
    rig.run(64);
    Rig::move(rig.hor, 0.7f);
    const auto [h, v] = rig.run(1024);
    // 1024 samples is more than the 960 a move from 0 to 0.7 needs, so the last sample has settled
    // exactly on 0.7.
    EXPECT_EQ(h.back(), 0.7f);
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; }))
        << "an unmoved axis adds 0";
}

TEST(XYController, RestingAxisIsAConstantZeroBlock) {
    Rig rig;
    rig.environment.beginFrame();
    // No move has happened yet, so the pulled block is constant and holds zero.
    const wave::BasicBlock<float>* block = wave::pullBlock(rig.xy.source(XYController::Axis::Vertical), 64);
    EXPECT_TRUE(block->isConstant());
    EXPECT_EQ(block->data[0], 0.0f);
}

TEST(XYController, ValuesOutsideTheRangeAreClamped) {
    Rig rig;
    // The listener methods are called directly, skipping the parameter's own clamping, so the
    // clamping checked below is done by the sources against their parameter's range.
    rig.xy.horizontal.parameterValueChanged(3.0f, rig.hor);
    rig.xy.vertical.parameterValueChanged(-3.0f, rig.ver);
    const auto [h, v] = rig.run(64);
    EXPECT_EQ(h[0], 1.0f);
    EXPECT_EQ(v[0], -1.0f);
}

// Each controller owns two consecutive source numbers, horizontal first: controller 3 gives 3 * 2
// = 6 and 7. Controller numbers are zero-based here and printed one-based in messages.
TEST(XYController, SourceNumbers) {
    struct Case {
        int controller;
        XYController::Axis axis;
        int source;
    };
    for (const Case c :
         {Case{0, XYController::Axis::Horizontal, 0}, Case{0, XYController::Axis::Vertical, 1},
          Case{3, XYController::Axis::Horizontal, 6}, Case{3, XYController::Axis::Vertical, 7}})
        EXPECT_EQ(XYController::sourceNumber(c.controller, c.axis), c.source)
            << "controller " << c.controller + 1;
}

} // namespace
