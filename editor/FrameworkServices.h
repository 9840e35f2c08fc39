// The desktop services as the editor's framework gives them: the desktop's file dialogs (or one drawn in
// the editor), its message boxes (or drawn ones), the clipboard of the editor's window, and documents and web
// pages opened by the desktop's programs.
#pragma once

#include "editor/EditorServices.h"

namespace gui {
class RootControl;
}

class FrameworkServices : public EditorServices {
public:
    explicit FrameworkServices(gui::RootControl& root) : root_(root) {}

    void chooseFile(const FileRequest& request, std::function<void(const std::string&)> done) override;
    void ask(const std::string& title, const std::string& text, std::function<void(bool)> done) override;
    void tell(const std::string& title, const std::string& text) override;
    std::optional<std::string> readClipboard() override;
    void writeClipboard(const std::string& text) override;
    void open(const std::string& document) override;

private:
    gui::RootControl& root_;
};
