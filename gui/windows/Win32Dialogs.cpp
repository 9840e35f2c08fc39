// The desktop's dialogs on Windows. File dialogs are the common item dialogs (IFileOpenDialog,
// IFileSaveDialog, the folder picker through FOS_PICKFOLDERS), each run on a thread of its own with the
// editor's top-level window as owner: the host's thread keeps running while the user browses, and the editor
// polls for the answer. Message boxes are the system's own, on the editor's thread as the owner expects.
#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "gui/windows/Win32Dialogs.h"
#include "platform/windows/WindowsText.h"

#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <thread>
#include <vector>

#undef MessageBox // the class, not the function's macro

namespace gui {

namespace {

// Holds one COM reference and releases it when the holder goes out of scope. out() hands over the
// raw slot for a creating call without releasing what is already there, so each holder is filled
// once.
template <class T> struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Runs one common item dialog on a thread of its own. state_ stays Open until that thread stores
// Chosen, Cancelled or Failed. path_ is written before that store, so it may be read once poll has
// reported Chosen.
class Win32FileDialog final : public NativeFileDialog {
public:
    Win32FileDialog(const FileDialogRequest& request, std::uintptr_t owner) {
        // The editor's window is a child, so the dialog is owned by its top-level ancestor. A zero
        // owner gives an unowned dialog.
        HWND ownerWindow = owner ? GetAncestor(reinterpret_cast<HWND>(owner), GA_ROOT) : nullptr;
        // The request is copied into the thread, so the caller's request may go away. `this` is
        // captured, so the object must outlive the thread; the destructor's join guarantees that.
        thread_ = std::thread([this, request, ownerWindow] { run(request, ownerWindow); });
    }

    // Until show returns, the destructor asks the dialog thread's windows to cancel every 20 ms.
    // threadId_ is still 0 if run has not begun yet; the loop then only waits.
    ~Win32FileDialog() override {
        // Closing the dialog from here: its windows belong to its thread, which ends once Show returns.
        while (state_.load() == int(State::Open)) {
            if (const DWORD id = threadId_.load()) win32::cancelThreadDialogs(id);
            Sleep(20);
        }
        thread_.join();
    }

    State poll() override { return State(state_.load()); }
    const std::string& path() const override { return path_; }

private:
    // Initialises COM as a single-threaded apartment for this thread only. It is uninitialised
    // only when initialisation succeeded, which includes S_FALSE. state_ is stored last so that
    // path_ is complete before poll can see a result.
    void run(FileDialogRequest request, HWND owner) {
        threadId_ = GetCurrentThreadId();
        const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        const State state = show(request, owner);
        if (SUCCEEDED(initialised)) CoUninitialize();
        state_ = int(state);
    }

    // Any COM failure before Show ends in Failed. The dialog's own default options are kept, and
    // the mode's options are added to them.
    State show(const FileDialogRequest& request, HWND owner) {
        const bool save = request.mode == FileDialogRequest::Mode::Save;
        ComPtr<IFileDialog> dialog;
        if (FAILED(CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                    CLSCTX_INPROC_SERVER, IID_IFileDialog, reinterpret_cast<void**>(dialog.out()))))
            return State::Failed;
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        // FOS_FORCEFILESYSTEM limits results to file system items, so SIGDN_FILESYSPATH below has
        // a path to give. FOS_NOCHANGEDIR leaves the process's current directory alone.
        options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
        if (request.mode == FileDialogRequest::Mode::ChooseFolder) options |= FOS_PICKFOLDERS | FOS_PATHMUSTEXIST;
        if (request.mode == FileDialogRequest::Mode::Open) options |= FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
        if (save) options |= FOS_OVERWRITEPROMPT;
        dialog->SetOptions(options);
        dialog->SetTitle(toWide(request.title).c_str());

        // Owns the wide strings that the filter specs point into. They must stay alive until Show
        // has returned, which they do because they live in this frame.
        std::vector<std::wstring> texts;
        texts.reserve(request.types.size() * 2);
        std::vector<COMDLG_FILTERSPEC> specs;
        if (request.mode != FileDialogRequest::Mode::ChooseFolder) {
            for (const FileType& type : request.types) {
                std::string patterns;
                for (const std::string& pattern : type.patterns)
                    patterns += (patterns.empty() ? "" : ";") + pattern;
                texts.push_back(toWide(type.description));
                texts.push_back(toWide(patterns));
            }
            // The specs are built only after every string has been pushed, so their pointers are
            // taken from the final storage. Entry i uses texts 2i (description) and 2i+1
            // (patterns).
            for (std::size_t i = 0; i < request.types.size(); ++i)
                specs.push_back({texts[2 * i].c_str(), texts[2 * i + 1].c_str()});
            if (!specs.empty()) {
                dialog->SetFileTypes(UINT(specs.size()), specs.data());
                // The type index counts from 1, so 1 selects the first type.
                dialog->SetFileTypeIndex(1);
            }
            if (!request.defaultExtension.empty()) dialog->SetDefaultExtension(toWide(request.defaultExtension).c_str());
        }
        // A folder that does not parse into a shell item is ignored, and the dialog opens wherever
        // it would by default.
        if (!request.folder.empty()) {
            ComPtr<IShellItem> folder;
            if (SUCCEEDED(SHCreateItemFromParsingName(toWide(request.folder).c_str(), nullptr, IID_IShellItem,
                                                      reinterpret_cast<void**>(folder.out()))))
                dialog->SetFolder(folder.p);
        }
        if (save && !request.fileName.empty()) dialog->SetFileName(toWide(request.fileName).c_str());

        const HRESULT shown = dialog->Show(owner);
        // Cancel is told apart from other failures by the HRESULT form of ERROR_CANCELLED.
        if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return State::Cancelled;
        if (FAILED(shown)) return State::Failed;
        ComPtr<IShellItem> result;
        if (FAILED(dialog->GetResult(result.out()))) return State::Failed;
        PWSTR chosen = nullptr;
        // The name comes from the COM task allocator; it is freed with CoTaskMemFree once it has
        // been converted.
        if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &chosen)) || !chosen) return State::Failed;
        path_ = toUtf8(std::wstring_view(chosen));
        CoTaskMemFree(chosen);
        if (request.mode == FileDialogRequest::Mode::ChooseFolder && !path_.empty() && path_.back() != '\\')
            path_ += '\\';
        return State::Chosen;
    }

    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    std::atomic<int> state_{int(State::Open)};
    std::string path_; // written by the dialog's thread before state_ leaves Open
};

} // namespace

namespace win32 {

// Posts a click of the Cancel button to each visible top-level window of the thread. Posting means
// the caller never waits for the dialog's thread.
void cancelThreadDialogs(DWORD threadId) {
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM) -> BOOL {
            if (IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        },
        0);
}

} // namespace win32

std::unique_ptr<NativeFileDialog> startNativeFileDialog(const FileDialogRequest& request, std::uintptr_t owner,
                                                        const std::string& which) {
    // Only the "native" choice gets a system dialog; any other value of `which` yields null.
    if (which != "native") return nullptr;
    return std::make_unique<Win32FileDialog>(request, owner);
}

// Disables this thread's visible, enabled top-level windows other than the owner's root while the
// box is up. Afterwards it re-enables exactly those windows, so a window that was already disabled
// stays disabled.
std::optional<MessageBox::Answer> showNativeMessageBox(std::uintptr_t owner, const std::string& title,
                                                       const std::string& text, MessageBox::Buttons buttons) {
    HWND ownerWindow = reinterpret_cast<HWND>(owner);
    // The box is modal to the editor's window only; the host's other windows of this thread must not take
    // input meanwhile either.
    std::vector<HWND> disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window) && IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    const HWND root = ownerWindow ? GetAncestor(ownerWindow, GA_ROOT) : nullptr;
    // The owner's root stays enabled; a null root matches no enumerated window, so nothing is
    // removed.
    std::erase(disabled, root);
    for (HWND window : disabled)
        EnableWindow(window, FALSE);
    const UINT type = buttons == MessageBox::Buttons::OkCancel ? MB_OKCANCEL
                      : buttons == MessageBox::Buttons::YesNo  ? MB_YESNO
                                                               : MB_OK;
    const int chosen = MessageBoxW(ownerWindow, toWide(text).c_str(), toWide(title).c_str(), type);
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    switch (chosen) {
    case IDOK:
        return MessageBox::Answer::Ok;
    case IDCANCEL:
        // A box with only OK still reports IDCANCEL when it is closed by Escape or its close
        // button. That is mapped to Ok, the only answer such a box offers.
        return buttons == MessageBox::Buttons::Ok ? MessageBox::Answer::Ok : MessageBox::Answer::Cancel;
    case IDYES:
        return MessageBox::Answer::Yes;
    case IDNO:
        return MessageBox::Answer::No;
    default:
        return std::nullopt; // the box could not be shown: the drawn one stands in
    }
}

} // namespace gui
