// The desktop services as the editor's own framework gives them: questions and messages as modal boxes
// drawn over the editor, the clipboard of the window the editor lives in.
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
