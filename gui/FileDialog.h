// File dialogs: opening a file, saving one, choosing a folder. The editor asks with a request (title, file
// types, default extension, where to start) and gets the chosen path later, on the window's thread, through
// a callback: the dialog never holds up the caller, the editor or the host while it is open.
//
// Which dialog shows: the desktop's own where it has one (Windows: the common item dialogs; Linux: the
// desktop portal's file chooser, else zenity or kdialog), else a dialog drawn in the editor as a modal layer.
// The environment variable LUMENOR_FILE_DIALOG chooses one: "drawn", "portal", "zenity", "kdialog" or
// "native" (the default order).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class RootControl;

struct FileType {
    std::string description;           // "Quorvane Presets (*.qvp)"
    std::vector<std::string> patterns; // "*.qvp"; "*.*" and "*" take every file

    // Whether a file name (without its folder) matches one of the patterns; case does not matter.
    bool matches(std::string_view fileName) const;
};

// The types of a filter text of pairs "description|patterns|description|patterns", patterns separated by ';'.
// A description without patterns is dropped.
std::vector<FileType> parseFileTypes(std::string_view filter);

struct FileDialogRequest {
    enum class Mode { Open, Save, ChooseFolder };

    Mode mode = Mode::Open;
    std::string title;
    std::vector<FileType> types;  // the first one is chosen at first
    std::string defaultExtension; // without the dot; added to a saved name that has none
    std::string folder;           // where the dialog starts; empty for the desktop's choice
    std::string fileName;         // the name proposed when saving
};

// The path a save dialog gives for a name typed in `folder`: the default extension is added when the name
// has no extension of its own, or (with a type chosen) none that the type takes.
std::string savePath(const FileDialogRequest& request, const std::string& folder, const std::string& name,
                     const FileType* chosenType);

// A path a desktop dialog answered, as the request wants it: a folder ends with '/', a saved file gets the
// default extension as savePath() gives it.
std::string finishedPath(const FileDialogRequest& request, std::string chosen);

// The answer: the chosen path (a folder path ends with the separator), or nothing when cancelled.
using FileDialogDone = std::function<void(std::optional<std::string>)>;

// Opens the dialog for `request` over `root`'s editor. Window thread; returns at once, `done` runs later
// on the window's thread (not when the editor closes first: the dialog closes with it).
void openFileDialog(RootControl& root, FileDialogRequest request, FileDialogDone done);

// A dialog of the desktop's own, running beside the editor. Destroying it closes it.
class NativeFileDialog {
public:
    enum class State { Open, Chosen, Cancelled, Failed };
    virtual ~NativeFileDialog() = default;
    // Window thread, regularly; never waits. Failed: the dialog could not be shown (the drawn one stands in).
    virtual State poll() = 0;
    // The chosen path once poll answered Chosen.
    virtual const std::string& path() const = 0;
};

// Defined by the platform's window realisation (gui/x11, gui/windows): starts the desktop's dialog owned by
// `owner` (a native window, 0 for none) using `which` ("native", or one named in LUMENOR_FILE_DIALOG); null
// when the desktop has none.
std::unique_ptr<NativeFileDialog> startNativeFileDialog(const FileDialogRequest& request, std::uintptr_t owner,
                                                        const std::string& which);

} // namespace gui
