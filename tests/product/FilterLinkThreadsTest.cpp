// The filter-link groups under host automation: a host automates the link switches on its audio thread
// while the main thread works with the groups (MIDI learn lists them, the editor shows them). The groups
// change on the main thread only; ThreadSanitizer checks the hand-over.
#include "product/LumenorPlugin.h"
#include "product/LumenorProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(FilterLinkThreads, AutomatedLinkSwitchesReachTheModelsGroupsOnItsMainThread) {
    LumenorPlugin plugin;
    plugin.setMainThreadWakeHandler({});
    FilterParameterSet& second = *plugin.filters.typedSet(1);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 4000; ++i)
            plugin.setParameterValue(second.linked.id(), static_cast<float>(i % 2), 1);
        plugin.setParameterValue(second.linked.id(), 1.0f, 1);
        done.store(true);
    });
    volatile int seen = 0; // the main thread reads the groups throughout
    while (!done.load()) {
        plugin.dispatchMainThreadEvents();
        for (int m = 0; m < plugin.filterLinkFreq().memberCount(); ++m)
            seen = seen + (plugin.filterLinkFreq().member(m) == &second.freq);
    }
    audio.join();
    plugin.dispatchMainThreadEvents();
    EXPECT_TRUE(plugin.filterLinkFreq().hasMember(second.freq));
    EXPECT_TRUE(plugin.filterLinkPeak().hasMember(second.peak));
    EXPECT_EQ(plugin.filterLinkFreq().memberCount(), 1);
}

TEST(FilterLinkThreads, BothHalvesRegisterTheLinksAsTheSameVirtualParameters) {
    LumenorPlugin model;
    auto processor = GenericPluginProcessor::create<LumenorProcessor>(1);
    const MidiVirtualPluginParameter::List& modelList = model.virtualParameters();
    const MidiVirtualPluginParameter::List& processorList = processor->filterLinks().virtualParameters();
    ASSERT_EQ(modelList.count(), 2);
    ASSERT_EQ(processorList.count(), 2);
    for (int position = 0; position < 2; ++position) {
        EXPECT_EQ(modelList.at(position)->name(), processorList.at(position)->name());
        EXPECT_EQ(modelList.at(position)->identifier(), processorList.at(position)->identifier());
    }
    EXPECT_EQ(modelList.at(0)->name(), "Filter Link Freq");
    EXPECT_EQ(modelList.at(1)->name(), "Filter Link Peak");
}

} // namespace
