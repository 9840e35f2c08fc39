// File dialogs through the desktop's helper programs (zenity, kdialog), with stand-ins for them that record
// their arguments and answer as the real ones do: the editor goes on while the helper runs, the answer comes
// on the window's thread through the editor's timers, a cancel answers nothing, a helper that fails hands
// over to the drawn dialog, and closing the editor ends the helper.
#include "gui/FileBrowser.h"
#include "gui/FileDialog.h"
#include "gui/RootControl.h"
#include "platform/Files.h"
#include "tests/platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <sys/stat.h>

namespace {

using namespace gui;

// Every member is inert. The window handle it reports is what kdialog expects after --attach,
// written in hex.
class WindowStandIn : public ViewHost {
public:
    void wake() override {}
    float scale() const override { return 1.0f; }
    void setMouseCapture(bool) override {}
    void takeKeyboardFocus() override {}
    void setCursor(Cursor) override {}
    std::unique_ptr<PopupWindow> openPopup(View&, const Rect&) override { return nullptr; }
    void writeClipboard(const std::string&) override {}
    std::optional<std::string> readClipboard() override { return std::nullopt; }
    Rect screenArea() const override { return {0, 0, 1920, 1080}; }
    double doubleClickTime() const override { return 0.4; }
    std::uintptr_t nativeWindow() const override { return 0x2a00007; }
};

class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because setenv may overwrite the string
        // getenv returned. Only the pointer to the name is kept, so the name has to outlive the
        // object.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Restores the value that was there before, or removes the variable if it was unset; nested
    // instances for one name unwind in reverse order.
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class HelperFileDialog : public testing::Test {
protected:
    // A stand-in helper: records its arguments one per line and its process id, waits `delay`, prints
    // `output` and ends with `code`.
    void helper(const std::string& name, const std::string& output, int code, double delay = 0.2) {
        const std::string script = bin.path() + name;
        // The script writes its process id and each argument on its own line into files in bin,
        // sleeps, prints the output only when that is non-empty, and exits with the code given.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "echo $$ > '" << bin.path() << "pid'\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << bin.path() << "arguments'\n"
                              << "sleep " << delay << "\n"
                              << (output.empty() ? "" : "printf '%s\\n' '" + output + "'\n") << "exit " << code << "\n";
        // Without the execute bit the PATH lookup would not run the script.
        chmod(script.c_str(), 0755);
    }
    std::vector<std::string> arguments() {
        std::vector<std::string> lines;
        std::ifstream file(bin.path() + "arguments");
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    FileDialogRequest request(FileDialogRequest::Mode mode) {
        FileDialogRequest r;
        r.mode = mode;
        r.title = "Preset";
        r.types = parseFileTypes("Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*");
        r.defaultExtension = "qvp";
        r.folder = presets.path();
        r.fileName = mode == FileDialogRequest::Mode::Save ? "Init" : "";
        return r;
    }
    // Opens the dialog and runs the editor's timers as the host would until an answer came.
    bool run(RootControl& root, FileDialogRequest r, double timeout = 5.0) {
        openFileDialog(root, std::move(r), [this](std::optional<std::string> path) { results.push_back(path); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        double now = 0.0;
        while (results.empty() && std::chrono::steady_clock::now() < deadline && !root.hasModal()) {
            root.idle(now += 0.06);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !results.empty();
    }

    // bin is declared before path, so it already exists when PATH is built from its path; putting
    // it first makes the scripts found before any installed helpers.
    PlatformTestFolder bin, presets;
    ScopedVariable path{"PATH", bin.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    WindowStandIn window;
    std::vector<std::optional<std::string>> results;
};

TEST_F(HelperFileDialog, ZenityGetsTheRequestAndItsAnswerArrivesLater) {
    ScopedVariable which("LUMENOR_FILE_DIALOG", "zenity");
    helper("zenity", presets.path() + "My Pad", 0);
    RootControl root({640.0f, 317.0f});
    root.setHost(&window);
    // An empty result and no modal right after the call show that the helper runs while the editor
    // keeps working.
    openFileDialog(root, request(FileDialogRequest::Mode::Save), [this](auto path) { results.push_back(path); });
    EXPECT_TRUE(results.empty()) << "the call returns at once";
    EXPECT_FALSE(root.hasModal()) << "the editor stays usable";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (double now = 0.0; results.empty() && std::chrono::steady_clock::now() < deadline; now += 0.06) {
        root.idle(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The printed "My Pad" becomes "My Pad.qvp".
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{presets.path() + "My Pad.qvp"}))
        << "the default extension is added";
    // Save mode adds --save and --confirm-overwrite; each type becomes a "description | pattern"
    // filter, and "*.*" becomes "*".
    EXPECT_EQ(arguments(), (std::vector<std::string>{"--file-selection", "--title=Preset", "--save",
                                                     "--confirm-overwrite", "--filename=" + presets.path() + "Init",
                                                     "--file-filter=Quorvane Preset (*.qvp) | *.qvp",
                                                     "--file-filter=Any File (*.*) | *"}));
    root.setHost(nullptr);
}

TEST_F(HelperFileDialog, KdialogIsAttachedToTheEditorAndPicksFolders) {
    ScopedVariable which("LUMENOR_FILE_DIALOG", "kdialog");
    struct Case {
        FileDialogRequest::Mode mode;
        std::string printed;
        std::vector<std::string> arguments;
        std::string answer;
    };
    const std::string p = presets.path();
    const Case cases[] = {
        {FileDialogRequest::Mode::Open, p + "Init.qvp",
         {"--title", "Preset", "--attach", "0x2a00007", "--getopenfilename", p,
          "*.qvp|Quorvane Preset (*.qvp)", "*|Any File (*.*)"},
         p + "Init.qvp"},
        {FileDialogRequest::Mode::ChooseFolder, p + "Leads",
         {"--title", "Preset", "--attach", "0x2a00007", "--getexistingdirectory", p},
         p + "Leads/"},
    };
    for (const Case& c : cases) {
        // The script is rewritten for each case; results are cleared because the fixture is shared
        // across cases.
        helper("kdialog", c.printed, 0, 0.05);
        RootControl root({640.0f, 317.0f});
        root.setHost(&window);
        results.clear();
        ASSERT_TRUE(run(root, request(c.mode)));
        // A chosen folder comes back with a trailing slash: "Leads" becomes "Leads/".
        EXPECT_EQ(results[0], c.answer);
        // The filter is one argument with a line per type: the stand-in prints it as two lines.
        EXPECT_EQ(arguments(), c.arguments);
        root.setHost(nullptr);
    }
}

TEST_F(HelperFileDialog, CancelAnswersNothingAndFailureHandsOverToTheDrawnDialog) {
    ScopedVariable which("LUMENOR_FILE_DIALOG", "zenity");
    RootControl root({640.0f, 317.0f});
    root.setHost(&window);
    helper("zenity", "", 1, 0.05);
    // Exit status 1 is a cancel: the answer is nullopt and no drawn dialog appears.
    ASSERT_TRUE(run(root, request(FileDialogRequest::Mode::Open)));
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_FALSE(root.hasModal());

    // A helper that cannot show its window (no display, a broken installation) ends with another status.
    results.clear();
    helper("zenity", "", 5, 0.05);
    // Any other status gives no answer; run stops because the drawn dialog opened.
    EXPECT_FALSE(run(root, request(FileDialogRequest::Mode::Open)));
    EXPECT_TRUE(root.hasModal()) << "the drawn dialog stands in";
    root.setHost(nullptr);
}

TEST_F(HelperFileDialog, NoHelperMeansTheDrawnDialog) {
    ScopedVariable which("LUMENOR_FILE_DIALOG", "kdialog");
    // PATH holds only bin, and no script was written in this test, so there is no helper to find;
    // the drawn dialog opens during the call itself, and the empty callback is never needed.
    ScopedVariable onlyOurs("PATH", bin.path());
    RootControl root({640.0f, 317.0f});
    root.setHost(&window);
    openFileDialog(root, request(FileDialogRequest::Mode::Open), {});
    EXPECT_TRUE(root.hasModal());
    root.setHost(nullptr);
}

TEST_F(HelperFileDialog, ClosingTheEditorEndsTheHelper) {
    ScopedVariable which("LUMENOR_FILE_DIALOG", "zenity");
    helper("zenity", "/never", 0, 30.0);
    pid_t helperPid = 0;
    {
        RootControl root({640.0f, 317.0f});
        root.setHost(&window);
        openFileDialog(root, request(FileDialogRequest::Mode::Open), [this](auto path) { results.push_back(path); });
        // Polls the pid file for up to 500 × 10 ms = 5 s, until the script has written its id.
        for (int i = 0; i < 500 && helperPid == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream(bin.path() + "pid") >> helperPid;
        }
        ASSERT_GT(helperPid, 0);
        // Signal 0 only checks that the process exists.
        EXPECT_EQ(kill(helperPid, 0), 0) << "running";
        root.setHost(nullptr);
    }
    // kill still succeeds on a zombie, so failure here means the helper was both ended and waited
    // for when the root went away.
    EXPECT_NE(kill(helperPid, 0), 0) << "ended and reaped with the editor";
    EXPECT_TRUE(results.empty());
}

} // namespace
