/*
 * Holds what every file dialog shares: filter text parsed into FileType lists, case-insensitive
 * wildcard matching, the rule that adds the default extension to saved names, and
 * openFileDialog(), which picks a desktop dialog or the drawn FileBrowser. A started desktop
 * dialog is polled by a root timer that owns its session. When the dialog stops, the timer is
 * removed and the callback gets the path or nothing; on failure the drawn browser takes over with
 * the same request and callback.
 */
#include "gui/FileDialog.h"

#include "gui/FileBrowser.h"
#include "gui/RootControl.h"
#include "platform/Files.h"

#include <cstdlib>

namespace gui {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// '*' takes any run of characters, '?' any one; everything else matches itself regardless of case.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // On a mismatch the last '*' takes one more name character and matching resumes after it; e.g.
    // "*.txt" on "a.b.txt" fails with the star taking "a", then succeeds once it takes "a.b".
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Trims spaces only, not tabs.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The extension of a file name without the dot; empty when it has none.
std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A name whose only dot is first, such as ".hidden", has no extension; "a." gives an empty
    // one.
    return dot == std::string_view::npos || dot == 0 ? std::string_view{} : name.substr(dot + 1);
}

} // namespace

bool FileType::matches(std::string_view fileName) const {
    for (const std::string& pattern : patterns) {
        // "*.*" takes names without a dot too, as every desktop's dialog does.
        if (pattern == "*.*" || pattern == "*" || wildcardMatch(pattern, fileName)) return true;
    }
    return false;
}

std::vector<FileType> parseFileTypes(std::string_view filter) {
    std::vector<std::string_view> fields;
    // Splits on every '|' and keeps empty fields; e.g. "A|*.a|B" gives three, and the unpaired "B"
    // is dropped by the pair loop below.
    for (std::size_t start = 0;;) {
        const std::size_t bar = filter.find('|', start);
        fields.push_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<FileType> types;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileType type;
        type.description = std::string(trimmed(fields[i]));
        std::string_view list = fields[i + 1];
        // The <= visits a last empty piece after a final ';', and min turns npos into the end;
        // e.g. " *.a ; *.b;" gives "*.a" and "*.b", with empty pieces skipped.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t semicolon = std::min(list.find(';', start), list.size());
            const std::string_view pattern = trimmed(list.substr(start, semicolon - start));
            if (!pattern.empty()) type.patterns.emplace_back(pattern);
            start = semicolon + 1;
        }
        // A type with an empty description is dropped too.
        if (!type.description.empty() && !type.patterns.empty()) types.push_back(std::move(type));
    }
    return types;
}

std::string finishedPath(const FileDialogRequest& request, std::string chosen) {
    if (chosen.empty()) return chosen;
    if (request.mode == FileDialogRequest::Mode::ChooseFolder) {
        if (chosen.back() != '/') chosen += '/';
    } else if (request.mode == FileDialogRequest::Mode::Save) {
        // The name is split from its folder again and passed with no type, so only a missing
        // extension adds the default.
        const std::string folder = folderPart(chosen);
        chosen = savePath(request, folder, chosen.substr(folder.size()), nullptr);
    }
    return chosen;
}

std::string savePath(const FileDialogRequest& request, const std::string& folder, const std::string& name,
                     const FileType* chosenType) {
    std::string path = folder + name;
    if (request.defaultExtension.empty()) return path;
    // A type that takes a name without a dot takes every name ("*.*").
    const bool specificType = chosenType && !chosenType->matches("x");
    // E.g. with default "txt", the type "*.txt" and name "a.md", the type rejects the name and the
    // path ends "a.md.txt"; with no type chosen, "a.md" stays.
    if (extensionOf(name).empty() || (specificType && !chosenType->matches(name)))
        path += "." + request.defaultExtension;
    return path;
}

void openFileDialog(RootControl& root, FileDialogRequest request, FileDialogDone done) {
    const char* chosen = std::getenv("LUMENOR_FILE_DIALOG");
    // An unset or empty variable means "native"; "drawn", or a root without a host, skips straight
    // to the drawn browser.
    const std::string which = chosen && *chosen ? chosen : "native";
    ViewHost* host = root.host();
    if (which != "drawn" && host) {
        if (std::unique_ptr<NativeFileDialog> dialog = startNativeFileDialog(request, host->nativeWindow(), which)) {
            struct Session {
                std::unique_ptr<NativeFileDialog> dialog;
                FileDialogRequest request;
                FileDialogDone done;
                RootControl::TimerId timer = 0;
                bool over = false;
            };
            auto session = std::make_shared<Session>();
            session->dialog = std::move(dialog);
            session->request = std::move(request);
            session->done = std::move(done);
            // The timer owns the session: closing the editor closes the dialog.
            session->timer = root.addTimer(0.05, [&root, session] {
                // over stops further polling between the answer and the posted removal of the
                // timer.
                if (session->over) return;
                const NativeFileDialog::State state = session->dialog->poll();
                if (state == NativeFileDialog::State::Open) return;
                session->over = true;
                // The timer is removed through a post rather than from inside its own callback.
                root.post([&root, id = session->timer] { root.removeTimer(id); });
                // On failure the request and callback move to the drawn browser, so this session
                // no longer calls done.
                if (state == NativeFileDialog::State::Failed)
                    FileBrowser::open(root, std::move(session->request), std::move(session->done));
                else if (session->done)
                    session->done(state == NativeFileDialog::State::Chosen
                                      ? std::optional<std::string>(session->dialog->path())
                                      : std::nullopt);
            });
            return;
        }
    }
    // Reached when the drawn dialog is asked for, there is no host, or no desktop dialog could be
    // started.
    FileBrowser::open(root, std::move(request), std::move(done));
}

} // namespace gui
