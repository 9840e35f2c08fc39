// Benchmarks of the envelope sources: one 512-sample block of the six envelope generators and of the four
// envelope followers, the counts the product runs.
#include "modulation/EnvelopeFollower.h"
#include "modulation/EnvelopeGenerator.h"
#include "wave/Source.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int blockSize = 512;

// A decaying tone burst every 4096 samples, precomputed so that only the envelopes are measured: it crosses
// the triggers' threshold and falls silent again.
class BurstSource : public wave::Source {
public:
    static constexpr int period = 4096;
    std::vector<float> table;
    int position = 0;

    explicit BurstSource(wave::Environment& environment) : wave::Source(environment), table(period) {
        for (int i = 0; i < period; ++i)
            table[static_cast<std::size_t>(i)] =
                std::sin(0.07f * static_cast<float>(i)) * std::exp(-0.002f * static_cast<float>(i));
    }
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i, position = (position + 1) % period)
            block->data[i] = table[static_cast<std::size_t>(position)];
        block->flags = 0;
    }
};

// Six generators with staggered times, started by the burst level (audio:1) or by a note on every eighth
// block and released four blocks later (audio:0), so that every stage is exercised.
void BM_EnvelopeGenerators(benchmark::State& state) {
    const bool audio = state.range(0) != 0;
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    BurstSource burst(environment);
    std::vector<std::unique_ptr<EnvelopeGenerator>> generators;
    for (int k = 0; k < 6; ++k) {
        auto eg = std::make_unique<EnvelopeGenerator>(environment);
        eg->attackTime.parameter.setValue(0.002f + 0.004f * static_cast<float>(k));
        eg->decayTime.parameter.setValue(0.05f + 0.02f * static_cast<float>(k));
        eg->sustainLevel.parameter.setValue(0.3f + 0.1f * static_cast<float>(k));
        eg->releaseTime.parameter.setValue(0.03f + 0.01f * static_cast<float>(k));
        eg->holdTime.parameter.setValue(0.001f * static_cast<float>(k));
        eg->trigger.threshold.setValue(0.3f);
        eg->trigger.setInput(&burst);
        eg->setTriggering(audio ? Triggering::NormalInput : Triggering::Midi);
        generators.push_back(std::move(eg));
    }
    int block = 0;
    for (auto _ : state) {
        if (!audio && block % 8 == 0)
            for (auto& eg : generators)
                eg->midiTrigger();
        if (!audio && block % 8 == 4)
            for (auto& eg : generators)
                eg->midiRelease();
        environment.beginFrame();
        for (auto& eg : generators)
            benchmark::DoNotOptimize(wave::pullBlock(*eg, blockSize)->data[blockSize - 1]);
        environment.advance(blockSize, false);
        ++block;
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_EnvelopeGenerators)->ArgName("audio")->Arg(0)->Arg(1);

// Four followers over the same tone bursts, with their attack and release times driven per block.
void BM_EnvelopeFollowers(benchmark::State& state) {
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    BurstSource burst(environment);
    std::vector<std::unique_ptr<EnvelopeFollower>> followers;
    for (int k = 0; k < 4; ++k) {
        auto ef = std::make_unique<EnvelopeFollower>(environment, &burst);
        ef->attackTime.parameter.setValue(0.001f + 0.002f * static_cast<float>(k));
        ef->releaseTime.parameter.setValue(0.05f + 0.1f * static_cast<float>(k));
        followers.push_back(std::move(ef));
    }
    for (auto _ : state) {
        environment.beginFrame();
        for (auto& ef : followers)
            benchmark::DoNotOptimize(wave::pullBlock(*ef, blockSize)->data[blockSize - 1]);
        environment.advance(blockSize, false);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_EnvelopeFollowers);

} // namespace
