// What the editor's commands ask of the desktop: file and folder dialogs, yes/no questions and messages,
// the clipboard, and opening a document or a web page. The editor window provides them; tests provide
// their own.
#pragma once

#include <functional>
#include <optional>
#include <string>

class EditorServices {
public:
    struct FileRequest {
        enum class Mode { Open, Save, Folder };
        Mode mode = Mode::Open;
        std::string title;
        std::string fileTypes;        // "Name (*.ext)|*.ext|..." pairs
        std::string defaultExtension; // without the dot
        std::string folder;           // where the dialog starts
        std::string fileName;         // proposed name (Save)
    };

    virtual ~EditorServices() = default;
    // `done` runs on the editor's thread with the chosen path, or an empty one when the user cancelled.
    virtual void chooseFile(const FileRequest& request, std::function<void(const std::string&)> done) = 0;
    // `done` runs with true for Yes.
    virtual void ask(const std::string& title, const std::string& text, std::function<void(bool)> done) = 0;
    virtual void tell(const std::string& title, const std::string& text) = 0;
    virtual std::optional<std::string> readClipboard() = 0;
    virtual void writeClipboard(const std::string& text) = 0;
    // A file path or a web address, in the desktop's program for it.
    virtual void open(const std::string& document) = 0;
};
