#include "editor/FrameworkServices.h"

#include "gui/Panels.h"
#include "gui/RootControl.h"
#include "platform/Shell.h"

void FrameworkServices::chooseFile(const FileRequest& request, std::function<void(const std::string&)> done) {
    (void)request;
    tell("Preset", "This editor cannot show a file dialog here.");
    if (done) done({});
}

void FrameworkServices::ask(const std::string& title, const std::string& text, std::function<void(bool)> done) {
    gui::MessageBox::show(root_, title, text, gui::MessageBox::Buttons::OkCancel, [done] {
        if (done) done(true);
    });
}

void FrameworkServices::tell(const std::string& title, const std::string& text) {
    gui::MessageBox::show(root_, title, text, gui::MessageBox::Buttons::Ok);
}

std::optional<std::string> FrameworkServices::readClipboard() {
    return root_.host() ? root_.host()->readClipboard() : std::nullopt;
}

void FrameworkServices::writeClipboard(const std::string& text) {
    if (root_.host()) root_.host()->writeClipboard(text);
}

void FrameworkServices::open(const std::string& document) {
    const bool address = document.rfind("http://", 0) == 0 || document.rfind("https://", 0) == 0;
    const ShellResult result = address ? openWebPage(document) : openDocument(document);
    if (!result.succeeded()) tell("Help", result.message);
}
