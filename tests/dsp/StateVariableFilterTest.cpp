// Tests of the state-variable filter core: the coefficient rules, measured responses, the four-lane path
// against single lanes and against a literal double-precision model of the section, self-oscillation, and
// robustness against hostile input.
#include "dsp/FilterMeasurement.h"
#include "dsp/FilterUnitRig.h"

#include "dsp/DesignFilter.h"
#include "dsp/MultiDesignFilter.h"
#include "dsp/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace filtertest;
using Oversampling = StateVariableFilter::FilterOversampling;

// The three slopes that the per-slope tests loop over.
constexpr Slope slopes[] = {Slope::Db12, Slope::Db24, Slope::Db48};
// Maps a slope to the number of two-pole sections in series: 12 dB gives 1, 24 dB gives 2 and 48
// dB gives 4. The slope test expects 12 dB per octave for each section, so 48 dB gives 4 × 12 =
// 48.
int stagesOf(Slope s) {
    return s == Slope::Db48 ? 4 : s == Slope::Db24 ? 2 : 1;
}

// A DesignFilter on the manual characteristic values, so tests control resonance, cubic term and clip
// level directly.
std::unique_ptr<DesignFilter> manualFilter(wave::Environment& environment, float resonance, float cubic,
                                           float clipLevel, Oversampling oversampling = Oversampling::Off) {
    auto filter = std::make_unique<DesignFilter>(environment, nullptr);
    filter->state.assign(DesignFilter::State::Manual);
    filter->manualResonance.assign(resonance);
    filter->manualCubic.assign(cubic);
    filter->manualClipLevel.assign(clipLevel);
    // Oversampling defaults to Off, and only the lanes test also runs with it On.
    filter->filterOversampling.assign(oversampling);
    return filter;
}

// The environment is declared before the filter, so it is constructed first and the filter is
// handed a finished object. The sample rate is set in the body, after the filter has been
// constructed.
struct Rig {
    wave::Environment environment;
    StateVariableFilter filter;
    explicit Rig(float rate = 48000.0f) : filter(environment) { environment.setSampleRate(rate); }
};

// A literal transcription of the section equations in double precision (one lane, one output per sample),
// fed with the unit's own run coefficients: it checks the loops' rearranged arithmetic, not the coefficient
// rules.
struct ReferenceSection {
    // Per-stage integrator states, sized for the four stages of the 48 dB slope. They start at
    // zero, and only step changes them.
    double low[4] = {};
    double band[4] = {};

    // Works on lane 0 only. The input is scaled by the input gain and runs through the stages in
    // series, each stage's weighted mix becoming the next stage's input. The last mix is then
    // scaled by the clip level, looked up in the clip table and multiplied by the output gain.
    double step(double x, const StateVariableFilter::RunCoefficients& c, int stages,
                const FunctionTable& clip) {
        double u = c.inputGain[0] * x;
        double y = 0.0;
        for (int z = 0; z < stages; ++z) {
            // The frequency coefficient is shared by all stages, damping is per stage, and the
            // cubic term applies to the first stage only.
            const double f = c.freq[0], d = c.damping[z][0], e = z == 0 ? c.cubic[0] : 0.0;
            double high = 0.0;
            // Three sub-steps per output sample with the input held. Only the high value from the
            // third sub-step reaches the output mix.
            for (int k = 0; k < 3; ++k) {
                // The order matters: low takes the previous band, high takes the new low, and band
                // takes that high. Reordering these lines gives a different filter.
                low[z] += f * band[z];
                high = u - d * band[z] - low[z];
                // The cubic term subtracts e·band³, so the band state is pulled back harder the
                // larger it grows.
                band[z] = band[z] + f * high - e * band[z] * band[z] * band[z];
            }
            // The clamps act once per sample, after the three sub-steps, and bound band to ±1 and
            // low to ±10.
            band[z] = std::clamp(band[z], -1.0, 1.0);
            low[z] = std::clamp(low[z], -10.0, 10.0);
            y = c.lowWeight[0] * low[z] + c.bandWeight[0] * band[z] + c.highWeight[0] * high;
            u = y;
        }
        return c.outputGain[0] * clip.lookupClamped(static_cast<float>(c.clipLevel[0] * y));
    }
};

// A 12 dB low pass at peak 0 must pass DC at unity gain. After 48000 samples of a constant 0.01,
// the last output must equal 0.01 within 1e-5 at both rates.
TEST(StateVariableFilter, OneStageLowPassAtPeakZeroHasUnityGainAtDc) {
    for (float rate : {44100.0f, 96000.0f}) {
        Rig rig(rate);
        configure(rig.filter, Response::LowPass, Slope::Db12);
        const std::vector<float> out = runSingle(rig.filter, std::vector<float>(48000, 0.01f),
                                                 constantSetting({log2Hz(2000), 0.0f, 1.0f}));
        EXPECT_NEAR(out.back(), 0.01f, 1e-5f) << "rate " << rate;
    }
}

// Drive above 1 multiplies the input and reduces the clip level. The expected small-signal ratio
// 4/3.15 ≈ 1.27 is the product 4 × 0.1 × 1/(3.15 × 0.1), with the filter at unity DC gain and the
// clip curve taken as unity slope near zero.
TEST(StateVariableFilter, DriveRaisesInputGainAndScalesTheOutputBack) {
    Rig rig;
    configure(rig.filter, Response::LowPass, Slope::Db12);
    // Every test that reads coefficients directly calls prepare before computeCoefficients.
    rig.filter.prepare();
    rig.filter.computeCoefficients(0, 0, log2Hz(1000), 0.0f, 4.0f);
    // c is a reference, so after the second computeCoefficients call the same c shows the new
    // values.
    const auto& c = rig.filter.runCoefficients(0);
    EXPECT_FLOAT_EQ(c.inputGain[0], 4.0f);
    EXPECT_FLOAT_EQ(c.clipLevel[0], 0.1f);
    EXPECT_FLOAT_EQ(c.outputGain[0], 1.0f / (3.15f * 0.1f));
    const std::vector<float> out =
        runSingle(rig.filter, std::vector<float>(48000, 0.001f), constantSetting({log2Hz(1000), 0.0f, 4.0f}));
    EXPECT_NEAR(out.back() / 0.001f, 4.0f / 3.15f, 1e-3f) << "small-signal gain with drive 4";

    // Below 1, drive lowers the clip level instead and leaves the small-signal gain at 1.
    rig.filter.computeCoefficients(0, 0, log2Hz(1000), 0.0f, 0.5f);
    // Drive 0.5 gives 1 × 0.05 × 20 = 1, so the small-signal gain stays at 1 while clipping starts
    // at half the level.
    EXPECT_FLOAT_EQ(c.inputGain[0], 1.0f);
    EXPECT_FLOAT_EQ(c.clipLevel[0], 0.05f);
    EXPECT_FLOAT_EQ(c.outputGain[0], 20.0f);
}

// Up to 44100 Hz the manual cubic value is used as given. Above that rate it is multiplied by the
// ratio of the frequency-table value at the actual rate to the value at 44100 Hz, for the same
// cut-off.
TEST(StateVariableFilter, CubicTermIsScaledToTheSaturationOf44100Hz) {
    const float cutoff = log2Hz(3000);
    // Of these rates, only 96000 Hz takes the scaled branch. There cutoff − log2(rate) is smaller
    // than at 44100 Hz, so the table value and the cubic term shrink.
    for (float rate : {22050.0f, 44100.0f, 96000.0f}) {
        wave::Environment environment;
        environment.setSampleRate(rate);
        DesignFilter filter(environment, nullptr);
        filter.state.assign(DesignFilter::State::Manual);
        filter.manualResonance.assign(0.5f);
        filter.manualCubic.assign(0.05f);
        configure(filter, Response::LowPass, Slope::Db12);
        filter.prepare();
        filter.computeCoefficients(0, 0, cutoff, 0.5f, 1.0f);
        const auto& t = StateVariableFilter::tables();
        const float expected = rate > 44100.0f ? 0.05f * t.freq.lookup(cutoff - std::log2(rate)) /
                                                     t.freq.lookup(cutoff - StateVariableFilter::log2Of44100)
                                               : 0.05f;
        EXPECT_FLOAT_EQ(filter.runCoefficients(0).cubic[0], expected) << "rate " << rate;
    }
}

// The damping is the smaller of the damping looked up from the peak (held at most 0.999) and a
// limit looked up from the frequency coefficient. Steep high and band passes also cap the peak by
// a table indexed by log2(cut-off / rate).
TEST(StateVariableFilter, SteepHighAndBandPassesLimitThePeakNearNyquist) {
    const auto& t = StateVariableFilter::tables();
    const float cutoff = log2Hz(0.4 * 48000); // where the peak limit has fallen to about 0.085
    for (Response response : {Response::HighPass, Response::BandPass, Response::LowPass}) {
        for (Slope slope : slopes) {
            Rig rig;
            configure(rig.filter, response, slope);
            rig.filter.prepare();
            rig.filter.computeCoefficients(0, 0, cutoff, 1.0f, 1.0f);
            // Only high and band passes with more than one stage are limited. Low passes and the
            // 12 dB slope use an uncapped peak of 1.
            const bool limited = response != Response::LowPass && slope != Slope::Db12;
            const float p = limited ? t.peakLimit.lookup(cutoff - std::log2(48000.0f)) : 1.0f;
            const float f = rig.filter.runCoefficients(0).freq[0];
            const float expected = std::min(t.damp.lookup(std::min(p, 0.999f)), t.dampLimit.lookup(f));
            EXPECT_FLOAT_EQ(rig.filter.runCoefficients(0).damping[0][0], expected)
                << "response " << static_cast<int>(response) << " slope " << static_cast<int>(slope);
        }
    }
    // peakLimit is indexed by log2 of the cut-off as a fraction of the rate: 0.34 of the rate
    // reads 1, and 0.4 reads less than 0.15.
    EXPECT_FLOAT_EQ(t.peakLimit.lookup(std::log2(0.34f)), 1.0f) << "no limit below about 0.35 of the rate";
    EXPECT_LT(t.peakLimit.lookup(std::log2(0.4f)), 0.15f) << "limited near the Nyquist frequency";
}

// The frequency coefficient saturates at 0.95 from 0.4727 of the rate upward, including 1 MHz, far
// above Nyquist. At 0.47 of the rate it is still below the cap, so the cap begins between those
// two fractions.
TEST(StateVariableFilter, FrequencyCoefficientIsCappedNearNyquist) {
    Rig rig;
    configure(rig.filter, Response::LowPass, Slope::Db12);
    rig.filter.prepare();
    for (double hz : {0.4727 * 48000, 0.5 * 48000, 1e6}) {
        rig.filter.computeCoefficients(0, 0, log2Hz(hz), 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(rig.filter.runCoefficients(0).freq[0], 0.95f) << hz << " Hz";
    }
    rig.filter.computeCoefficients(0, 0, log2Hz(0.47 * 48000), 0.0f, 1.0f);
    EXPECT_LT(rig.filter.runCoefficients(0).freq[0], 0.95f);
}

// At peak 1 with four stages, the first stage's peak is held to 0.999 and limited by dampLimit.
// The second uses 0.105 limited by dampLimit2, and the third and fourth use 0.07 and 0.035 with no
// frequency limit.
TEST(StateVariableFilter, LaterStagesGetLittleResonanceOfTheirOwn) {
    Rig rig;
    configure(rig.filter, Response::LowPass, Slope::Db48);
    rig.filter.prepare();
    rig.filter.computeCoefficients(0, 0, log2Hz(1000), 1.0f, 1.0f);
    const auto& t = StateVariableFilter::tables();
    const auto& c = rig.filter.runCoefficients(0);
    EXPECT_FLOAT_EQ(c.damping[0][0], std::min(t.damp.lookup(0.999f), t.dampLimit.lookup(c.freq[0])));
    EXPECT_FLOAT_EQ(c.damping[1][0], std::min(t.damp.lookup(0.105f), t.dampLimit2.lookup(c.freq[0])));
    EXPECT_FLOAT_EQ(c.damping[2][0], t.damp.lookup(0.07f));
    EXPECT_FLOAT_EQ(c.damping[3][0], t.damp.lookup(0.035f));
}

// bandOverK is the band weight divided by k = damping − freq, so the expected band weights do not
// depend on the damping tables. A bell at peak −1 and +1 gives band weights 0.1k and 10k, and a
// notch gives 0.
TEST(StateVariableFilter, BellAndShelfGainsFollowThePeak) {
    struct Case {
        Response response;
        float peak;
        float lowWeight, bandOverK, highWeight;
    };
    for (const Case& c :
         {Case{Response::Bell, -1.0f, 1.0f, 0.1f, 1.0f}, Case{Response::Bell, 1.0f, 1.0f, 10.0f, 1.0f},
          Case{Response::LowShelf, 1.0f, 10.0f, 1.0f, 1.0f},
          Case{Response::HighShelf, -1.0f, 1.0f, 1.0f, 0.1f},
          Case{Response::AllPass, 0.5f, 1.0f, -1.0f, 1.0f}, Case{Response::Notch, 0.5f, 1.0f, 0.0f, 1.0f}}) {
        Rig rig;
        configure(rig.filter, c.response, Slope::Db24);
        rig.filter.prepare();
        // At the 24 dB slope, all-pass and notch use two sections, while bells and shelves use one
        // whatever the slope.
        EXPECT_EQ(rig.filter.stageCount(),
                  c.response == Response::AllPass || c.response == Response::Notch ? 2 : 1);
        rig.filter.computeCoefficients(0, 0, log2Hz(1000), c.peak, 1.0f);
        const auto& r = rig.filter.runCoefficients(0);
        const float k = r.damping[0][0] - r.freq[0];
        SCOPED_TRACE(static_cast<int>(c.response));
        EXPECT_NEAR(r.lowWeight[0], c.lowWeight, 1e-5f);
        EXPECT_NEAR(r.bandWeight[0], c.bandOverK * k, 1e-4f);
        EXPECT_NEAR(r.highWeight[0], c.highWeight, 1e-5f);
    }
}

// Slopes are read from impulse responses: the low pass between 2500 Hz and the octave above it,
// and the high pass at 200 Hz. Each must lie within 15 % of 12 dB per stage.
TEST(StateVariableFilter, SlopesOfLowAndHighPassFollowTheStageCount) {
    const double rate = 48000;
    // The plain filter at peak 0, and a table characteristic with some resonance. "Tube" has a symmetric
    // clip curve: an asymmetric one is kinked at zero by its interpolation, which puts a floor about 90 dB
    // down that the steepest slopes would reach.
    const auto styles = MultiDesignFilter::Style::shared();
    struct Case {
        const DesignFilter::Style* style;
        float peak;
    };
    // With a style, the test runs a DesignFilter on that table characteristic; without one, it
    // runs the rig's plain StateVariableFilter.
    for (const Case c : {Case{nullptr, 0.0f}, Case{&styles->at(7), 0.3f}}) {
        for (Slope slope : slopes) {
            const double expected = 12.0 * stagesOf(slope);
            Rig rig;
            DesignFilter filter(rig.environment, c.style);
            GenericFilter::ParallelFilterUnit& unit =
                c.style != nullptr ? static_cast<GenericFilter::ParallelFilterUnit&>(filter) : rig.filter;
            SCOPED_TRACE(c.style != nullptr ? "table characteristic" : "plain filter");
            configure(unit, Response::LowPass, slope);
            auto h = impulseResponse(unit, {log2Hz(1000), c.peak, 1.0f});
            EXPECT_NEAR(slopeDbPerOctave(h, 2500, rate), -expected, 0.15 * expected)
                << "LP slope " << expected;
            if (c.peak == 0.0f) {
                // The pass band is checked at 1000/16 = 62.5 Hz, four octaves below the cut-off,
                // and only at peak 0, since resonance changes the level there.
                EXPECT_NEAR(magnitudeDb(h, 1000.0 / 16, rate), 0.0, 0.2) << "LP pass band";
            }
            configure(unit, Response::HighPass, slope);
            h = impulseResponse(unit, {log2Hz(1000), c.peak, 1.0f});
            EXPECT_NEAR(slopeDbPerOctave(h, 200, rate), expected, 0.15 * expected) << "HP slope " << expected;
            // The cut-off is moved to 250 Hz so that 250 × 16 = 4000 Hz lies four octaves above it
            // in the high pass's pass band.
            h = impulseResponse(unit, {log2Hz(250), c.peak, 1.0f});
            if (c.peak == 0.0f) {
                EXPECT_NEAR(magnitudeDb(h, 250.0 * 16, rate), 0.0, 0.6) << "HP pass band";
            }
        }
    }
}

// A 12 dB band pass at peak 0.7 must peak within 0.05 octave (about 3.5 %) of the cut-off. The
// peak is searched over 300 points between fc/1.5 and 1.5 fc, the upper end held below 0.49 of the
// rate.
TEST(StateVariableFilter, ResonanceCentreTracksTheCutOffAcrossRatesAndRange) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (double fc : {40.0, 200.0, 1000.0, 5000.0, 0.25 * rate}) {
            wave::Environment environment;
            environment.setSampleRate(static_cast<float>(rate));
            StateVariableFilter filter(environment);
            configure(filter, Response::BandPass, Slope::Db12);
            const auto h = impulseResponse(filter, {log2Hz(fc), 0.7f, 1.0f}, 32768);
            const double centre = peakFrequency(h, fc / 1.5, std::min(1.5 * fc, 0.49 * rate), rate, 300);
            EXPECT_NEAR(std::log2(centre / fc), 0.0, 0.05) << fc << " Hz at " << rate;
        }
    }
}

TEST(StateVariableFilter, LanesEqualSingleLaneRunsForEveryStageCountAndMode) {
    // Four lanes with their own settings, moving every 24 samples; then the left and right lanes alone,
    // which pair sections of both channels in one vector.
    const Schedule schedule = [](int lane, long start) {
        return Setting{log2Hz(300.0 * (lane + 1)) + 0.8f * static_cast<float>(std::sin(0.01 * start + lane)),
                       0.25f * lane + 0.1f, lane == 3 ? 4.0f : 1.0f};
    };
    std::array<std::vector<float>, 4> inputs;
    for (int lane = 0; lane < 4; ++lane)
        inputs[static_cast<std::size_t>(lane)] = noise(3000, static_cast<unsigned>(lane) + 1);
    for (Oversampling oversampling : {Oversampling::Off, Oversampling::On}) {
        for (Response response :
             {Response::LowPass, Response::HighPass, Response::BandPass, Response::Notch}) {
            for (Slope slope : slopes) {
                wave::Environment environment;
                environment.setSampleRate(48000.0f);
                // Four active lanes run in blocks of 24 samples and two active lanes in blocks of
                // 7. A new filter is built for each run, so no state carries over between runs.
                for (int active : {4, 2}) {
                    const auto lanes = manualFilter(environment, 0.9f, 0.05f, 2.0f, oversampling);
                    configure(*lanes, response, slope);
                    const auto vector = runLanes(*lanes, inputs, schedule, active == 4 ? 24 : 7, active);
                    for (int lane = 0; lane < active; ++lane) {
                        const auto single = manualFilter(environment, 0.9f, 0.05f, 2.0f, oversampling);
                        configure(*single, response, slope);
                        // The single-lane run reads the same lane's settings at the same block
                        // starts. Capturing lane by reference holds because runSingle returns
                        // within this iteration.
                        const Schedule mine = [&](int, long start) { return schedule(lane, start); };
                        const auto scalar = runSingle(*single, inputs[static_cast<std::size_t>(lane)], mine,
                                                      active == 4 ? 24 : 7);
                        float worst = 0.0f;
                        for (std::size_t i = 0; i < scalar.size(); ++i)
                            worst = std::max(
                                worst, std::fabs(scalar[i] - vector[static_cast<std::size_t>(lane)][i]));
                        // Every sample of the vector lane must be within 2e-5 of the single-lane
                        // run.
                        EXPECT_LT(worst, 2e-5f)
                            << "lane " << lane << " of " << active << " response "
                            << static_cast<int>(response) << " slope " << static_cast<int>(slope)
                            << " oversampling " << static_cast<int>(oversampling);
                    }
                }
            }
        }
    }
}

TEST(StateVariableFilter, LoopsAgreeWithTheLiteralSectionEquations) {
    // Seed 7 noise at 0.8 amplitude, with drive 2 and peak 0.8 below, reaches the cubic term and
    // the clip curve, not only the linear path.
    const auto input = noise(4000, 7, 0.8f);
    for (Response response : {Response::LowPass, Response::HighPass, Response::BandPass, Response::AllPass}) {
        for (Slope slope : slopes) {
            Rig rig;
            const auto owner = manualFilter(rig.environment, 0.95f, 0.08f, 3.0f);
            DesignFilter& filter = *owner;
            configure(filter, response, slope);
            const Setting setting{log2Hz(700), 0.8f, 2.0f};
            // All four lanes get the same input, and only lane 0 is compared.
            const std::array<std::vector<float>, 4> inputs{input, input, input, input};
            const auto out = runLanes(filter, inputs, constantSetting(setting));
            ReferenceSection reference;
            const int stages = stagesOf(slope);
            double worst = 0.0, peak = 0.0;
            for (std::size_t i = 0; i < input.size(); ++i) {
                // Coefficients are read after the run. This is valid here because the setting is
                // constant, so they are the same for every sample.
                const double expected =
                    reference.step(input[i], filter.runCoefficients(0), stages, filter.clipTable().table());
                worst = std::max(worst, std::fabs(expected - out[0][i]));
                peak = std::max(peak, std::fabs(expected));
            }
            // The tolerance is relative to the reference's largest output, 1e-3 of it, allowing
            // for float against double arithmetic.
            EXPECT_LT(worst, 1e-3 * peak)
                << "response " << static_cast<int>(response) << " slope " << static_cast<int>(slope);
        }
    }
}

TEST(StateVariableFilter, ResonanceAboveOneOscillatesUntilReset) {
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    // A manual resonance of 2 makes the section self-oscillate.
    const auto owner = manualFilter(environment, 2.0f, 0.0f, 1.0f);
    DesignFilter& filter = *owner;
    configure(filter, Response::LowPass, Slope::Db24);
    std::vector<float> kick(48000, 0.0f);
    kick[0] = 0.5f;
    const Setting setting{log2Hz(800), 1.0f, 1.0f};
    const std::array<std::vector<float>, 4> inputs{kick, kick, kick, kick};
    const auto ringing = runLanes(filter, inputs, constantSetting(setting));
    // RMS over samples from 36000 onward must still exceed 0.1, long after the single 0.5 impulse.
    EXPECT_GT(rms(ringing[0], 36000), 0.1) << "still oscillating a second after the impulse";
    filter.reset();
    const std::vector<float> silence(4096, 0.0f);
    const auto after = runLanes(filter, {silence, silence, silence, silence}, constantSetting(setting));
    // Silent input after reset must stay below 1e-9 RMS, so the oscillation depends on the stored
    // state and not on the input.
    EXPECT_LT(rms(after[0]), 1e-9) << "reset leaves no state to oscillate from";
}

TEST(StateVariableFilter, NonFiniteInputLeavesNoLastingTrace) {
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f}) {
        for (Slope slope : slopes) {
            Rig rig;
            configure(rig.filter, Response::HighPass, slope);
            std::vector<float> input = sine(440, 48000, 24000);
            // One bad sample at index 100 of a 440 Hz sine: NaN, infinity or a huge negative
            // value.
            input[100] = bad;
            const Setting setting{log2Hz(200), 0.7f, 1.0f};
            const auto single = runSingle(rig.filter, input, constantSetting(setting));
            const auto lanes = runLanes(rig.filter, {input, input, input, input}, constantSetting(setting));
            const std::vector<float> tail(single.begin() + 12000, single.end());
            const std::vector<float> laneTail(lanes[0].begin() + 12000, lanes[0].end());
            EXPECT_TRUE(allFinite(single) && allFinite(lanes[0])) << bad;
            // The filter settles back onto the clean sine.
            Rig clean;
            configure(clean.filter, Response::HighPass, slope);
            const auto reference = runSingle(clean.filter, sine(440, 48000, 24000), constantSetting(setting));
            // From sample 12000 on (a quarter second), both paths must match a filter that never
            // saw the bad sample within 1e-3. ASSERT stops at the first mismatch instead of
            // reporting thousands.
            for (std::size_t i = 12000; i < reference.size(); ++i) {
                ASSERT_NEAR(single[i], reference[i], 1e-3f) << bad << " at " << i;
                ASSERT_NEAR(lanes[0][i], reference[i], 1e-3f) << bad << " at " << i;
            }
        }
    }
}

TEST(StateVariableFilter, ExtremeSettingsStayFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Frequencies are in log2 Hz: ±1e9, NaN and infinity test the ends, and 14 (16384 Hz) is
    // paired with drive 63.1. Peaks and drives span huge, negative, NaN and infinite values.
    const Setting settings[] = {{1e9f, 1.0f, 1.0f},  {-1e9f, 1.0f, 1.0f},  {nan, nan, nan},
                                {10.0f, 1e9f, 1e9f}, {10.0f, -1e9f, 0.0f}, {inf, -inf, -inf},
                                {14.0f, 1.0f, 63.1f}};
    for (Response response : {Response::LowPass, Response::HighPass, Response::BandPass, Response::Bell,
                              Response::LowShelfScaled, Response::HighShelfScaled, Response::AllPass}) {
        for (const Setting& s : settings) {
            Rig rig;
            // The 48 dB slope runs the most sections, so any blow-up has the most stages to grow
            // through.
            configure(rig.filter, response, Slope::Db48);
            const auto out =
                runLanes(rig.filter, {noise(2048, 1), noise(2048, 2), noise(2048, 3), noise(2048, 4)},
                         constantSetting(s), 32);
            EXPECT_TRUE(allFinite(out[0])) << "response " << static_cast<int>(response) << " F "
                                           << s.frequency << " peak " << s.peak << " drive " << s.drive;
        }
    }
}

} // namespace

TEST(StateVariableFilter, HeldControlsKeepCoefficientsUntilASettingChanges) {
    // Coefficients computed from the same controls are kept, and so are the stage count and gain; every
    // setting they depend on recomputes them (compared with a fresh filter given the same settings).
    const auto styles = MultiDesignFilter::Style::shared();
    struct Case {
        const char* name;
        std::function<void(DesignFilter&)> change;
    };
    // Each case changes exactly one setting that the coefficients depend on.
    const Case cases[] = {
        {"response", [](DesignFilter& f) { f.response.assign(Response::HighPass); }},
        {"slope", [](DesignFilter& f) { f.slope.assign(Slope::Db48); }},
        {"manual resonance", [](DesignFilter& f) { f.manualResonance.assign(0.9f); }},
        {"state", [&](DesignFilter& f) { f.state.assign(DesignFilter::State::Table); }},
        {"style", [&](DesignFilter& f) { f.setStyle(&styles->at(3)); }},
        {"sample rate", [](DesignFilter& f) { f.environment->setSampleRate(96000.0f); }},
    };
    const float frequency = log2Hz(800), peak = 0.6f, drive = 1.5f;
    for (const Case& c : cases) {
        wave::Environment environment;
        environment.setSampleRate(48000.0f);
        const auto held = manualFilter(environment, 0.3f, 0.02f, 1.0f);
        held->setStyle(&styles->at(7));
        // The held filter computes once, has one setting changed, and is prepared and computed
        // again with the same controls. It must then match a filter that never saw the old
        // setting.
        held->prepare();
        held->setCoefficients(0, frequency, peak, drive);
        c.change(*held);
        held->prepare();
        held->setCoefficients(0, frequency, peak, drive);

        const auto fresh = manualFilter(environment, 0.3f, 0.02f, 1.0f);
        fresh->setStyle(&styles->at(7));
        c.change(*fresh);
        // The fresh filter gets the change before its first prepare, so its coefficients come only
        // from the new settings.
        fresh->prepare();
        fresh->setCoefficients(0, frequency, peak, drive);
        const auto& a = held->runCoefficients(0);
        const auto& b = fresh->runCoefficients(0);
        // The loop bound comes from the fresh filter, because the slope case raises the stage
        // count to 4. All comparisons are exact.
        for (int z = 0; z < fresh->stageCount(); ++z)
            EXPECT_EQ(a.damping[z][0], b.damping[z][0]) << c.name << " stage " << z;
        EXPECT_EQ(a.freq[0], b.freq[0]) << c.name;
        EXPECT_EQ(a.cubic[0], b.cubic[0]) << c.name;
        EXPECT_EQ(a.clipLevel[0], b.clipLevel[0]) << c.name;
        EXPECT_EQ(a.lowWeight[0], b.lowWeight[0]) << c.name;
        EXPECT_EQ(a.highWeight[0], b.highWeight[0]) << c.name;
        EXPECT_EQ(a.outputGain[0], b.outputGain[0]) << c.name;
    }
}
