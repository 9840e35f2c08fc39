// File dialogs: the file-type texts as the editor writes them, the path a save gives, and the dialog drawn in
// the editor driven by keys and the mouse as a person would: folders before files, only the files the type
// takes, into and out of folders, typing a name, confirming a replacement, cancelling.
#include "gui/FileBrowser.h"
#include "gui/FileDialog.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace gui;
using namespace guitest;

// Filter texts alternate description and patterns, separated by '|'.
const char* const kOpenTypes = "Quorvane Presets (*.qvp)|*.qvp|All Files (*.*)|*.*";
const char* const kSaveTypes = "Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*";

// Patterns within a pair are split on ';' with the spaces around them trimmed. A description with
// no patterns, or a pair whose patterns are empty (the "||"), adds no type; an empty text adds
// none.
TEST(FileTypes, ReadsTheFilterTextsPairByPair) {
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    };
    const Case cases[] = {
        {kOpenTypes, {{"Quorvane Presets (*.qvp)", {"*.qvp"}}, {"All Files (*.*)", {"*.*"}}}},
        {kSaveTypes, {{"Quorvane Preset (*.qvp)", {"*.qvp"}}, {"Any File (*.*)", {"*.*"}}}},
        {"Sections|*.filters; *.xlfo;*.eg", {{"Sections", {"*.filters", "*.xlfo", "*.eg"}}}},
        {"A description without patterns", {}},
        {"Empty patterns||Text|*.txt", {{"Text", {"*.txt"}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<FileType> types = parseFileTypes(c.filter);
        ASSERT_EQ(types.size(), c.expected.size()) << c.filter;
        for (std::size_t i = 0; i < types.size(); ++i) {
            EXPECT_EQ(types[i].description, c.expected[i].first) << c.filter;
            EXPECT_EQ(types[i].patterns, c.expected[i].second) << c.filter;
        }
    }
}

// Appending "|Numbered|take?.qvp" adds a third type. '?' stands for exactly one character, so
// take1.qvp matches and take12.qvp does not. "*.*" matches even README, which has no dot. "qvp"
// fails because "*.qvp" needs the dot.
TEST(FileTypes, MatchNamesRegardlessOfCase) {
    const std::vector<FileType> types = parseFileTypes(std::string(kOpenTypes) + "|Numbered|take?.qvp");
    struct Case {
        int type;
        const char* name;
        bool matches;
    };
    const Case cases[] = {{0, "Init.qvp", true},       {0, "LOUD.QVP", true},      {0, "Init.qvpx", false},
                          {0, "qvp", false},           {0, "a.b.qvp", true},       {1, "README", true},
                          {1, "anything.else", true},  {2, "take1.qvp", true},     {2, "take12.qvp", false}};
    for (const Case& c : cases)
        EXPECT_EQ(types[std::size_t(c.type)].matches(c.name), c.matches) << c.type << " " << c.name;
}

// The default extension is added unless the name already ends in an extension the chosen type
// takes, compared without regard to case. "v1.2" gains ".qvp" because ".2" is not a preset. Under
// "*.*", notes.txt keeps its name but Init still gains ".qvp". With no type chosen, notes.txt is
// kept and Init gains ".qvp".
TEST(FileTypes, SavedNamesGetTheDefaultExtensionWhereTheyLackOne) {
    FileDialogRequest request;
    request.defaultExtension = "qvp";
    request.types = parseFileTypes(kSaveTypes);
    struct Case {
        const char* name;
        int type; // -1: none chosen
        const char* path;
    };
    const Case cases[] = {{"Init", 0, "f/Init.qvp"},         {"Init.qvp", 0, "f/Init.qvp"},
                          {"Init.QVP", 0, "f/Init.QVP"},     {"v1.2", 0, "f/v1.2.qvp"},
                          {"notes.txt", 1, "f/notes.txt"},   {"Init", 1, "f/Init.qvp"},
                          {"notes.txt", -1, "f/notes.txt"},  {"Init", -1, "f/Init.qvp"}};
    for (const Case& c : cases)
        EXPECT_EQ(savePath(request, "f/", c.name, c.type < 0 ? nullptr : &request.types[std::size_t(c.type)]), c.path)
            << c.name;
    // With no default extension the name is used exactly as typed.
    request.defaultExtension.clear();
    EXPECT_EQ(savePath(request, "f/", "Init", &request.types[0]), "f/Init");
}

// A preset folder with subfolders, presets, other files and hidden entries.
class DrawnFileDialog : public testing::Test {
protected:
    // The mixed-case names b.qvp, A.qvp, Leads and bass test the sort order. The entries starting
    // with '.', one file and one folder, must stay hidden. Lead 1.qvp gives Leads something to
    // list.
    void SetUp() override {
        folder.writeFile("b.qvp");
        folder.writeFile("A.qvp");
        folder.writeFile("notes.txt");
        folder.writeFile(".hidden.qvp");
        createFolder(folder.path() + "Leads");
        createFolder(folder.path() + "bass");
        createFolder(folder.path() + ".cache");
        folder.writeFile(joinPath("Leads", "Lead 1.qvp"));
    }

    FileBrowser& open(FileDialogRequest::Mode mode, const char* types = kOpenTypes) {
        FileDialogRequest request;
        request.mode = mode;
        request.title = "Preset";
        request.types = parseFileTypes(types);
        request.defaultExtension = "qvp";
        request.folder = folder.path();
        // Save dialogs open with "Init" as the name. The callback stores each answer, nullopt
        // meaning none.
        request.fileName = mode == FileDialogRequest::Mode::Save ? "Init" : "";
        FileBrowser& browser = FileBrowser::open(root, request, [this](std::optional<std::string> path) {
            results.push_back(std::move(path));
        });
        return browser;
    }
    // Finds the open dialog among the root's children; null once it has closed.
    FileBrowser* browser() {
        for (const auto& child : root.children())
            if (auto* b = dynamic_cast<FileBrowser*>(child.get())) return b;
        return nullptr;
    }
    // Folders get a trailing '/' so the expected lists tell them apart from files.
    static std::vector<std::string> names(const FileBrowser& b) {
        std::vector<std::string> all;
        for (const FileBrowser::Entry& e : b.entries())
            all.push_back(e.folder ? e.name + "/" : e.name);
        return all;
    }

    // Members are destroyed in reverse order, so root and its dialog go before the folder they
    // list.
    PlatformTestFolder folder;
    RootControl root{{640.0f, 317.0f}};
    std::vector<std::optional<std::string>> results;
};

TEST_F(DrawnFileDialog, ListsFoldersThenTheFilesTheTypeTakes) {
    FileBrowser& b = open(FileDialogRequest::Mode::Open);
    EXPECT_EQ(b.folder(), folder.path());
    // Folders come before files and each group is sorted without regard to case; hidden entries
    // and notes.txt are left out under the preset type.
    EXPECT_EQ(names(b), (std::vector<std::string>{"bass/", "Leads/", "A.qvp", "b.qvp"}));
    b.chooseType(1);
    EXPECT_EQ(names(b), (std::vector<std::string>{"bass/", "Leads/", "A.qvp", "b.qvp", "notes.txt"}));

    // The type is chosen from a menu under its button.
    click(root, b.typeButton().center());
    MenuSession* menu = MenuSession::current(root);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->panel(0)->items().size(), 2u);
    EXPECT_EQ(menu->panel(0)->items()[0].title, "Quorvane Presets (*.qvp)");
    // Type 1 was chosen above, so the menu checks its second entry.
    EXPECT_TRUE(menu->panel(0)->items()[1].checked);
    MenuPanel& panel = *menu->panel(0);
    // toRoot turns the panel-local item centre into a root point for the click.
    click(root, panel.toRoot(panel.itemRect(0).center()));
    EXPECT_EQ(b.typeIndex(), 0);
    EXPECT_EQ(names(b).size(), 4u);
}

TEST_F(DrawnFileDialog, KeysWalkTheTreeAndChooseAFile) {
    open(FileDialogRequest::Mode::Open);
    FileBrowser& b = *browser();
    // The first Down highlights row 0 (bass/) and the second row 1 (Leads/), which Enter then
    // opens.
    key(root, Key::Down);
    key(root, Key::Down);
    EXPECT_EQ(b.highlighted(), 1);
    type(root, "\r");
    EXPECT_EQ(b.folder(), folder.path() + "Leads" + kPathSeparator);
    EXPECT_EQ(names(b), (std::vector<std::string>{"Lead 1.qvp"}));
    type(root, "\b");
    EXPECT_EQ(b.folder(), folder.path());
    EXPECT_EQ(b.highlighted(), 1) << "the folder we came from stays highlighted";
    key(root, Key::End);
    EXPECT_EQ(b.highlighted(), 3);
    // From the last row (3, b.qvp) the search comes round to A.qvp at index 2; the lowercase "a"
    // matches the uppercase "A".
    type(root, "a"); // jumps to the next entry starting with the letter
    EXPECT_EQ(b.entries()[std::size_t(b.highlighted())].name, "A.qvp");
    EXPECT_TRUE(results.empty());
    type(root, "\r");
    // The answer is delivered after the key event is handled rather than during it.
    ASSERT_EQ(results.size(), 1u) << "the answer comes once the event is over";
    EXPECT_EQ(results[0], folder.path() + "A.qvp");
    EXPECT_FALSE(root.hasModal());
}

TEST_F(DrawnFileDialog, EscapeAndCancelAnswerNothing) {
    open(FileDialogRequest::Mode::Open);
    // Escape answers nullopt and closes this dialog, so the save dialog opened next is the only
    // one.
    key(root, Key::Escape);
    FileBrowser& b = open(FileDialogRequest::Mode::Save);
    click(root, b.cancelButton().center());
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
    EXPECT_FALSE(root.hasModal());
}

TEST_F(DrawnFileDialog, TheMouseOpensFoldersWithADoubleClickAndChoosesWithOpen) {
    FileBrowser& b = open(FileDialogRequest::Mode::Open);
    // A single click only highlights Leads/; the double-click then opens it.
    click(root, b.rowRect(1).center());
    EXPECT_EQ(b.highlighted(), 1);
    doubleClick(root, b.rowRect(1).center());
    EXPECT_EQ(names(b), (std::vector<std::string>{"Lead 1.qvp"}));
    click(root, b.okButton().center());
    EXPECT_TRUE(results.empty()) << "Open without a file chosen does nothing";
    click(root, b.parentButton().center());
    EXPECT_EQ(b.folder(), folder.path());
    // Back in the first folder, row 3 is b.qvp.
    click(root, b.rowRect(3).center());
    click(root, b.okButton().center());
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{folder.path() + "b.qvp"}));
}

TEST_F(DrawnFileDialog, SavingTakesATypedNameAndAsksBeforeReplacing) {
    FileBrowser& b = open(FileDialogRequest::Mode::Save);
    EXPECT_EQ(b.name(), "Init");
    // Four Backspaces remove "Init"; Enter then saves with ".qvp" added because the name lacks it.
    type(root, "\b\b\b\bNew Pad");
    EXPECT_EQ(b.name(), "New Pad");
    type(root, "\r");
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{folder.path() + "New Pad.qvp"}));

    // An existing file: a Yes/No box; No keeps the dialog, Yes answers.
    FileBrowser& again = open(FileDialogRequest::Mode::Save);
    // In Save mode, End moves the caret in the name rather than the highlight, which stays at -1
    // for none.
    key(root, Key::End); // the caret, not the list
    EXPECT_EQ(again.highlighted(), -1);
    // Three Downs walk bass/, Leads/ and A.qvp; highlighting a file copies its name into the name
    // field.
    key(root, Key::Down);
    key(root, Key::Down);
    key(root, Key::Down);
    EXPECT_EQ(again.name(), "A.qvp") << "a highlighted file lends its name";
    type(root, "\r");
    MessageBox* box = nullptr;
    // The last MessageBox child found is kept as the confirmation box.
    for (const auto& child : root.children())
        if (auto* b = dynamic_cast<MessageBox*>(child.get())) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttons(), MessageBox::Buttons::YesNo);
    EXPECT_EQ(box->text(), "\"A.qvp\" already exists.\nDo you want to replace it?");
    // "n" answers No: nothing is reported and the same browser stays open. Enter then asks again,
    // and "y" answers with the full path.
    type(root, "n");
    EXPECT_EQ(results.size(), 1u);
    ASSERT_EQ(browser(), &again);
    type(root, "\r");
    type(root, "y");
    EXPECT_EQ(results.back(), folder.path() + "A.qvp");
    EXPECT_FALSE(root.hasModal());
}

TEST_F(DrawnFileDialog, SavingBackspaceEditsTheNameUntilItIsEmpty) {
    FileBrowser& b = open(FileDialogRequest::Mode::Save);
    // The caret starts at the end of "Init", so Backspace removes the "t". After Home, Delete
    // removes the "I".
    type(root, "\b");
    EXPECT_EQ(b.name(), "Ini");
    key(root, Key::Home);
    key(root, Key::Delete);
    EXPECT_EQ(b.name(), "ni");
    root.key({Key::Character, U'\u00e9', 0});
    // The name is stored as UTF-8, so the one typed character takes two bytes at the front.
    EXPECT_EQ(b.name(), "\xC3\xA9ni");
    key(root, Key::End);
    // Three Backspaces remove three characters, é counting as one, which leaves the name empty.
    type(root, "\b\b\b");
    EXPECT_EQ(b.name(), "");
    EXPECT_EQ(b.folder(), folder.path());
    // With the name already empty, Backspace goes to the parent folder instead, and Enter with no
    // name saves nothing.
    type(root, "\b");
    EXPECT_NE(b.folder(), folder.path()) << "with the name empty, Backspace goes up";
    type(root, "\r");
    EXPECT_TRUE(results.empty()) << "no name, nothing saved";
}

TEST_F(DrawnFileDialog, ChoosingAFolderListsOnlyFolders) {
    FileBrowser& b = open(FileDialogRequest::Mode::ChooseFolder);
    // Files are left out entirely and there is no type button, its rectangle being empty.
    EXPECT_EQ(names(b), (std::vector<std::string>{"bass/", "Leads/"}));
    EXPECT_TRUE(b.typeButton().isEmpty());
    // Enter with nothing highlighted answers the folder being shown.
    type(root, "\r");
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{folder.path()}));

    FileBrowser& again = open(FileDialogRequest::Mode::ChooseFolder);
    // A highlighted subfolder is what OK answers, with a trailing separator.
    click(root, again.rowRect(0).center());
    click(root, again.okButton().center());
    EXPECT_EQ(results.back(), folder.path() + "bass" + kPathSeparator);
}

TEST_F(DrawnFileDialog, StartsAtTheNearestFolderThatExists) {
    FileDialogRequest request;
    // Neither folder exists, so the dialog walks up to the nearest folder that does.
    request.folder = folder.path() + "gone" + kPathSeparator + "deeper" + kPathSeparator;
    FileBrowser& b = FileBrowser::open(root, request, {});
    EXPECT_EQ(b.folder(), folder.path());
}

TEST_F(DrawnFileDialog, ManyEntriesScrollToKeepTheHighlightInSight) {
    for (int i = 0; i < 40; ++i)
        folder.writeFile("p" + std::to_string(100 + i) + ".qvp");
    FileBrowser& b = open(FileDialogRequest::Mode::Open);
    key(root, Key::End);
    const Rect last = b.rowRect(b.highlighted());
    EXPECT_LE(last.bottom(), b.okButton().y) << "the last row is above the buttons";
    EXPECT_LT(b.rowRect(0).y, b.box().y) << "the first rows scrolled away";
    // Scrolling by the wheel moves the rows down, away from the end.
    root.mouseWheel({b.rowRect(b.highlighted()).center(), 0, {0.0f, 30.0f}, {}});
    EXPECT_GT(b.rowRect(b.highlighted()).y, last.y) << "the wheel scrolls back";
}

TEST_F(DrawnFileDialog, WithoutAWindowTheEditorDrawsTheDialog) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.folder = folder.path();
    // Given only the root, openFileDialog puts a FileBrowser in it, which answers nullopt on
    // Escape like any drawn dialog.
    openFileDialog(root, request, [this](std::optional<std::string> path) { results.push_back(path); });
    ASSERT_NE(browser(), nullptr);
    key(root, Key::Escape);
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{std::nullopt}));
}

} // namespace
