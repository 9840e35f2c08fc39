// BiQuadFilter driven directly as a unit: cut-off, Butterworth shape and slopes, the peak laws of the three
// peak modes, band-pass and the gain responses, sample rates, clamps, the four-lane path against single
// lanes, and recovery from non-finite input.
#include "dsp/BiQuadFilter.h"

#include "dsp/FilterMeasurement.h"
#include "wave/Environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using Response = GenericFilter::Response;
using Slope = GenericFilter::Slope;
using PeakMode = BiQuadFilter::PeakMode;

// Ten times log10 of one half: the level of a Butterworth response at its cut-off, since half the
// power passes there.
constexpr double halfPowerDb = -3.0103;

// Empty braces give a 12 dB low-pass in Limited mode, and two-field initialisers keep the Limited
// mode.
struct Settings {
    Response response = Response::LowPass;
    Slope slope = Slope::Db12;
    PeakMode mode = PeakMode::Limited;
};

class BiQuadFilterTest : public ::testing::Test {
protected:
    wave::Environment environment;

    // Every filter in a test shares one environment, so setting the rate here also changes the
    // rate that earlier filters see at their next prepare. The sample-rate test depends on this.
    std::unique_ptr<BiQuadFilter> makeFilter(const Settings& s, float rate = 48000.0f) {
        environment.setSampleRate(rate);
        auto filter = std::make_unique<BiQuadFilter>(environment);
        filter->response.assign(s.response);
        filter->slope.assign(s.slope);
        filter->peakMode.assign(s.mode);
        filter->prepare();
        return filter;
    }

    // Single lane, one run per block of the environment's size.
    std::vector<float> filtered(BiQuadFilter& filter, const std::vector<float>& input, float log2Hz,
                                float peak, float drive = 1.0f) {
        std::vector<float> output(input.size());
        const int block = environment.bufferSize();
        for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block)) {
            const int count = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(block), input.size() - start));
            // The filter is prepared again before each block, as it would be per buffer. The long
            // impulse tails measured below span many blocks, so the filter state must survive this
            // call.
            filter.prepare();
            // A single run covers the whole block, so the coefficients set for run 0 apply to
            // every sample.
            filter.runLengths.data[0] = count;
            filter.setCoefficients(0, log2Hz, peak, drive);
            filter.process(input.data() + start, output.data() + start, count);
        }
        return output;
    }

    // At 16384 samples, a 4 Hz probe at 96 kHz would not fit one full period, which is 24000
    // samples. The gain cases therefore pass 65536.
    std::vector<float> impulseResponse(const Settings& s, float rate, double hz, float peak,
                                       int length = 16384) {
        auto filter = makeFilter(s, rate);
        std::vector<float> impulse(static_cast<std::size_t>(length), 0.0f);
        impulse[0] = 1.0f;
        // The cut-off is given as log2 of the frequency in hertz. For example, 1000 Hz becomes
        // about 9.97.
        return filtered(*filter, impulse, static_cast<float>(std::log2(hz)), peak);
    }
};

std::vector<float> noise(int length, unsigned seed) {
    std::vector<float> x(static_cast<std::size_t>(length));
    // The seed is scrambled first so that neighbouring seeds do not start on neighbouring states.
    unsigned state = seed * 2654435761u + 1u;
    for (float& v : x) {
        // This is a linear congruential step, and unsigned wraparound makes it modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, from 0 to 2^24 − 1, are divided by 2^23 and shifted down by one, which
        // gives values in [−1, 1). A state of 2^31 maps to 0.
        v = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    return x;
}

// The analog frequency (relative to the cut-off) a digital frequency lands on after pre-warping.
double analogRatio(double hz, double cutoff, double rate) {
    // The bilinear transform maps a digital frequency f to tan(πf/rate). At 96 kHz, 12 kHz against
    // an 8 kHz cut-off gives 0.4142/0.2679 ≈ 1.546 rather than 1.5.
    return std::tan(std::numbers::pi * hz / rate) / std::tan(std::numbers::pi * cutoff / rate);
}

double qualityOf(const BiQuadFilter& filter, int stage) {
    return 1.0 / (filter.coefficient(stage, 0, 0, BiQuadFilter::D) -
                  filter.coefficient(stage, 0, 0, BiQuadFilter::G));
}

// Pass-type responses use one second-order stage per 12 dB of slope, and Single also uses one
// stage. Bell and shelf responses stay at one stage whatever the slope.
TEST_F(BiQuadFilterTest, StageCountFollowsSlopeAndResponse) {
    const struct {
        Response response;
        Slope slope;
        int stages;
    } cases[] = {{Response::LowPass, Slope::Single, 1},      {Response::LowPass, Slope::Db12, 1},
                 {Response::HighPass, Slope::Db24, 2},       {Response::BandPass, Slope::Db48, 4},
                 {Response::AllPass, Slope::Db48, 4},        {Response::Notch, Slope::Db24, 2},
                 {Response::Bell, Slope::Db48, 1},           {Response::LowShelf, Slope::Db24, 1},
                 {Response::HighShelfScaled, Slope::Db48, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(makeFilter({c.response, c.slope})->stageCount(), c.stages)
            << "response " << static_cast<int>(c.response) << " slope " << static_cast<int>(c.slope);
}

TEST_F(BiQuadFilterTest, SupportsEveryResponseButBandPassAndBandStopUnlessAnyIsAccepted) {
    // The integers 0 to 9 walk every response value. With false, band-pass and notch must be
    // refused. With true, every response is accepted.
    for (int r = 0; r <= 9; ++r) {
        auto filter = makeFilter({static_cast<Response>(r)});
        const bool expected =
            r != static_cast<int>(Response::BandPass) && r != static_cast<int>(Response::Notch);
        EXPECT_EQ(filter->supportsResponse(false), expected) << "response " << r;
        EXPECT_TRUE(filter->supportsResponse(true)) << "response " << r;
    }
}

// Default settings at peak 0 must put −3.01 dB at the cut-off, within 0.2 dB. They must also never
// rise above 0 dB below the cut-off, which is the maximally flat shape. A cut-off of 10 kHz at
// 44.1 kHz lies close to Nyquist, so it only lands right if pre-warping is done.
TEST_F(BiQuadFilterTest, LowPassAtPeakZeroIsAFlatButterworthThatTracksTheCutoffAtEveryRate) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (double hz : {100.0, 1000.0, 10000.0}) {
            const auto h = impulseResponse({}, rate, hz, 0.0f);
            EXPECT_NEAR(filtertest::magnitudeDb(h, hz, rate), halfPowerDb, 0.2) << hz << " Hz at " << rate;
            for (double below : {hz / 16.0, hz / 4.0, hz / 2.0})
                EXPECT_LT(filtertest::magnitudeDb(h, below, rate), 0.001)
                    << "no bump below the cut-off at " << below << " Hz (cut-off " << hz << " Hz, rate "
                    << rate << ")";
        }
    }
}

TEST_F(BiQuadFilterTest, SampleRateChangesAreTakenUpInPrepare) {
    // The filter is built at 44.1 kHz and the environment then moves to 96 kHz. The prepare inside
    // filtered has to pick up the new rate, or 5 kHz would land at the wrong place.
    auto filter = makeFilter({}, 44100.0f);
    environment.setSampleRate(96000.0f);
    std::vector<float> impulse(8192, 0.0f);
    impulse[0] = 1.0f;
    const auto h = filtered(*filter, impulse, static_cast<float>(std::log2(5000.0)), 0.0f);
    EXPECT_NEAR(filtertest::magnitudeDb(h, 5000.0, 96000.0), halfPowerDb, 0.05);
}

TEST_F(BiQuadFilterTest, SlopesAre12_24And48DbPerOctaveAwayFromTheCutoff) {
    // A 96 kHz rate keeps both measured octaves far below Nyquist, where the bilinear warp would
    // bend the slope.
    constexpr float rate = 96000.0f;
    const struct {
        Slope slope;
        int stages;
    } slopes[] = {{Slope::Db12, 1}, {Slope::Db24, 2}, {Slope::Db48, 4}};
    for (const auto& s : slopes) {
        // Each stage adds 12 dB per octave. The 5% tolerance allows 48 ± 2.4 dB for four stages.
        const double expected = 12.0 * s.stages;
        const auto low = impulseResponse({Response::LowPass, s.slope}, rate, 1000.0, 0.0f);
        const auto high = impulseResponse({Response::HighPass, s.slope}, rate, 4000.0, 0.0f);
        EXPECT_NEAR(filtertest::slopeDbPerOctave(low, 2000.0, rate), -expected, 0.05 * expected)
            << "low-pass, " << s.stages << " stages, 2 to 4 kHz above a 1 kHz cut-off";
        EXPECT_NEAR(filtertest::slopeDbPerOctave(high, 1000.0, rate), expected, 0.05 * expected)
            << "high-pass, " << s.stages << " stages, 1 to 2 kHz below a 4 kHz cut-off";
    }
}

TEST_F(BiQuadFilterTest, PeakModesShareTheResonanceAmongTheStages) {
    // At peak 1, the first stage reaches Q 50. Limited scales the resonance term of the later
    // stages by 0.8, giving Q ≈ 3.346. Tapered scales it by 0.3, 0.2 and 0.1 for stages 1 to 3,
    // giving Q ≈ 1.004, 0.881 and 0.784.
    const double q1 = 1.0 / (1.4142135 - 1.3942136);
    const double qLimited = 1.0 / (1.4142135 - 0.8 * 1.3942136);
    const auto tapered = [](int stage) { return 1.0 / (1.4142135 - 1.3942136 * (4 - stage) * 0.1); };
    const struct {
        PeakMode mode;
        Slope slope;
        std::vector<double> qualities;
    } cases[] = {
        {PeakMode::Limited, Slope::Db12, {q1}},
        {PeakMode::Limited, Slope::Db48, {q1, qLimited, qLimited, qLimited}},
        {PeakMode::Tapered, Slope::Db48, {q1, tapered(1), tapered(2), tapered(3)}},
        {PeakMode::Tapered, Slope::Db24, {q1, tapered(1)}},
    };
    // These two checks pin the arithmetic of the expected values themselves before any filter is
    // involved.
    EXPECT_NEAR(q1, 50.0, 1e-3);
    EXPECT_NEAR(qLimited, 3.346, 1e-3);
    constexpr double rate = 96000.0;
    constexpr double hz = 8000.0;
    for (const auto& c : cases) {
        auto filter = makeFilter({Response::LowPass, c.slope, c.mode}, static_cast<float>(rate));
        // A run of length 1 exists only so that coefficients for run 0 are computed and can be
        // read back. Nothing is processed.
        filter->runLengths.data[0] = 1;
        filter->setCoefficients(0, static_cast<float>(std::log2(hz)), 1.0f, 1.0f);
        double product = 1.0;
        for (std::size_t stage = 0; stage < c.qualities.size(); ++stage) {
            EXPECT_NEAR(qualityOf(*filter, static_cast<int>(stage)), c.qualities[stage],
                        2e-3 * c.qualities[stage])
                << "mode " << static_cast<int>(c.mode) << " stage " << stage;
            product *= c.qualities[stage];
        }
        // Each low-pass section answers its Q at the cut-off.
        const auto h =
            impulseResponse({Response::LowPass, c.slope, c.mode}, static_cast<float>(rate), hz, 1.0f);
        // The gains of the stages multiply together. For Limited at 48 dB, 50 × 3.346³ ≈ 1873,
        // which is about 65.45 dB at the cut-off.
        EXPECT_NEAR(filtertest::magnitudeDb(h, hz, rate), 20.0 * std::log10(product), 0.05)
            << "mode " << static_cast<int>(c.mode) << " gain at the cut-off";
    }
}

TEST_F(BiQuadFilterTest, JointDesignIsAButterworthOfTwiceTheStagesWithTheResonanceInItsFirstSection) {
    constexpr double rate = 96000.0;
    constexpr double hz = 8000.0;
    const struct {
        Slope slope;
        int order;
    } slopes[] = {{Slope::Db12, 2}, {Slope::Db24, 4}, {Slope::Db48, 8}};
    // Here the order is twice the stage count, so 12 dB corresponds to a second-order Butterworth.
    for (Response response : {Response::LowPass, Response::HighPass}) {
        for (const auto& s : slopes) {
            const Settings settings{response, s.slope, PeakMode::JointDesign};
            const auto flat = impulseResponse(settings, static_cast<float>(rate), hz, 0.0f);
            // At peak 0, the joint design must still sit at −3.01 dB at the cut-off, whatever its
            // order.
            EXPECT_NEAR(filtertest::magnitudeDb(flat, hz, rate), halfPowerDb, 0.05)
                << "order " << s.order << " response " << static_cast<int>(response);
            // Off the cut-off, the magnitude of an order-n Butterworth at the pre-warped frequency.
            const double off = response == Response::LowPass ? hz * 1.5 : hz / 1.5;
            // At 96 kHz, the low-pass probe at 12 kHz gives w ≈ 1.546. For order 2, w⁴ ≈ 5.71, so
            // the expected level is −10·log10(6.71) ≈ −8.27 dB. The high-pass probe at 5333 Hz
            // uses 1/w instead.
            const double w = analogRatio(off, hz, rate);
            const double power = std::pow(response == Response::LowPass ? w : 1.0 / w, 2 * s.order);
            EXPECT_NEAR(filtertest::magnitudeDb(flat, off, rate), -10.0 * std::log10(1.0 + power), 0.05)
                << "order " << s.order << " response " << static_cast<int>(response);
            // The first section's Q grows by Q/(1/√2), so the cut-off answers Q = 50 at peak 1.
            const auto resonant = impulseResponse(settings, static_cast<float>(rate), hz, 1.0f);
            // The flat −3.01 dB multiplied by the first section's factor of 50·√2 gives 50, which
            // is about 33.98 dB at any order.
            EXPECT_NEAR(filtertest::magnitudeDb(resonant, hz, rate), 20.0 * std::log10(50.0), 0.05)
                << "order " << s.order << " response " << static_cast<int>(response);
        }
    }
}

TEST_F(BiQuadFilterTest, BandPassAtPeakOneHasQTwoInEveryStageAndUnityGainAtTheCentre) {
    constexpr double rate = 96000.0;
    constexpr double hz = 2000.0;
    // All three peak modes are crossed with each slope. Band-pass has to ignore the peak mode,
    // since every stage has Q 2 in each mode.
    for (Slope slope : {Slope::Db12, Slope::Db24, Slope::Db48}) {
        for (PeakMode mode : {PeakMode::JointDesign, PeakMode::Tapered, PeakMode::Limited}) {
            const Settings settings{Response::BandPass, slope, mode};
            auto filter = makeFilter(settings, static_cast<float>(rate));
            filter->runLengths.data[0] = 1;
            filter->setCoefficients(0, static_cast<float>(std::log2(hz)), 1.0f, 1.0f);
            for (int stage = 0; stage < filter->stageCount(); ++stage) {
                EXPECT_NEAR(qualityOf(*filter, stage), 2.0, 1e-4) << "stage " << stage;
                // The mix coefficients select only the band output, at half weight.
                EXPECT_NEAR(filter->coefficient(stage, 0, 0, BiQuadFilter::BandMix), 0.5, 1e-6);
                EXPECT_EQ(filter->coefficient(stage, 0, 0, BiQuadFilter::LowMix), 0.0f);
                EXPECT_EQ(filter->coefficient(stage, 0, 0, BiQuadFilter::HighMix), 0.0f);
            }
            const auto h = impulseResponse(settings, static_cast<float>(rate), hz, 1.0f);
            // Cascading 1, 2 or 4 stages must still give 0 dB at the centre, within 0.02 dB.
            EXPECT_NEAR(filtertest::magnitudeDb(h, hz, rate), 0.0, 0.02)
                << filter->stageCount() << " stages, mode " << static_cast<int>(mode);
        }
    }
}

TEST_F(BiQuadFilterTest, GainResponsesReachTheirGainsAndNotchAndAllPassBehave) {
    constexpr double rate = 96000.0;
    constexpr double hz = 200.0;
    const struct {
        Response response;
        float peak;
        double probe; // relative to the cut-off
        double expectedDb;
        double tolerance;
    } cases[] = {
        {Response::Bell, 1.0f, 1.0, 20.0, 0.02},
        {Response::Bell, -0.5f, 1.0, -10.0, 0.02},
        {Response::Bell, 1.0f, 50.0, 0.0, 0.1},
        {Response::LowShelf, 1.0f, 0.02, 20.0, 0.05},
        {Response::LowShelf, 1.0f, 50.0, 0.0, 0.2},
        {Response::LowShelfScaled, 1.0f, 1.0, 10.0, 0.02},
        {Response::HighShelf, 1.0f, 50.0, 20.0, 0.2},
        {Response::HighShelf, 1.0f, 0.02, 0.0, 0.05},
        {Response::HighShelfScaled, -1.0f, 1.0, -10.0, 0.02},
        {Response::HighShelfScaled, -1.0f, 50.0, -20.0, 0.2},
        {Response::AllPass, 0.7f, 0.1, 0.0, 0.01},
        {Response::AllPass, 0.7f, 1.0, 0.0, 0.01},
        {Response::AllPass, 0.7f, 10.0, 0.0, 0.01},
        {Response::Notch, 0.0f, 0.02, 0.0, 0.02},
    };
    for (const auto& c : cases) {
        const auto h = impulseResponse({c.response}, static_cast<float>(rate), hz, c.peak, 65536);
        EXPECT_NEAR(filtertest::magnitudeDb(h, hz * c.probe, rate), c.expectedDb, c.tolerance)
            << "response " << static_cast<int>(c.response) << " peak " << c.peak << " at " << c.probe
            << "·fc";
    }
    const auto notch = impulseResponse({Response::Notch}, static_cast<float>(rate), hz, 0.0f, 65536);
    // Notch must stay flat far below the cut-off, as the 0.02·fc case shows, but fall below −60 dB
    // at the cut-off itself.
    EXPECT_LT(filtertest::magnitudeDb(notch, hz, rate), -60.0) << "the notch's zero sits at the cut-off";
}

TEST_F(BiQuadFilterTest, CutoffsAreHeldTo0_49OfTheRateAndTo2Hz) {
    constexpr float rate = 44100.0f;
    // 30 kHz lies above the 22.05 kHz Nyquist of 44.1 kHz. It must act as 0.49 × 44100 = 21609 Hz,
    // where the −3.01 dB point is then measured.
    const auto held = impulseResponse({}, rate, 30000.0, 0.0f);
    EXPECT_NEAR(filtertest::magnitudeDb(held, 0.49 * rate, rate), halfPowerDb, 0.05)
        << "a 30 kHz cut-off at 44.1 kHz is held at 0.49 of the rate";

    const std::vector<float> input = noise(2048, 3);
    const struct {
        float frequency, peak, sameAsFrequency, sameAsPeak;
    } cases[] = {
        {INFINITY, 0.5f, std::log2(30000.0f), 0.5f},
        {-4.0f, 0.5f, 1.0f, 0.5f},
        {NAN, 0.5f, 1.0f, 0.5f},
        {10.0f, NAN, 10.0f, 0.0f},
        {10.0f, 7.0f, 10.0f, 1.0f},
        {10.0f, -3.0f, 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        auto a = makeFilter({}, rate);
        auto b = makeFilter({}, rate);
        const auto got = filtered(*a, input, c.frequency, c.peak);
        const auto want = filtered(*b, input, c.sameAsFrequency, c.sameAsPeak);
        // The outputs are compared bit for bit, so a clamp must produce the same coefficients as
        // the in-range value, not merely close ones.
        EXPECT_EQ(got, want) << "frequency " << c.frequency << " peak " << c.peak << " should act as "
                             << c.sameAsFrequency << ", " << c.sameAsPeak;
    }
}

TEST_F(BiQuadFilterTest, DriveHasNoEffect) {
    const std::vector<float> input = noise(1024, 5);
    auto reference = makeFilter({Response::LowPass, Slope::Db24});
    const auto expected = filtered(*reference, input, 11.0f, 0.6f, 1.0f);
    // Drive values of 0, 0.5 and 63.095734, and NaN, must all give output identical to drive 1 for
    // this filter.
    for (float drive : {0.0f, 0.5f, 63.095734f, NAN}) {
        auto filter = makeFilter({Response::LowPass, Slope::Db24});
        EXPECT_EQ(filtered(*filter, input, 11.0f, 0.6f, drive), expected) << "drive " << drive;
    }
}

TEST_F(BiQuadFilterTest, ProcessWorksInPlace) {
    const std::vector<float> input = noise(1000, 7);
    auto a = makeFilter({Response::HighPass, Slope::Db48});
    auto b = makeFilter({Response::HighPass, Slope::Db48});
    const auto expected = filtered(*a, input, 9.0f, 0.9f);
    std::vector<float> buffer = input;
    // One call over all 1000 samples, with the same pointer for input and output, must match the
    // block-by-block output of filtered. When the buffer size is below 1000, that also means
    // splitting the calls must not change the result.
    b->runLengths.data[0] = static_cast<int>(buffer.size());
    b->setCoefficients(0, 9.0f, 0.9f, 1.0f);
    b->process(buffer.data(), buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(buffer, expected);
}

// Lanes with their own parameters per run, over runs of uneven length and a count that is not a multiple of
// four, checked sample for sample against the same lane run alone.
TEST_F(BiQuadFilterTest, FourLanesEqualFourSingleLanes) {
    // The run lengths add up to 103, which leaves three samples beyond the last full group of four
    // lanes' worth of data.
    const std::vector<int> runs = {1, 7, 32, 3, 17, 30, 13}; // 103 samples
    const int count = std::accumulate(runs.begin(), runs.end(), 0);
    // Frequencies range from 2^6 = 64 Hz up to 2^17.4 ≈ 173 kHz for lane 3 at run index 7. The
    // upper values therefore also exercise the 0.49 clamp at 48 kHz.
    const auto laneFrequency = [](int lane, int run) { return 6.0f + 1.7f * lane + 0.9f * run; };
    // fmod keeps every peak in [0, 1). For example, lane 3 at run index 7 gives 0.54.
    const auto lanePeak = [](int lane, int run) { return std::fmod(0.31f * lane + 0.23f * run, 1.0f); };
    const Response responses[] = {Response::LowPass, Response::HighPass, Response::BandPass,
                                  Response::Notch,   Response::Bell,     Response::LowShelfScaled,
                                  Response::AllPass};
    for (Response response : responses) {
        for (int slope = 0; slope <= 3; ++slope) {
            for (PeakMode mode : {PeakMode::JointDesign, PeakMode::Tapered, PeakMode::Limited}) {
                const Settings settings{response, static_cast<Slope>(slope), mode};
                auto lanes = makeFilter(settings);
                std::vector<std::unique_ptr<BiQuadFilter>> singles;
                for (int lane = 0; lane < 4; ++lane)
                    singles.push_back(makeFilter(settings));
                // Running two blocks means state carried out of block 0 must agree in both paths.
                // Block 1 shifts each parameter by one run and changes the noise seeds.
                for (int block = 0; block < 2; ++block) {
                    std::vector<std::vector<float>> inputs;
                    for (int lane = 0; lane < 4; ++lane) {
                        inputs.push_back(noise(count + 4, static_cast<unsigned>(10 * block + lane)));
                        lanes->laneInputs[static_cast<std::size_t>(lane)] = inputs.back().data();
                    }
                    lanes->prepare();
                    lanes->laneCount = 4;
                    for (std::size_t r = 0; r < runs.size(); ++r)
                        lanes->runLengths.data[r] = runs[r];
                    for (int lane = 0; lane < 4; ++lane)
                        for (int r = 0; r < static_cast<int>(runs.size()); ++r)
                            lanes->computeCoefficients(lane, r, laneFrequency(lane, r + block),
                                                       lanePeak(lane, r + block), 1.0f);
                    lanes->processLanes(count);

                    for (int lane = 0; lane < 4; ++lane) {
                        BiQuadFilter& single = *singles[static_cast<std::size_t>(lane)];
                        single.prepare();
                        for (std::size_t r = 0; r < runs.size(); ++r) {
                            single.runLengths.data[r] = runs[r];
                            single.setCoefficients(static_cast<int>(r),
                                                   laneFrequency(lane, static_cast<int>(r) + block),
                                                   lanePeak(lane, static_cast<int>(r) + block), 1.0f);
                        }
                        std::vector<float> expected(static_cast<std::size_t>(count));
                        single.process(inputs[static_cast<std::size_t>(lane)].data(), expected.data(), count);
                        // processLanes writes each lane's result into a buffer that the filter
                        // owns, not into a caller's array.
                        const float* got = lanes->laneOutputs[static_cast<std::size_t>(lane)]->data;
                        int mismatches = 0;
                        // Mismatches are counted by exact inequality, so the four-lane path must
                        // agree bit for bit.
                        for (int i = 0; i < count; ++i)
                            mismatches += got[i] != expected[static_cast<std::size_t>(i)];
                        EXPECT_EQ(mismatches, 0)
                            << "response " << static_cast<int>(response) << " slope " << slope << " mode "
                            << static_cast<int>(mode) << " lane " << lane << " block " << block;
                    }
                }
            }
        }
    }
}

TEST_F(BiQuadFilterTest, NonFiniteInputLeavesNoTraceOnceTheInputIsCleanAgain) {
    const Settings settings{Response::LowPass, Slope::Db48};
    std::vector<float> dirty = noise(64, 11);
    dirty[10] = NAN;
    dirty[40] = INFINITY;
    const std::vector<float> clean = noise(256, 12);
    // Both runs of 32 samples hold a bad sample, at index 10 and index 40. Their output is thrown
    // away. Only the clean signal filtered afterwards is returned.
    const auto runTwoBlocks = [&](BiQuadFilter& filter, const std::vector<float>& first) {
        filter.runLengths.data[0] = 32;
        filter.runLengths.data[1] = 32;
        filter.setCoefficients(0, 10.0f, 0.9f, 1.0f);
        filter.setCoefficients(1, 10.0f, 0.9f, 1.0f);
        std::vector<float> out(first.size());
        filter.process(first.data(), out.data(), 64);
        return filtered(filter, clean, 10.0f, 0.9f);
    };

    auto fresh = makeFilter(settings);
    const auto expected = filtered(*fresh, clean, 10.0f, 0.9f);
    auto single = makeFilter(settings);
    // A filter that met NaN and infinity must later give output identical to a fresh filter. This
    // means its state is fully cleared, not merely decayed.
    EXPECT_EQ(runTwoBlocks(*single, dirty), expected) << "single lane starts clean after the bad runs";

    // Four lanes: only the lane that met the NaN is cleared.
    auto lanes = makeFilter(settings);
    std::vector<std::vector<float>> inputs;
    for (int lane = 0; lane < 4; ++lane)
        inputs.push_back(lane == 2 ? dirty : noise(64, 11));
    // The runs are 32 samples long, so count has to be a multiple of 32: 64 gives 2 runs and 256
    // gives 8.
    const auto runLanes = [&](int count) {
        lanes->laneCount = 4;
        lanes->prepare();
        for (int lane = 0; lane < 4; ++lane) {
            lanes->laneInputs[static_cast<std::size_t>(lane)] = inputs[static_cast<std::size_t>(lane)].data();
            for (int r = 0; r < count / 32; ++r)
                lanes->computeCoefficients(lane, r, 10.0f, 0.9f, 1.0f);
        }
        for (int r = 0; r < count / 32; ++r)
            lanes->runLengths.data[r] = 32;
        lanes->processLanes(count);
    };
    runLanes(64);
    inputs.assign(4, clean);
    // All 256 clean samples go through one processLanes call, while the references are split into
    // blocks by filtered.
    runLanes(256);
    auto cleanHistory = makeFilter(settings);
    const auto continued = runTwoBlocks(*cleanHistory, noise(64, 11));
    for (int lane = 0; lane < 4; ++lane) {
        const std::vector<float> got(lanes->laneOutputs[static_cast<std::size_t>(lane)]->data,
                                     lanes->laneOutputs[static_cast<std::size_t>(lane)]->data + 256);
        // Lane 2 must match a fresh filter. The other lanes must match a filter that kept its
        // history.
        EXPECT_EQ(got, lane == 2 ? expected : continued) << "lane " << lane;
    }
}

TEST_F(BiQuadFilterTest, ExtremeParametersGiveFiniteCoefficientsAndOutput) {
    // Each pair holds a frequency and a peak. {30, 1} asks for 2^30 Hz at full peak. {0, −1} asks
    // for 1 Hz, below the 2 Hz floor, with peak −1.
    const float values[][2] = {{NAN, NAN},       {INFINITY, INFINITY}, {-INFINITY, -INFINITY}, {1e30f, 1e30f},
                               {-1e30f, -1e30f}, {30.0f, 1.0f},        {0.0f, -1.0f}};
    const std::vector<float> input = noise(256, 13);
    // There are 10 responses, 4 slopes, 3 modes and 7 pairs, so 840 filters are each checked.
    for (int response = 0; response <= 9; ++response) {
        for (int slope = 0; slope <= 3; ++slope) {
            for (PeakMode mode : {PeakMode::JointDesign, PeakMode::Tapered, PeakMode::Limited}) {
                for (const auto& v : values) {
                    auto filter = makeFilter(
                        {static_cast<Response>(response), static_cast<Slope>(slope), mode}, 96000.0f);
                    const auto out = filtered(*filter, input, v[0], v[1]);
                    bool finite = true;
                    // The coefficients are read for run 0, lane 0 of every stage, as the last
                    // block left them.
                    for (int stage = 0; stage < filter->stageCount(); ++stage)
                        for (int c = 0; c < BiQuadFilter::coefficientCount; ++c)
                            finite = finite && std::isfinite(filter->coefficient(
                                                   stage, 0, 0, static_cast<BiQuadFilter::Coefficient>(c)));
                    for (float y : out)
                        finite = finite && std::isfinite(y);
                    EXPECT_TRUE(finite)
                        << "response " << response << " slope " << slope << " mode " << static_cast<int>(mode)
                        << " frequency " << v[0] << " peak " << v[1];
                }
            }
        }
    }
}

} // namespace
