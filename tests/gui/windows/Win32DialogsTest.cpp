// The system's dialogs driven as a person would, through their windows: a message box answers with the
// button pressed while the host's window waits disabled; the common item dialog opens on its own thread with
// the request's title, starts in the request's folder, answers a typed name with the default extension,
// answers nothing when cancelled, and closes when its owner goes away.
#include "EditorWindowRig.h"

#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "tests/platform/PlatformTestFolder.h"

#include <atomic>
#include <chrono>
#include <thread>

#undef MessageBox // the class, not the function's macro

namespace {

using guitest::EditorWindowRig;
using Answer = gui::MessageBox::Answer;
using Buttons = gui::MessageBox::Buttons;

// A visible top-level window of this process with that title; null after `timeout` seconds.
HWND waitForWindow(const wchar_t* title, double timeout = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        // FindWindowW matches any top-level window by title, so a window of another process or one
        // not yet visible is passed over. Polling goes on every 20 ms until the deadline.
        HWND found = FindWindowW(nullptr, title);
        DWORD process = 0;
        if (found) GetWindowThreadProcessId(found, &process);
        if (found && process == GetCurrentProcessId() && IsWindowVisible(found)) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

void press(HWND dialog, int command) {
    // Posts a BN_CLICKED command carrying the button's handle, as a click would. Posting returns
    // at once, so the caller is never held inside the dialog's own message loop.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), LPARAM(GetDlgItem(dialog, command)));
}

class Win32Dialogs : public EditorWindowRig {};

// showNativeMessageBox blocks this thread until the box closes, so a second thread plays the
// person. It waits for the "Save" box, notes whether the host is disabled while the box is open,
// reads the shown text, and presses the case's button.
TEST_F(Win32Dialogs, MessageBoxAnswersWithTheButtonPressedWhileTheHostWaits) {
    auto window = open();
    ASSERT_TRUE(window);
    const std::uintptr_t owner = window->host().nativeWindow();
    ASSERT_NE(owner, 0u);
    struct Case {
        Buttons buttons;
        int command;
        Answer answer;
    };
    const Case cases[] = {{Buttons::Ok, IDOK, Answer::Ok},
                          {Buttons::OkCancel, IDCANCEL, Answer::Cancel},
                          {Buttons::OkCancel, IDOK, Answer::Ok},
                          {Buttons::YesNo, IDYES, Answer::Yes},
                          {Buttons::YesNo, IDNO, Answer::No}};
    for (const Case& c : cases) {
        // hostDisabled is atomic because the other thread writes it while this one waits.
        // shownText is read only after join, which orders the write before the read.
        std::atomic<bool> hostDisabled{false};
        std::wstring shownText;
        std::thread person([&] {
            HWND box = waitForWindow(L"Save");
            if (!box) return;
            hostDisabled = !IsWindowEnabled(hostWindow());
            wchar_t text[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 256);
            shownText = text;
            press(box, c.command);
        });
        const std::optional<Answer> answer =
            gui::showNativeMessageBox(owner, "Save", "Are you sure you want to overwrite  'Init'?", c.buttons);
        person.join();
        EXPECT_EQ(answer, c.answer) << c.command;
        EXPECT_TRUE(hostDisabled) << "the host's window takes no input while the box is open";
        EXPECT_TRUE(IsWindowEnabled(hostWindow())) << "and takes it again afterwards";
        EXPECT_EQ(shownText, L"Are you sure you want to overwrite  'Init'?");
    }
}

// These dialogs take owner 0, so no host window is needed. Each dialog is found by the request's
// title "Preset".
class Win32FileDialogs : public testing::Test {
protected:
    gui::FileDialogRequest request(gui::FileDialogRequest::Mode mode) {
        gui::FileDialogRequest r;
        r.mode = mode;
        r.title = "Preset";
        // Pipe-separated pairs of a description and its pattern.
        r.types = gui::parseFileTypes("Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*");
        r.defaultExtension = "qvp";
        r.folder = folder.path();
        r.fileName = "Init";
        return r;
    }
    static gui::NativeFileDialog::State answer(gui::NativeFileDialog& dialog) {
        // Polls up to 10 seconds, dispatching this thread's pending messages between polls.
        // Answers the last state, which is still Open after a timeout.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        gui::NativeFileDialog::State state;
        while ((state = dialog.poll()) == gui::NativeFileDialog::State::Open &&
               std::chrono::steady_clock::now() < deadline) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return state;
    }
    // The dialog's file name field: its first visible edit control.
    static HWND nameField(HWND dialog) {
        HWND found = nullptr;
        // The callback stops the enumeration by returning FALSE at the first visible child whose
        // class is "Edit", compared without case. A longer class name truncated to 32 characters
        // cannot equal "Edit", so the short buffer loses no match.
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM result) -> BOOL {
                wchar_t name[32] = {};
                GetClassNameW(child, name, 32);
                if (lstrcmpiW(name, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
                *reinterpret_cast<HWND*>(result) = child;
                return FALSE;
            },
            LPARAM(&found));
        return found;
    }

    PlatformTestFolder folder;
};

TEST_F(Win32FileDialogs, CancelAnswersNothing) {
    auto dialog = gui::startNativeFileDialog(request(gui::FileDialogRequest::Mode::Open), 0, "native");
    ASSERT_TRUE(dialog);
    HWND shown = waitForWindow(L"Preset");
    ASSERT_NE(shown, nullptr) << "the dialog shows with the request's title";
    // GetWindowThreadProcessId answers the thread that made the window, which must not be the
    // test's.
    EXPECT_NE(GetWindowThreadProcessId(shown, nullptr), GetCurrentThreadId()) << "on a thread of its own";
    // poll does not wait, so while the window is up it answers Open.
    EXPECT_EQ(dialog->poll(), gui::NativeFileDialog::State::Open);
    press(shown, IDCANCEL);
    EXPECT_EQ(answer(*dialog), gui::NativeFileDialog::State::Cancelled);
}

TEST_F(Win32FileDialogs, ATypedNameIsSavedWithTheDefaultExtension) {
    auto dialog = gui::startNativeFileDialog(request(gui::FileDialogRequest::Mode::Save), 0, "native");
    ASSERT_TRUE(dialog);
    HWND shown = waitForWindow(L"Preset");
    ASSERT_NE(shown, nullptr);
    HWND field = nameField(shown);
    ASSERT_NE(field, nullptr);
    wchar_t proposed[64] = {};
    GetWindowTextW(field, proposed, 64);
    // The name field starts with the request's fileName.
    EXPECT_STREQ(proposed, L"Init");
    // WM_SETTEXT replaces the field's text as typing would, without an extension.
    SendMessageW(field, WM_SETTEXT, 0, LPARAM(L"Wine Test"));
    press(shown, IDOK);
    ASSERT_EQ(answer(*dialog), gui::NativeFileDialog::State::Chosen);
    // The name has no extension, so the default "qvp" is appended in the request's folder.
    EXPECT_EQ(dialog->path(), folder.path() + "Wine Test.qvp");
}

TEST_F(Win32FileDialogs, ClosesWhenItsOwnerGoesAway) {
    auto dialog = gui::startNativeFileDialog(request(gui::FileDialogRequest::Mode::ChooseFolder), 0, "native");
    ASSERT_TRUE(dialog);
    ASSERT_NE(waitForWindow(L"Preset"), nullptr);
    // Destroying the dialog object must take its window down before reset returns; the check
    // follows at once, without waiting.
    dialog.reset();
    EXPECT_EQ(FindWindowW(nullptr, L"Preset"), nullptr);
}

} // namespace
