// The desktop's dialogs on Linux. File dialogs: the desktop portal's file chooser when a portal answers on
// the session bus (it is the desktop's own dialog, also inside sandboxes), else zenity (GTK desktops) or
// kdialog (KDE) run as programs of their own, else none: the editor draws its own. Message boxes are drawn in
// the editor everywhere on Linux: a helper program's box would not be modal to the host's window.
#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "gui/x11/X11Portal.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <cstdio>

namespace gui {

namespace {

// A helper program's dialog: it prints the chosen path and ends with 0, or ends with 1 when cancelled.
class HelperFileDialog final : public NativeFileDialog {
public:
    HelperFileDialog(std::unique_ptr<ChildProcess> process, const FileDialogRequest& request)
        : process_(std::move(process)), request_(request) {}

    State poll() override {
        if (state_ != State::Open || !process_->poll()) return state_;
        std::string chosen = process_->output();
        while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r'))
            chosen.pop_back();
        // A lost exit status (the host reaped our helper) still leaves the printed path to go by.
        const int code = process_->exitCode();
        if ((code == 0 || code == -1) && !chosen.empty() && chosen.front() == '/') {
            path_ = finishedPath(request_, std::move(chosen));
            state_ = State::Chosen;
        } else {
            state_ = code == 1 || code == -1 ? State::Cancelled : State::Failed;
        }
        return state_;
    }
    const std::string& path() const override { return path_; }

private:
    std::unique_ptr<ChildProcess> process_;
    FileDialogRequest request_;
    State state_ = State::Open;
    std::string path_;
};

std::string startPath(const FileDialogRequest& request) {
    std::string path = request.folder;
    if (!path.empty() && path.back() != '/') path += '/';
    if (request.mode == FileDialogRequest::Mode::Save) path += request.fileName;
    return path;
}

std::string joined(const std::vector<std::string>& patterns, const char* between) {
    std::string text;
    for (const std::string& pattern : patterns)
        text += (text.empty() ? "" : between) + (pattern == "*.*" ? std::string("*") : pattern);
    return text;
}

std::vector<std::string> zenityArguments(const FileDialogRequest& request) {
    std::vector<std::string> arguments{"zenity", "--file-selection", "--title=" + request.title};
    if (request.mode == FileDialogRequest::Mode::Save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    } else if (request.mode == FileDialogRequest::Mode::ChooseFolder) {
        arguments.push_back("--directory");
    }
    if (const std::string start = startPath(request); !start.empty()) arguments.push_back("--filename=" + start);
    if (request.mode != FileDialogRequest::Mode::ChooseFolder)
        for (const FileType& type : request.types)
            arguments.push_back("--file-filter=" + type.description + " | " + joined(type.patterns, " "));
    return arguments;
}

std::vector<std::string> kdialogArguments(const FileDialogRequest& request, std::uintptr_t owner) {
    std::vector<std::string> arguments{"kdialog", "--title", request.title};
    if (owner != 0) {
        char window[32];
        std::snprintf(window, sizeof window, "0x%lx", static_cast<unsigned long>(owner));
        arguments.push_back("--attach");
        arguments.push_back(window);
    }
    std::string start = startPath(request);
    if (start.empty()) start = ".";
    switch (request.mode) {
    case FileDialogRequest::Mode::Open:
        arguments.push_back("--getopenfilename");
        break;
    case FileDialogRequest::Mode::Save:
        arguments.push_back("--getsavefilename");
        break;
    case FileDialogRequest::Mode::ChooseFolder:
        arguments.push_back("--getexistingdirectory");
        break;
    }
    arguments.push_back(start);
    if (request.mode != FileDialogRequest::Mode::ChooseFolder && !request.types.empty()) {
        std::string filter;
        for (const FileType& type : request.types)
            filter += (filter.empty() ? "" : "\n") + joined(type.patterns, " ") + "|" + type.description;
        arguments.push_back(filter);
    }
    return arguments;
}

std::unique_ptr<NativeFileDialog> startHelper(const std::vector<std::string>& arguments,
                                              const FileDialogRequest& request) {
    std::unique_ptr<ChildProcess> process = ChildProcess::start(arguments);
    if (!process) return nullptr;
    return std::make_unique<HelperFileDialog>(std::move(process), request);
}

} // namespace

std::unique_ptr<NativeFileDialog> startNativeFileDialog(const FileDialogRequest& request, std::uintptr_t owner,
                                                        const std::string& which) {
    const bool any = which == "native";
    if (any || which == "portal")
        if (auto dialog = x11::startPortalFileDialog(request, owner)) return dialog;
    if (any || which == "zenity")
        if (auto dialog = startHelper(zenityArguments(request), request)) return dialog;
    if (any || which == "kdialog")
        if (auto dialog = startHelper(kdialogArguments(request, owner), request)) return dialog;
    return nullptr;
}

std::optional<MessageBox::Answer> showNativeMessageBox(std::uintptr_t, const std::string&, const std::string&,
                                                       MessageBox::Buttons) {
    return std::nullopt;
}

} // namespace gui
