// xdg-open is found through PATH and started without a shell and without waiting for it; a stand-in
// records what it was given, so no real browser starts.
#include "platform/Files.h"
#include "platform/Shell.h"

#include "../PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// PATH points at the folder with the stand-in first while the object lives.
class StandInOpener {
public:
    // `script` is the stand-in's body after "#!/bin/sh"; null leaves the folder without an opener.
    explicit StandInOpener(const char* script) {
        if (const char* path = std::getenv("PATH")) savedPath_ = path;
        if (script) {
            const std::string opener = folder_.writeFile("xdg-open", std::string("#!/bin/sh\n") + script);
            chmod(opener.c_str(), 0755);
        }
        setenv("PATH", (folder_.path() + ":/usr/bin:/bin").c_str(), 1);
        if (!script) setenv("PATH", folder_.path().c_str(), 1);
    }
    ~StandInOpener() {
        if (savedPath_)
            setenv("PATH", savedPath_->c_str(), 1);
        else
            unsetenv("PATH");
    }
    const PlatformTestFolder& folder() const { return folder_; }

private:
    PlatformTestFolder folder_;
    std::optional<std::string> savedPath_;
};

// Waits until the stand-in has written `path` (it gives up by itself after ten seconds).
std::string awaitFile(const std::string& path) {
    for (int i = 0; i < 2000 && !fileExists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text;
    readWholeFile(path, text);
    return text;
}

// Waits for the file "go" beside it (so the test sees whether the caller waited), then writes its
// argument count, its parent process and each argument on a line of its own to "called".
constexpr const char* kRecordingOpener = R"(here=$(dirname "$0")
i=0
while [ ! -e "$here/go" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
{ echo "$#"; echo "$PPID"; for a in "$@"; do echo "$a"; done; } > "$here/called.tmp"
mv "$here/called.tmp" "$here/called"
)";

TEST(PosixShell, StartsTheOpenerWithTheTargetAsItsOnlyArgument) {
    struct Case {
        bool document;
        std::string target;
    };
    const PlatformTestFolder documents;
    const Case cases[] = {
        {true, documents.writeFile("Lumenor Manual; $(touch injected) 'x' \"y\" `z`.html", "<html></html>")},
        {false, "https://www.quorvane.com/help/lumenor 2?a=1&b=$HOME"},
    };
    for (const Case& c : cases) {
        const StandInOpener opener(kRecordingOpener);
        const std::string called = opener.folder().path() + "called";
        const ShellResult result = c.document ? openDocument(c.target) : openWebPage(c.target);
        ASSERT_TRUE(result.succeeded()) << result.message;
        // The opener is still waiting for "go": the call returned without waiting for it.
        EXPECT_FALSE(fileExists(called));
        opener.folder().writeFile("go");
        const std::string text = awaitFile(called);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        ASSERT_EQ(lines.size(), 3u) << text;
        EXPECT_EQ(lines[0], "1");
        // Not our child: nothing is left for the host to reap.
        EXPECT_NE(lines[1], std::to_string(getpid()));
        EXPECT_EQ(lines[2], c.target);
        EXPECT_FALSE(fileExists("injected"));
    }
}

TEST(PosixShell, AnOpenerThatCannotRunIsReported) {
    const PlatformTestFolder documents;
    const std::string manual = documents.writeFile("Lumenor Manual.html", "<html></html>");
    {
        const StandInOpener missing(nullptr);
        EXPECT_EQ(openDocument(manual).message,
                  "Cannot open \"" + manual +
                      "\": the program xdg-open was not found (it comes with the package xdg-utils).");
    }
    {
        // Executable, but neither a program nor a script: exec fails in the child, and the caller hears of it.
        const StandInOpener broken("");
        const std::string opener = broken.folder().writeFile("xdg-open", std::string("\x7f" "ELF garbage", 12));
        chmod(opener.c_str(), 0755);
        const ShellResult result = openWebPage("https://www.quorvane.com");
        EXPECT_NE(result.message.find("Cannot open the web page https://www.quorvane.com: the program " + opener +
                                      " could not be started ("),
                  std::string::npos)
            << result.message;
    }
}

} // namespace
