// lumenor-scenario: runs one cost scenario (Scenarios.h) through the CLAP ABI for callgrind, e.g.
//   valgrind --tool=callgrind --toggle-collect='*clapProcess*' build/linux/bench/lumenor-scenario four48 256
// Settling calls run first and are left out of the counts (under callgrind the counters are zeroed after
// them), so the instructions reported divided by the printed frame count are instructions per stereo frame.
#include "../PluginRun.h"
#include "../Scenarios.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LUMENOR_ZERO_STATS() CALLGRIND_ZERO_STATS
#else
#define LUMENOR_ZERO_STATS()
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    const scenarios::Scenario* scenario = argc >= 2 ? scenarios::find(argv[1]) : nullptr;
    const long block = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 256;
    const long seconds = argc >= 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    if (scenario == nullptr || block < 1 || block > 4096 || seconds < 1) {
        std::fprintf(stderr, "usage: lumenor-scenario SCENARIO [BLOCK=256] [SECONDS=1]\nscenarios:");
        for (const scenarios::Scenario& s : scenarios::all())
            std::fprintf(stderr, " %s", s.key);
        std::fprintf(stderr, "\n");
        return 2;
    }
    try {
        const auto blockSize = static_cast<uint32_t>(block);
        PluginRun run(scenario->settings, blockSize,
                      scenario->silent ? PluginRun::Input::UnflaggedSilence : PluginRun::Input::NoiseSaw);
        for (uint32_t frames = 0; frames < 9600; frames += blockSize)
            run.block();
        LUMENOR_ZERO_STATS();
        const auto calls = static_cast<uint32_t>(seconds * static_cast<long>(PluginRun::rate) / block);
        for (uint32_t i = 0; i < calls; ++i)
            run.block();
        std::printf("%s, block %ld: %u frames in %u calls\n", scenario->name, block, calls * blockSize, calls);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumenor-scenario: %s\n", e.what());
        return 1;
    }
    return 0;
}
