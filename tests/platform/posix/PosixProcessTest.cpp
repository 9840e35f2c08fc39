// Programs started without a shell: arguments arrive as given (no word splitting, quoting or expansion),
// output larger than a pipe's buffer is collected whole while the program runs, exit statuses come back,
// and a program that does not exist is not started.
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Polls until the program ended; false after `timeout` seconds.
bool finish(ChildProcess& process, double timeout = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!process.poll()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(ChildProcess, PassesArgumentsVerbatimAndCollectsOutputAndStatus) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        int code;
    };
    const Case cases[] = {
        {{"printf", "%s|", "two words", "'quoted'", "$HOME", "*", "a;b"}, "two words|'quoted'|$HOME|*|a;b|", 0},
        {{"true"}, "", 0},
        {{"false"}, "", 1},
        {{"sh", "-c", "printf partial; exit 3"}, "partial", 3},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ChildProcess> process = ChildProcess::start(c.arguments);
        ASSERT_TRUE(process) << c.arguments[0];
        ASSERT_TRUE(finish(*process)) << c.arguments[0];
        EXPECT_EQ(process->output(), c.output) << c.arguments[0];
        EXPECT_EQ(process->exitCode(), c.code) << c.arguments[0];
    }
}

TEST(ChildProcess, CollectsMoreThanAPipeHoldsWhileTheProgramRuns) {
    std::unique_ptr<ChildProcess> process = ChildProcess::start({"seq", "1", "100000"});
    ASSERT_TRUE(process);
    ASSERT_TRUE(finish(*process));
    const std::string& out = process->output();
    EXPECT_EQ(out.size(), 588895u);
    EXPECT_EQ(out.substr(0, 4), "1\n2\n");
    EXPECT_EQ(out.substr(out.size() - 7), "100000\n");
}

TEST(ChildProcess, MissingProgramsAreNotStartedAndRunningOnesEndWithTheirObject) {
    EXPECT_FALSE(ChildProcess::start({"lumenor-no-such-program"}));
    EXPECT_FALSE(ChildProcess::start({}));
    EXPECT_FALSE(programInPath("lumenor-no-such-program"));
    EXPECT_TRUE(programInPath("sh"));

    std::unique_ptr<ChildProcess> sleeper = ChildProcess::start({"sleep", "30"});
    ASSERT_TRUE(sleeper);
    EXPECT_FALSE(sleeper->poll()) << "still running; poll does not wait";
    const auto before = std::chrono::steady_clock::now();
    sleeper.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "ended, not waited for";
}

} // namespace
