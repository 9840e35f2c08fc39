// The file dialog drawn in the editor, for desktops without one of their own (and for tests): a modal layer
// with the folder's name and a button to its parent, the list of subfolders and of the files the chosen type
// takes, a name field when saving, the type and OK / Cancel.
//
// Keys: Up, Down, Home and End move in the list; Enter opens the highlighted folder or chooses (the typed
// name when saving, the highlighted file when opening, the open folder when choosing a folder and none is
// highlighted); Backspace goes to the parent folder (when saving, once the name field is empty); Escape
// cancels. Typing a letter jumps to the next entry that starts with it, or, when saving, types the name.
#pragma once

#include "gui/Control.h"
#include "gui/FileDialog.h"

#include <optional>
#include <string>
#include <vector>

namespace gui {

class FileBrowser : public Control {
public:
    struct Entry {
        std::string name;
        bool folder = false;
    };

    // Opens over `root` and takes the keyboard; `done` runs on the window's thread once it closed.
    static FileBrowser& open(RootControl& root, FileDialogRequest request, FileDialogDone done);

    const FileDialogRequest& request() const { return request_; }
    // The open folder (ending with the separator) and what it shows: folders first, then matching files.
    const std::string& folder() const { return folder_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int highlighted() const { return highlighted_; }
    const std::string& name() const { return name_; }
    int typeIndex() const { return typeIndex_; }

    void showFolder(const std::string& folder);
    void chooseType(int index);
    void highlight(int index);

    // Places in the layer's coordinates (the layer covers the root), for the mouse and for tests.
    Rect box() const;
    Rect rowRect(int index) const;
    Rect parentButton() const;
    Rect typeButton() const;
    Rect okButton() const;
    Rect cancelButton() const;
    Rect nameField() const;

    bool hitTest(Point) const override { return true; }
    void layout() override;
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    void onMouseMove(const MouseEvent& event) override;
    void onMouseLeave() override;
    bool onWheel(const WheelEvent& event) override;
    bool onKey(const KeyEvent& event) override;

private:
    FileBrowser(FileDialogRequest request, FileDialogDone done);
    Rect listArea() const;
    int visibleRows() const;
    void scrollToShow(int index);
    void scrollBy(float delta);
    float maximumScroll() const;
    void goToParent();
    // Enter or a double click on an entry, or OK.
    void activate(int index);
    void accept();
    void finish(std::optional<std::string> result);
    void editName(const KeyEvent& event);
    void paintList(Canvas& canvas);
    void paintBottom(Canvas& canvas);

    FileDialogRequest request_;
    FileDialogDone done_;
    std::string folder_;
    std::vector<Entry> entries_;
    int highlighted_ = -1;
    int hoverRow_ = -1;
    float scroll_ = 0.0f;
    int typeIndex_ = 0;
    std::string name_;
    std::size_t caret_ = 0;
    bool finished_ = false;
};

} // namespace gui
