// Hands a document or a web address to the program the user chose for it (Linux: xdg-open; Windows: the
// shell's file associations). Any thread; neither call waits for that program to start or to finish.
#pragma once

#include <string>
#include <string_view>

struct ShellResult {
    // Empty when the request reached the system; else a sentence the editor can show as it is.
    std::string message;

    bool succeeded() const { return message.empty(); }
};

// `path` must name an existing file.
ShellResult openDocument(const std::string& path);

// `url` is passed on as it is (http, https or file addresses).
ShellResult openWebPage(const std::string& url);

// The system's part of both: starts the user's program for `target` without a command interpreter in
// between, so no character of `target` has a meaning of its own. `what` names the target in messages.
// Defined by the platform realisation.
ShellResult openWithSystem(const std::string& target, std::string_view what);
