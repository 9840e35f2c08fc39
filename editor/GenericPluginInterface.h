// The editor's layer that is not about filters: the Preset, MIDI and Help menus (rebuilt each time they
// open, so they show the present state), the preset display's context menu, the top bar's commands (Undo,
// Redo, A/B, Copy, preset stepping) and everything they do: loading and saving presets through dialogs,
// confirmations and error messages, the controller map, the clipboard, help and web pages.
#pragma once

#include "editor/EditorServices.h"
#include "editor/EditorView.h"
#include "gui/Menu.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LumenorPlugin;
class PresetFolder;

class GenericPluginInterface : public EditorView {
public:
    // Feature bits: the MIDI menu starts with "Enable MIDI"; a change refreshes every control at once.
    static constexpr int kEnableMidiItem = 1;
    static constexpr int kRefreshAll = 2;

    GenericPluginInterface(gui::Size size, LumenorPlugin& model);
    ~GenericPluginInterface() override;

    // The desktop services; the editor draws its own when none were given.
    void setServices(EditorServices* services) { services_ = services; }
    EditorServices& services();
    void setFeatures(int features) { features_ = features; }

    // Menus, as they would open now.
    gui::Menu presetMenu();
    gui::Menu midiMenu();
    gui::Menu helpMenu();
    gui::Menu presetContextMenu();
    // A section's preset menu (row of the product's sections, its instance): the row's presets, then
    // "Save As..." and "Save As Default".
    gui::Menu sectionPresetMenu(int row, int instance);
    // One entry of a preset folder's tree; one "Clear" entry of the MIDI menu.
    gui::MenuItem presetMenuItem(const std::string& path, const std::string& title, bool checked);
    gui::MenuItem midiMenuItem(int controller, const std::string& label);

    // Commands.
    void loadPreset(const std::string& path);
    void stepPreset(bool forward);
    void save();
    void saveAs();
    void saveAsDefault();
    void openOtherPreset();
    void changePresetFolder();
    void restoreFactoryPresets();
    void refreshPresets();
    void copyPreset();
    void pastePreset();
    void undo();
    void redo();
    void toggleCompare();
    void copyCompare();
    void helpTopics();
    void loadSectionPreset(int row, int instance, const std::string& path);
    void saveSectionPresetAs(int row, int instance);
    void saveSectionPresetAsDefault(int row, int instance);

    // The messages the commands show.
    static constexpr const char* kLoadFailed = "The preset file could not be opened.";
    static constexpr const char* kSaveFailed =
        "An error occurred while saving the preset. Please check that the preset file is writable: ";
    static constexpr const char* kPasteFailed = "Could not paste from the clipboard.";
    static constexpr const char* kRestoreFailed =
        "Error: Unable to restore all factory presets.\n\nPlease make sure that your current preset folder path "
        "is valid and that your preset folder is not read-only.";
    static constexpr const char* kRestoreQuestion =
        "Are you sure you want to restore the factory presets?\n\nIf you have overwritten any factory presets or "
        "the default preset, your changes will be undone.";
    static constexpr const char* kOpenFileTypes = "Quorvane Presets (*.qvp)|*.qvp|All Files (*.*)|*.*";
    static constexpr const char* kSaveFileTypes = "Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*";

    // The preset's whole text, as Copy puts it on the clipboard.
    std::string presetText();
    // Whether a trial load would accept the text as a preset of this plug-in.
    bool acceptsPresetText(const std::string& text);

    // The editor's sizes, by the index the layout setting stores. Each size keeps a margin of screen height
    // free for the host's window frame around it.
    struct SizeTable {
        struct Entry {
            gui::Size size;
            float heightMargin = 0.0f;
        };
        std::vector<Entry> entries;
        int current = 0;
        // The indices the layout setting allows.
        int lowest = 0;
        int highest = 0;
    };
    // The size index for a usable screen (logical units, before the margin): the current one while the
    // present size fits, else the first one stepping down from it whose size fits (0 when none does),
    // limited to the allowed range.
    static int sizeIndexForScreen(const SizeTable& table, gui::Size present, gui::Size screen);

    // Checks once a second on the editor's thread that the editor still fits the screen it is on, and
    // shrinks it to the largest size of the table that does when it no longer fits.
    class SizeChecker {
    public:
        static constexpr double kPeriod = 1.0;
        explicit SizeChecker(GenericPluginInterface& editor);
        ~SizeChecker();
        SizeChecker(const SizeChecker&) = delete;
        SizeChecker& operator=(const SizeChecker&) = delete;
        void check();

    private:
        GenericPluginInterface& editor_;
        gui::RootControl::TimerId timer_;
    };

    // Asks the host for `size` (logical units) when it differs from the present size; the editor takes the
    // size when the host agrees and keeps its own, with a hint, when it refuses. Any thread but the audio
    // thread: from another thread than the editor's the request is posted and carried out at the editor's
    // next idle, the latest request winning.
    void requestSize(gui::Size size);
    static constexpr int kSizeRequestEvent = -5;
    static constexpr const char* kCannotResize =
        "Your host cannot dynamically resize the plug-in interface. To apply the new interface size, simply close "
        "the plug-in interface and then re-open it.";

    void idle(double now) override;

    // MIDI Learn mode, where the product editor has one.
    virtual bool learnModeActive() const { return false; }
    virtual void setLearnModeActive(bool active) { (void)active; }

protected:
    virtual bool hasLearnMode() const { return false; }
    // Called after a command changed the preset, the histories or the settings.
    virtual void commandDone() {}
    LumenorPlugin& pluginModel() { return plugin_; }
    // The product's size table; an editor with one size leaves it empty.
    virtual SizeTable sizeTable() const { return {}; }
    // Stores a size index of the table in the layout setting; the editor then has that entry's size.
    virtual void storeSizeIndex(int index) { (void)index; }
    // Where the hint of a refused resize points.
    virtual gui::Rect sizeHintAnchor() const { return {0.0f, 0.0f, size().width, 24.0f}; }

private:
    void addFolder(gui::Menu& menu, const PresetFolder& folder, const std::string& current, bool programNumbers);
    void reportError(const std::string& message, const std::string& detail = {});
    void writePreset(const std::string& path);
    void carryOutSizeRequest(gui::Size size);

    LumenorPlugin& plugin_;
    EditorServices* services_ = nullptr;
    std::unique_ptr<EditorServices> ownServices_;
    int features_ = kEnableMidiItem | kRefreshAll;
    // The thread that built the editor is the one its window's events and idle come on.
    const std::thread::id editorThread_ = std::this_thread::get_id();
    std::mutex postedMutex_;
    std::optional<gui::Size> postedSize_;
    std::atomic<bool> sizePosted_{false};
    std::unique_ptr<SizeChecker> sizeChecker_;
};
