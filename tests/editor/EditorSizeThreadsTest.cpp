// A size asked for on another thread than the editor's is posted and carried out on the editor's thread at
// its next idle, the latest request winning.
#include "tests/editor/HostedEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Opens the editor in layout 0, whose size the first test expects to be 640 x 317 until a request
// is carried out.
class EditorSizeThreads : public editortest::HostedEditorTest {
protected:
    EditorSizeThreads() : HostedEditorTest(0) {}
};

TEST_F(EditorSizeThreads, ARequestFromAnotherThreadWaitsForTheEditorsThread) {
    // Joining before the checks makes sure the request has already been posted when the test
    // asserts that the host was not yet asked and the size is unchanged.
    std::thread other([&] { editor->requestSize({926.0f, 510.0f}); });
    other.join();
    EXPECT_TRUE(host.asked.empty()) << "the host was asked from the wrong thread";
    EXPECT_EQ(editor->size(), (gui::Size{640.0f, 317.0f}));
    // The idle runs on the test's thread, so the recorded thread id of the host call must equal
    // this thread's.
    idle(0.1);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], (gui::Size{926.0f, 510.0f}));
    EXPECT_EQ(host.askedOn[0], std::this_thread::get_id());
    EXPECT_EQ(editor->size(), (gui::Size{926.0f, 510.0f}));
    // A second idle with nothing new posted must not ask the host again.
    idle(0.2);
    EXPECT_EQ(host.asked.size(), 1u) << "carried out once";
}

// Each iteration idles 0.01 later and yields so the requesting thread can run.
TEST_F(EditorSizeThreads, RequestsPostedWhileTheEditorIdlesAllLandOnItsThreadAndTheLastOneWins) {
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int i = 0; i < 400; ++i)
            editor->requestSize(i % 2 ? gui::Size{926.0f, 317.0f} : gui::Size{640.0f, 510.0f});
        editor->requestSize({926.0f, 510.0f});
        done.store(true);
    });
    double now = 0.0;
    while (!done.load()) {
        idle(now += 0.01);
        std::this_thread::yield();
    }
    other.join();
    // One idle after the join catches a request posted after the loop's last idle, so the final
    // 926 x 510 request is always carried out.
    idle(now + 0.01);
    EXPECT_EQ(editor->size(), (gui::Size{926.0f, 510.0f}));
    ASSERT_FALSE(host.asked.empty());
    EXPECT_EQ(host.asked.back(), (gui::Size{926.0f, 510.0f}));
    // However many requests were merged, every host call happened on the test's thread.
    for (std::thread::id asker : host.askedOn)
        EXPECT_EQ(asker, std::this_thread::get_id());
}

} // namespace
