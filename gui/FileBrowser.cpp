/*
 * Implements the drawn file dialog as a modal layer over the root. open() pushes it and takes
 * focus, the constructor picks a starting folder, and showFolder() fills entries_ with sorted
 * subfolders and then the files the chosen type matches. Every rectangle is recomputed from box()
 * on each hit test and paint, so layout always follows the current bounds and mode. Mouse and key
 * handlers move highlighted_, scroll_ and the name and caret, and lead to activate() and accept(),
 * which end in finish(). finish() acts at most once: it removes the layer and posts the callback
 * with the result through the root.
 */
#include "gui/FileBrowser.h"

#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/RootControl.h"
#include "gui/TextLayout.h"
#include "gui/Theme.h"
#include "platform/FileEnumerator.h"
#include "platform/Files.h"
#include "platform/StandardFolders.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Layout sizes in layer pixels; kRowHeight also drives scrolling and the row hit tests, so every
// row has the same height.
constexpr float kMargin = 16.0f;
constexpr float kRowHeight = 20.0f;
constexpr float kControlHeight = 24.0f;
constexpr float kButtonWidth = 84.0f;
constexpr float kGap = 8.0f;

TextStyle style(float size, Color color, Font::Face face = Font::Face::Regular) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.face = face;
    return s;
}

// Folds only ASCII A to Z; other bytes, including those of UTF-8 sequences, stay as they are, so
// sorting and letter jumps ignore case only for ASCII.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Adds the platform separator unless one is already last; an empty path stays empty, which callers
// treat as no folder.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && !isPathSeparator(folder.back())) folder += kPathSeparator;
    return folder;
}

// The folder above; empty at the top of the tree.
std::string parentOf(const std::string& folder) {
    // Trailing separators go first so folderPart is given the path ending in the last name, e.g.
    // "/x/y" for "/x/y/". A path of separators alone strips to empty and gives empty, which ends
    // the walks up the tree.
    std::string path = folder;
    while (!path.empty() && isPathSeparator(path.back()))
        path.pop_back();
    return path.empty() ? std::string{} : folderPart(path);
}

// The names along a folder path, for the location line: its last two, or the root's own name.
std::string locationText(const std::string& folder) {
    // Splits on separators and skips empty names, e.g. "/x/y/z/" gives x, y, z and shows y and z
    // joined by the separator string; "/" gives no names and shows the separator alone.
    std::vector<std::string> names;
    std::string current;
    for (char c : folder) {
        if (isPathSeparator(c)) {
            if (!current.empty()) names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) names.push_back(current);
    if (names.empty()) return std::string(1, kPathSeparator);
    if (names.size() == 1) return names.back();
    return names[names.size() - 2] + "  \xE2\x80\xBA  " + names.back();
}

void drawFolderIcon(Canvas& canvas, Point at, Color color) {
    canvas.fillRoundedRect({at.x, at.y, 6.0f, 4.0f}, 1.0f, color);
    canvas.fillRoundedRect({at.x, at.y + 2.0f, 14.0f, 10.0f}, 1.5f, color);
}

void drawFileIcon(Canvas& canvas, Point at, Color color) {
    StrokeStyle line;
    canvas.strokeRoundedRect({at.x + 1.5f, at.y - 0.5f, 10.0f, 13.0f}, 1.5f, line, color);
    canvas.drawLine({at.x + 4.0f, at.y + 4.0f}, {at.x + 9.0f, at.y + 4.0f}, 1.0f, color);
    canvas.drawLine({at.x + 4.0f, at.y + 7.0f}, {at.x + 9.0f, at.y + 7.0f}, 1.0f, color);
}

void drawButton(Canvas& canvas, const Rect& r, const std::string& text, bool primary, bool enabled) {
    // Only the primary button dims when disabled; the enabled flag does not change a secondary
    // button.
    canvas.fillRoundedRect(r, 4.0f, primary ? theme::text.withAlpha(enabled ? 255 : 90) : theme::raised);
    TextStyle s = style(theme::valueSize, primary ? theme::background : theme::text, Font::Face::SemiBold);
    canvas.drawText(text, r, s, HAlign::Center);
}

} // namespace

// The layer covers the whole root, so box() centres the panel in it; the reference returned is to
// the instance the root now holds.
FileBrowser& FileBrowser::open(RootControl& root, FileDialogRequest request, FileDialogDone done) {
    auto browser = std::unique_ptr<FileBrowser>(new FileBrowser(std::move(request), std::move(done)));
    browser->setBounds(root.localBounds());
    FileBrowser& shown = static_cast<FileBrowser&>(root.pushModal(std::move(browser)));
    shown.takeFocus();
    return shown;
}

FileBrowser::FileBrowser(FileDialogRequest request, FileDialogDone done)
    : request_(std::move(request)), done_(std::move(done)) {
    // In Save mode the proposed name fills the field with the caret after it; caret_ counts bytes,
    // not characters.
    if (request_.mode == FileDialogRequest::Mode::Save) {
        name_ = request_.fileName;
        caret_ = name_.size();
    }
    // Where the request points, or the nearest folder above it that exists, or the documents.
    std::string start = withSeparator(request_.folder);
    // Walks up until an existing folder is found; an empty request, or one with nothing existing
    // above it, ends empty and falls back to the documents folder.
    while (!start.empty() && !folderExists(start))
        start = parentOf(start);
    showFolder(start.empty() ? documentsFolder() : start);
}

void FileBrowser::showFolder(const std::string& folder) {
    folder_ = withSeparator(folder);
    entries_.clear();
    const bool hideFiles = request_.mode == FileDialogRequest::Mode::ChooseFolder;
    // With no types, typeIndex_ 0 is out of range, the pointer is null and every file not starting
    // with '.' is listed.
    const FileType* type =
        typeIndex_ < int(request_.types.size()) ? &request_.types[std::size_t(typeIndex_)] : nullptr;
    std::vector<Entry> folders, files;
    // A null enumerator simply adds nothing. Names starting with '.' are skipped, which also
    // covers "." and "..".
    for (auto e = createFileEnumerator(folder_ + "*", FileEnumerator::Kind::Folders); e && e->next();)
        if (e->name() != "." && e->name() != ".." && e->name().front() != '.') folders.push_back({e->name(), true});
    if (!hideFiles)
        for (auto e = createFileEnumerator(folder_ + "*", FileEnumerator::Kind::Files); e && e->next();)
            if (e->name().front() != '.' && (!type || type->matches(e->name()))) files.push_back({e->name(), false});
    // Case-insensitive order with the exact bytes as tie-break, so "Readme" sorts before "readme"
    // because 'R' is below 'r'.
    const auto byName = [](const Entry& a, const Entry& b) {
        const std::string la = lowered(a.name), lb = lowered(b.name);
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Folders come before files; activate(), goToParent() and the row hit tests index into this
    // combined order.
    entries_ = std::move(folders);
    entries_.insert(entries_.end(), files.begin(), files.end());
    // Old indices and offsets belong to the previous listing, so highlight, hover and scroll start
    // over.
    highlighted_ = -1;
    hoverRow_ = -1;
    scroll_ = 0.0f;
    invalidate();
}

void FileBrowser::chooseType(int index) {
    // Out-of-range indices are ignored; a valid one lists the same folder again under the new
    // filter, which also clears the highlight.
    if (index < 0 || index >= int(request_.types.size())) return;
    typeIndex_ = index;
    showFolder(folder_);
}

void FileBrowser::highlight(int index) {
    if (entries_.empty()) return;
    // Clamps into the list, e.g. -1 becomes 0 and count becomes count - 1.
    highlighted_ = std::clamp(index, 0, int(entries_.size()) - 1);
    const Entry& entry = entries_[std::size_t(highlighted_)];
    // Highlighting a file while saving copies its name into the field; highlighting a folder
    // leaves the typed name alone.
    if (request_.mode == FileDialogRequest::Mode::Save && !entry.folder) {
        name_ = entry.name;
        caret_ = name_.size();
    }
    scrollToShow(highlighted_);
    invalidate();
}

Rect FileBrowser::box() const {
    // The panel is at most 560 by 400 and keeps 12 pixels a side in small windows; e.g. bounds 800
    // by 600 give a 560 by 400 box at (120, 100).
    const float width = std::min(560.0f, bounds().width - 24.0f);
    const float height = std::min(400.0f, bounds().height - 24.0f);
    return {std::round((bounds().width - width) * 0.5f), std::round((bounds().height - height) * 0.5f), width, height};
}

Rect FileBrowser::parentButton() const {
    const Rect b = box();
    // Sits 40 pixels below the box top, under the title; the list starts one gap below it.
    return {b.x + kMargin, b.y + 40.0f, kControlHeight, kControlHeight};
}

Rect FileBrowser::okButton() const {
    const Rect b = box();
    // Anchored to the box's bottom-right corner; Cancel, the type button and the name field are
    // placed from it.
    return {b.right() - kMargin - kButtonWidth, b.bottom() - kMargin - kControlHeight, kButtonWidth, kControlHeight};
}

Rect FileBrowser::cancelButton() const {
    return okButton().translated(-kButtonWidth - kGap, 0.0f);
}

Rect FileBrowser::typeButton() const {
    // Empty in ChooseFolder mode or with no types, so paintBottom skips it; otherwise it runs from
    // the left margin to two gaps left of Cancel, never with negative width.
    if (request_.mode == FileDialogRequest::Mode::ChooseFolder || request_.types.empty()) return {};
    const Rect b = box();
    const Rect cancel = cancelButton();
    return {b.x + kMargin, cancel.y, std::max(0.0f, cancel.x - kGap * 2 - b.x - kMargin), kControlHeight};
}

Rect FileBrowser::nameField() const {
    if (request_.mode != FileDialogRequest::Mode::Save) return {};
    const Rect b = box();
    // The 44-pixel column on the left holds the "Name" caption drawn in paintBottom.
    const float labelWidth = 44.0f;
    return {b.x + kMargin + labelWidth, okButton().y - kGap - kControlHeight, b.width - 2 * kMargin - labelWidth,
            kControlHeight};
}

Rect FileBrowser::listArea() const {
    const Rect b = box();
    const float top = parentButton().bottom() + kGap;
    // The list fills the space between the parent button and the name field (Save) or the buttons
    // (otherwise), one gap from each, and its height never goes negative.
    const float bottom =
        (request_.mode == FileDialogRequest::Mode::Save ? nameField().y : okButton().y) - kGap;
    return {b.x + kMargin, top, b.width - 2 * kMargin, std::max(0.0f, bottom - top)};
}

int FileBrowser::visibleRows() const {
    // Whole rows inside the 2-pixel padding at each edge, at least one; e.g. a 184-pixel list
    // holds floor(180 / 20) = 9.
    return std::max(1, int(std::floor((listArea().height - 4.0f) / kRowHeight)));
}

Rect FileBrowser::rowRect(int index) const {
    const Rect list = listArea();
    // Row i sits i rows below the padded top, moved up by scroll_, so rows scrolled away lie
    // outside the list and are clipped when painted.
    return {list.x + 2.0f, list.y + 2.0f + float(index) * kRowHeight - scroll_, list.width - 4.0f, kRowHeight};
}

float FileBrowser::maximumScroll() const {
    // Total row height less the visible height; e.g. 30 entries in a 184-pixel list give 600 - 180
    // = 420, and a list that fits gives 0.
    return std::max(0.0f, float(entries_.size()) * kRowHeight - (listArea().height - 4.0f));
}

void FileBrowser::scrollBy(float delta) {
    // An unchanged offset returns early without repainting; hover is cleared because a different
    // row now lies under the mouse.
    const float next = std::clamp(scroll_ + delta, 0.0f, maximumScroll());
    if (next == scroll_) return;
    scroll_ = next;
    hoverRow_ = -1;
    invalidate();
}

void FileBrowser::scrollToShow(int index) {
    const Rect list = listArea();
    const Rect row = rowRect(index);
    // Scrolls by the least amount that brings the row inside the padded list: up by how far its
    // top sticks out, or down by how far its bottom does.
    if (row.y < list.y + 2.0f)
        scrollBy(row.y - list.y - 2.0f);
    else if (row.bottom() > list.bottom() - 2.0f)
        scrollBy(row.bottom() - list.bottom() + 2.0f);
}

void FileBrowser::layout() {
    // A resize can shrink the maximum, so the offset is clamped again.
    scroll_ = std::clamp(scroll_, 0.0f, maximumScroll());
    invalidate();
}

void FileBrowser::paint(Canvas& canvas) {
    // Translucent black dims everything under the modal layer.
    canvas.fillRect(localBounds(), Color{0, 0, 0, 140});
    const Rect b = box();
    canvas.fillRoundedRect(b, 6.0f, theme::panel);
    StrokeStyle outline;
    canvas.strokeRoundedRect(b.inset(0.5f), 6.0f, outline, theme::hairline);
    canvas.drawText(request_.title, {b.x + kMargin, b.y + 12.0f, b.width - 2 * kMargin, 20.0f},
                    style(theme::headerSize, theme::text, Font::Face::SemiBold), HAlign::Left);

    // The location: a button to the parent folder and where we are.
    const Rect up = parentButton();
    // The arrow is greyed at the top of the tree, where goToParent() does nothing.
    const bool hasParent = !parentOf(folder_).empty();
    canvas.fillRoundedRect(up, 4.0f, theme::raised);
    const Color arrow = hasParent ? theme::text : theme::track;
    const Point c = up.center();
    canvas.drawLine({c.x, c.y + 5.0f}, {c.x, c.y - 5.0f}, 1.5f, arrow, LineCap::Round);
    canvas.drawLine({c.x - 4.0f, c.y - 1.0f}, {c.x, c.y - 5.0f}, 1.5f, arrow, LineCap::Round);
    canvas.drawLine({c.x + 4.0f, c.y - 1.0f}, {c.x, c.y - 5.0f}, 1.5f, arrow, LineCap::Round);
    canvas.drawText(locationText(folder_), {up.right() + kGap + 2.0f, up.y, b.right() - kMargin - up.right() - kGap, up.height},
                    style(theme::valueSize, theme::secondaryText), HAlign::Left);

    paintList(canvas);
    paintBottom(canvas);
}

void FileBrowser::paintList(Canvas& canvas) {
    const Rect list = listArea();
    canvas.fillRoundedRect(list, 4.0f, theme::background);
    // Clipping keeps partly scrolled rows inside the list's border.
    canvas.save();
    canvas.clipRect(list.inset(1.0f));
    const TextStyle rowText = style(theme::valueSize, theme::text);
    if (entries_.empty()) {
        const char* empty = request_.mode == FileDialogRequest::Mode::ChooseFolder ? "No folders" : "No matching files";
        canvas.drawText(empty, list, style(theme::valueSize, theme::secondaryText), HAlign::Center);
    }
    // Starts at the first row that reaches into view; e.g. scroll_ 45 starts at row 2, whose top
    // lies 3 pixels above the list and is clipped.
    const int first = std::max(0, int(scroll_ / kRowHeight));
    for (int i = first; i < int(entries_.size()); ++i) {
        const Rect row = rowRect(i);
        if (row.y > list.bottom()) break;
        // The highlight takes precedence over hover on the same row.
        if (i == highlighted_)
            canvas.fillRoundedRect(row, 3.0f, theme::filterColors[1].withAlpha(70));
        else if (i == hoverRow_)
            canvas.fillRoundedRect(row, 3.0f, theme::raised);
        const Entry& entry = entries_[std::size_t(i)];
        const Point icon{row.x + 8.0f, row.y + 4.0f};
        if (entry.folder)
            drawFolderIcon(canvas, icon, theme::secondaryText);
        else
            drawFileIcon(canvas, icon, theme::secondaryText);
        canvas.drawText(entry.name, {row.x + 30.0f, row.y, row.width - 38.0f, row.height}, rowText, HAlign::Left);
    }
    canvas.restore();
    if (maximumScroll() > 0.0f) {
        const float visible = list.height - 4.0f;
        const float extent = float(entries_.size()) * kRowHeight;
        // The thumb's share of the track is the visible share of all rows, at least 20 pixels;
        // e.g. 180 visible of 600 gives 54.
        const float length = std::max(20.0f, visible * visible / extent);
        // Proportional to scroll_, so at the maximum scroll the thumb reaches the end of the
        // track; maximumScroll() is known to be above zero here.
        const float position = (visible - length) * scroll_ / maximumScroll();
        canvas.fillRoundedRect({list.right() - 5.0f, list.y + 2.0f + position, 3.0f, length}, 1.5f,
                               theme::secondaryText.withAlpha(110));
    }
    StrokeStyle outline;
    canvas.strokeRoundedRect(list.inset(0.5f), 4.0f, outline, theme::hairline);
}

void FileBrowser::paintBottom(Canvas& canvas) {
    if (request_.mode == FileDialogRequest::Mode::Save) {
        const Rect field = nameField();
        canvas.drawText("Name", {box().x + kMargin, field.y, field.x - box().x - kMargin, field.height},
                        style(theme::labelSize, theme::secondaryText), HAlign::Left);
        canvas.fillRoundedRect(field, 3.0f, theme::background);
        StrokeStyle outline;
        canvas.strokeRoundedRect(field.inset(0.5f), 3.0f, outline, theme::text.withAlpha(160));
        const TextStyle text = style(theme::valueSize, theme::text);
        const Rect inner = field.inset(6.0f, 0.0f);
        canvas.save();
        canvas.clipRect(inner);
        // The width of the bytes before the caret gives the caret's x offset.
        const float caretAt = Canvas::measureText(std::string_view(name_).substr(0, caret_), text);
        // Long names scroll so the caret stays in sight.
        const float shift = std::max(0.0f, caretAt - inner.width + 2.0f);
        const float baseline = inner.y + inner.height * 0.5f + text.size * 0.36f;
        canvas.drawText(name_, {inner.x - shift, baseline}, text);
        canvas.fillRect({std::round(inner.x - shift + caretAt), inner.y + 5.0f, 1.0f, inner.height - 10.0f}, theme::text);
        canvas.restore();
    }
    if (const Rect type = typeButton(); !type.isEmpty()) {
        canvas.fillRoundedRect(type, 4.0f, theme::raised);
        // A non-empty type button means types is not empty, and typeIndex_ changes only through
        // chooseType(), which checks the range.
        const std::string& description = request_.types[std::size_t(typeIndex_)].description;
        canvas.drawText(description, {type.x + 8.0f, type.y, type.width - 30.0f, type.height},
                        style(theme::labelSize, theme::text), HAlign::Left);
        const Point c{type.right() - 13.0f, type.center().y};
        canvas.drawLine({c.x - 4.0f, c.y - 2.0f}, {c.x, c.y + 2.0f}, 1.5f, theme::secondaryText, LineCap::Round);
        canvas.drawLine({c.x + 4.0f, c.y - 2.0f}, {c.x, c.y + 2.0f}, 1.5f, theme::secondaryText, LineCap::Round);
    }
    const char* ok = request_.mode == FileDialogRequest::Mode::Open   ? "Open"
                     : request_.mode == FileDialogRequest::Mode::Save ? "Save"
                                                                      : "Choose";
    // OK is dimmed when saving with an empty name, the case in which accept() does nothing.
    const bool canAccept = request_.mode != FileDialogRequest::Mode::Save || !name_.empty();
    drawButton(canvas, cancelButton(), "Cancel", false, true);
    drawButton(canvas, okButton(), ok, true, canAccept);
}

bool FileBrowser::onMouseDown(const MouseEvent& event) {
    const Point p = event.position;
    if (okButton().contains(p)) {
        accept();
    } else if (cancelButton().contains(p)) {
        finish(std::nullopt);
    } else if (parentButton().contains(p)) {
        goToParent();
    } else if (typeButton().contains(p)) {
        Menu items;
        for (std::size_t i = 0; i < request_.types.size(); ++i) {
            MenuItem item;
            item.title = request_.types[i].description;
            item.checked = int(i) == typeIndex_;
            // Each item calls chooseType() on this browser with its own index.
            item.action = [this, i] { chooseType(int(i)); };
            items.push_back(std::move(item));
        }
        // typeButton() is in layer coordinates, so it is shifted by the layer's origin to place
        // the menu in the root's.
        if (RootControl* r = root()) MenuSession::open(*r, typeButton().translated(bounds().x, bounds().y), std::move(items));
    } else if (listArea().contains(p)) {
        // The inverse of rowRect(): e.g. a click 45 pixels below the list top with scroll_ 20
        // gives floor(63 / 20) = row 3. Clicks below the last entry are ignored.
        const int row = int(std::floor((p.y - listArea().y - 2.0f + scroll_) / kRowHeight));
        if (row >= 0 && row < int(entries_.size())) {
            highlight(row);
            // A double click first highlights, then opens a folder or finishes with a file.
            if (event.modifiers & Modifier::DoubleClick) activate(row);
        }
    }
    return false;
}

void FileBrowser::onMouseMove(const MouseEvent& event) {
    int row = -1;
    if (listArea().contains(event.position)) {
        row = int(std::floor((event.position.y - listArea().y - 2.0f + scroll_) / kRowHeight));
        // Rows past the end count as no hover, and the padding above row 0 floors to -1, which is
        // also no hover.
        if (row >= int(entries_.size())) row = -1;
    }
    if (row != hoverRow_) {
        hoverRow_ = row;
        invalidate();
    }
}

void FileBrowser::onMouseLeave() {
    if (hoverRow_ >= 0) {
        hoverRow_ = -1;
        invalidate();
    }
}

bool FileBrowser::onWheel(const WheelEvent& event) {
    // A positive wheel y moves toward the top, 2 pixels per unit.
    scrollBy(-event.scroll.y * 2.0f);
    return true;
}

void FileBrowser::goToParent() {
    const std::string parent = parentOf(folder_);
    if (parent.empty()) return;
    // The folder we came from stays highlighted, so going back down is one key.
    std::string child = folder_.substr(parent.size());
    while (!child.empty() && isPathSeparator(child.back()))
        child.pop_back();
    showFolder(parent);
    // showFolder() cleared the highlight, so it is set again here; if the child is not listed,
    // nothing is highlighted.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].folder && entries_[i].name == child) {
            highlighted_ = int(i);
            scrollToShow(highlighted_);
        }
}

void FileBrowser::activate(int index) {
    if (index < 0 || index >= int(entries_.size())) return;
    // Taken by value, so it does not refer into entries_, which showFolder() clears.
    const Entry entry = entries_[std::size_t(index)];
    if (entry.folder) {
        showFolder(folder_ + entry.name);
        return;
    }
    // In ChooseFolder mode activating a file does nothing; when saving, accept() uses the name
    // field, which highlight() has already filled.
    if (request_.mode == FileDialogRequest::Mode::Open)
        finish(folder_ + entry.name);
    else if (request_.mode == FileDialogRequest::Mode::Save)
        accept();
}

void FileBrowser::accept() {
    switch (request_.mode) {
    case FileDialogRequest::Mode::Open:
        // Open with nothing highlighted does nothing.
        if (highlighted_ >= 0) activate(highlighted_);
        return;
    case FileDialogRequest::Mode::ChooseFolder:
        // Chooses the highlighted subfolder, or the open folder when nothing or a file is
        // highlighted; both paths end with the separator.
        if (highlighted_ >= 0 && entries_[std::size_t(highlighted_)].folder)
            finish(folder_ + entries_[std::size_t(highlighted_)].name + kPathSeparator);
        else
            finish(folder_);
        return;
    case FileDialogRequest::Mode::Save:
        break;
    }
    if (name_.empty()) return;
    const FileType* type =
        typeIndex_ < int(request_.types.size()) ? &request_.types[std::size_t(typeIndex_)] : nullptr;
    // The default extension may be added here.
    const std::string path = savePath(request_, folder_, name_, type);
    // A typed name that is an existing folder opens that folder and empties the field instead of
    // finishing.
    if (folderExists(path)) {
        showFolder(path);
        name_.clear();
        caret_ = 0;
        return;
    }
    if (!fileExists(path)) {
        finish(path);
        return;
    }
    RootControl* r = root();
    if (!r) return;
    // The name as it will be saved, extension included, for the question.
    std::string shortName = path.substr(folder_.size());
    MessageBox::show(*r, request_.title, "\"" + shortName + "\" already exists.\nDo you want to replace it?",
                     MessageBox::Buttons::YesNo, [this, path](MessageBox::Answer answer) {
                         if (answer == MessageBox::Answer::Yes)
                             finish(path);
                         else
                             takeFocus();
                     });
}

void FileBrowser::finish(std::optional<std::string> result) {
    // Runs once; a later call, such as a late answer after Escape, returns at once.
    if (finished_) return;
    finished_ = true;
    // The callback and root are held in locals, so nothing after removeModal() reads members.
    FileDialogDone done = std::move(done_);
    RootControl* r = root();
    if (!r) return;
    // Focus is released if held, so the root does not keep pointing at the removed layer.
    if (r->focus() == this) r->setFocus(nullptr);
    r->removeModal(*this);
    // Posted, not called, so done runs later from the root's queue rather than inside this event
    // handler.
    if (done) r->post([done = std::move(done), result = std::move(result)] { done(result); });
}

void FileBrowser::editName(const KeyEvent& event) {
    // Steps back over UTF-8 continuation bytes to the start of the previous character; at 0 it
    // stays 0.
    const auto previous = [&] {
        std::size_t at = caret_;
        while (at > 0 && utf8Continuation(name_[--at])) {
        }
        return at;
    };
    // Moves one byte, then past any continuation bytes to the next character's start; at the end
    // it stays there.
    const auto next = [&] {
        std::size_t at = caret_;
        if (at < name_.size()) ++at;
        while (at < name_.size() && utf8Continuation(name_[at]))
            ++at;
        return at;
    };
    switch (event.key) {
    case Key::Left:
        caret_ = previous();
        break;
    case Key::Right:
        caret_ = next();
        break;
    case Key::Home:
        caret_ = 0;
        break;
    case Key::End:
        caret_ = name_.size();
        break;
    case Key::Delete:
        // At the end next() equals caret_, so nothing is erased.
        name_.erase(caret_, next() - caret_);
        break;
    case Key::Character:
        // Backspace arrives as the character '\b'.
        if (event.character == '\b') {
            const std::size_t from = previous();
            name_.erase(from, caret_ - from);
            caret_ = from;
        } else if (event.character >= 0x20 && event.character != 0x7F) {
            const std::string added = encodeUtf8(event.character);
            name_.insert(caret_, added);
            caret_ += added.size();
        }
        break;
    default:
        break;
    }
    invalidate();
}

bool FileBrowser::onKey(const KeyEvent& event) {
    // After finishing, keys are swallowed.
    if (finished_) return true;
    const bool saving = request_.mode == FileDialogRequest::Mode::Save;
    const int count = int(entries_.size());
    switch (event.key) {
    case Key::Escape:
        finish(std::nullopt);
        return true;
    case Key::Up:
        // Up from no highlight jumps to the last entry and Down to the first; both stop at the
        // ends.
        if (count) highlight(highlighted_ < 0 ? count - 1 : std::max(0, highlighted_ - 1));
        return true;
    case Key::Down:
        if (count) highlight(highlighted_ < 0 ? 0 : std::min(count - 1, highlighted_ + 1));
        return true;
    case Key::Home:
    case Key::End:
        // While saving, Home and End move the caret rather than the list.
        if (saving)
            editName(event);
        else if (count)
            highlight(event.key == Key::Home ? 0 : count - 1);
        return true;
    case Key::Left:
    case Key::Right:
    case Key::Delete:
        if (saving) editName(event);
        return true;
    case Key::Character:
        // Character events, and any key not listed above, go on to the character handling below.
        break;
    }
    const char32_t c = event.character;
    if (c == '\r' || c == '\n') {
        const bool onFolder = highlighted_ >= 0 && entries_[std::size_t(highlighted_)].folder;
        // While saving, Enter opens a highlighted folder only when the name field is empty and
        // otherwise saves; elsewhere it opens a highlighted folder or accepts.
        if (saving ? (name_.empty() && onFolder) : onFolder)
            activate(highlighted_);
        else
            accept();
    } else if (c == '\b') {
        // Backspace edits the name first and goes up only once it is empty.
        if (saving && !name_.empty())
            editName(event);
        else
            goToParent();
    } else if (saving) {
        editName(event);
    } else if (c > 0x20 && c < 0x7F && count) {
        // Jump to the next entry starting with the letter.
        const char wanted = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        for (int step = 1; step <= count; ++step) {
            // Searches in a circle starting after the highlight; e.g. with 5 entries and highlight
            // 3 the order is 4, 0, 1, 2, 3, and with none (-1) it starts at 0.
            const int i = (std::max(highlighted_, -1) + step + count) % count;
            const std::string& n = entries_[std::size_t(i)].name;
            // Only the first byte is compared, and wanted is always ASCII, so names starting with
            // other characters never match.
            if (!n.empty() && lowered(n.substr(0, 1))[0] == wanted) {
                highlight(i);
                break;
            }
        }
    }
    return true;
}

} // namespace gui
