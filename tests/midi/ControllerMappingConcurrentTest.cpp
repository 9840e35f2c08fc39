// The processor's copy of the controller map is refreshed on the main thread while the audio thread looks
// controllers up: every lookup must see one of the values the entry ever held, and the sanitizer must see
// no race.
#include "midi/ControllerMapStore.h"
#include "midi/ControllerMapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(ControllerMappingConcurrentTest, RefreshWhileTheAudioThreadLooksUp) {
    ControllerMapping first;
    ControllerMapping second;
    for (int controller = 0; controller < 128; ++controller) {
        first.bind(controller, controller);
        second.bind(controller, 0x100000 + controller);
    }
    ControllerMapping processorCopy;
    std::atomic<bool> done{false};
    std::atomic<long> lookups{0};
    std::atomic<int> foreignValues{0};

    std::thread audio([&] {
        long count = 0;
        int foreign = 0;
        bool last = false;
        while (!last) {
            last = done.load(std::memory_order_acquire);
            for (int controller = 0; controller < 128; ++controller) {
                const int target = processorCopy.controllerTarget(controller);
                if (target != -1 && target != controller && target != 0x100000 + controller) ++foreign;
                ++count;
            }
        }
        lookups.store(count);
        foreignValues.store(foreign);
    });

    bool copied = true;
    for (int refresh = 0; refresh < 2000; ++refresh)
        copied = ControllerMapStore::copy(refresh % 2 == 0 ? first : second, processorCopy) && copied;
    done.store(true, std::memory_order_release);
    audio.join();

    EXPECT_TRUE(copied);
    EXPECT_EQ(foreignValues.load(), 0);
    EXPECT_GE(lookups.load(), 128) << "the final pass ran after the last refresh";
    for (int controller = 0; controller < 128; ++controller)
        EXPECT_EQ(processorCopy.controllerTarget(controller), 0x100000 + controller);
}

} // namespace
