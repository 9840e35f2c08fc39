// Desktop services that answer at once and remember what they were asked, for editor tests.
#pragma once

#include "editor/EditorServices.h"

#include <optional>
#include <string>
#include <vector>

// Every call is recorded and answered before it returns. chooseFile passes chosenPath and ask
// passes answer to their callbacks at once, so a test sets those fields before the editor command
// and reads requests, questions (stored as "title: text"), messages (text only) and opened
// afterwards. Reading and writing the clipboard share one optional string.
class FakeServices : public EditorServices {
public:
    void chooseFile(const FileRequest& request, std::function<void(const std::string&)> done) override {
        requests.push_back(request);
        done(chosenPath);
    }
    void ask(const std::string& title, const std::string& text, std::function<void(bool)> done) override {
        questions.push_back(title + ": " + text);
        done(answer);
    }
    void tell(const std::string& title, const std::string& text) override { messages.push_back(text); (void)title; }
    std::optional<std::string> readClipboard() override { return clipboard; }
    void writeClipboard(const std::string& text) override { clipboard = text; }
    void open(const std::string& document) override { opened.push_back(document); }

    std::vector<FileRequest> requests;
    std::string chosenPath;
    std::vector<std::string> questions, messages, opened;
    bool answer = true;
    std::optional<std::string> clipboard;
};

