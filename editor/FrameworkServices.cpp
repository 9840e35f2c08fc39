/*
 * Adapts the editor's service interface to the gui framework: each call becomes a file dialog, a
 * message box, a clipboard access through the window's host, or a shell open, all tied to the root
 * control given at construction. Dialogs and questions answer asynchronously, so results reach the
 * caller only through the done callbacks, turned into plain values: an empty path for a cancelled
 * dialog and a bool for a Yes/No question.
 */
#include "editor/FrameworkServices.h"

#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "gui/RootControl.h"
#include "platform/Shell.h"

void FrameworkServices::chooseFile(const FileRequest& request, std::function<void(const std::string&)> done) {
    gui::FileDialogRequest dialog;
    // Any request mode other than Open and Save falls through to choosing a folder.
    dialog.mode = request.mode == FileRequest::Mode::Open   ? gui::FileDialogRequest::Mode::Open
                  : request.mode == FileRequest::Mode::Save ? gui::FileDialogRequest::Mode::Save
                                                            : gui::FileDialogRequest::Mode::ChooseFolder;
    dialog.title = request.title;
    dialog.types = gui::parseFileTypes(request.fileTypes);
    dialog.defaultExtension = request.defaultExtension;
    dialog.folder = request.folder;
    dialog.fileName = request.fileName;
    // A cancelled dialog yields an empty string, which callers take as nothing chosen; an empty
    // callback is simply not called.
    gui::openFileDialog(root_, std::move(dialog), [done](std::optional<std::string> path) {
        if (done) done(path.value_or(std::string()));
    });
}

void FrameworkServices::ask(const std::string& title, const std::string& text, std::function<void(bool)> done) {
    gui::showMessage(root_, title, text, gui::MessageBox::Buttons::YesNo, [done](gui::MessageBox::Answer answer) {
        // Only Yes counts as agreement; any other answer gives false.
        if (done) done(answer == gui::MessageBox::Answer::Yes);
    });
}

void FrameworkServices::tell(const std::string& title, const std::string& text) {
    // An information message needs no answer, so no callback is passed.
    gui::showMessage(root_, title, text, gui::MessageBox::Buttons::Ok, {});
}

std::optional<std::string> FrameworkServices::readClipboard() {
    // Without a host there is no clipboard: reading gives no value and writing does nothing.
    return root_.host() ? root_.host()->readClipboard() : std::nullopt;
}

void FrameworkServices::writeClipboard(const std::string& text) {
    if (root_.host()) root_.host()->writeClipboard(text);
}

void FrameworkServices::open(const std::string& document) {
    // rfind from position 0 can only match at the start, so this tests for an http or https
    // prefix; everything else is opened as a document path.
    const bool address = document.rfind("http://", 0) == 0 || document.rfind("https://", 0) == 0;
    const ShellResult result = address ? openWebPage(document) : openDocument(document);
    // A failure is shown in a message box titled Help with the shell's own message.
    if (!result.succeeded()) tell("Help", result.message);
}
