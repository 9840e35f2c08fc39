/*
 * Builds the plug-in's menus on demand and runs the commands they name. Every menu action captures
 * this editor, so a menu must not be used after the editor is gone; actions call the plug-in model
 * for presets, undo, compare and the controller map, and go through services() for dialogs,
 * questions, the clipboard and web pages, whose answers come back as callbacks. Commands that
 * change the preset record an undo step and then call commandDone so a subclass can refresh. The
 * rest keeps the window size valid: a timer-driven SizeChecker shrinks the editor to fit its
 * screen, and size requests from other threads are posted and carried out in idle.
 */
#include "editor/GenericPluginInterface.h"

#include "editor/FrameworkServices.h"
#include "midi/ControllerMapStore.h"
#include "midi/ControllerMapping.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/PresetManager.h"
#include "persistence/PresetSaving.h"
#include "persistence/PresetText.h"
#include "persistence/SharedSettings.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorPresetLoading.h"
#include "product/LumenorSections.h"
#include "product/LumenorShared.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>

using gui::Menu;
using gui::MenuItem;

namespace {
// An empty action with enabled set to false gives the greyed placeholder rows such as "(No
// Presets)".
MenuItem entry(std::string title, std::function<void()> action, bool checked = false, bool enabled = true) {
    MenuItem item;
    item.title = std::move(title);
    item.action = std::move(action);
    item.checked = checked;
    item.enabled = enabled;
    return item;
}

MenuItem submenu(std::string title, Menu items, bool checked = false) {
    MenuItem item;
    item.title = std::move(title);
    item.submenu = std::move(items);
    item.checked = checked;
    return item;
}

// An empty prefix never matches, so a folder with an empty path is not marked as holding the
// current preset.
bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// The size checker is built last, after the posting members it relies on, and its timer starts
// running at once.
GenericPluginInterface::GenericPluginInterface(gui::Size size, LumenorPlugin& model)
    : EditorView(size), plugin_(model), sizeChecker_(std::make_unique<SizeChecker>(*this)) {}

GenericPluginInterface::~GenericPluginInterface() = default;

EditorServices& GenericPluginInterface::services() {
    // Services given from outside win; otherwise a FrameworkServices on this editor as root
    // control is made on first use and kept for the editor's lifetime.
    if (services_) return *services_;
    if (!ownServices_) ownServices_ = std::make_unique<FrameworkServices>(*this);
    return *ownServices_;
}

// Menus.

MenuItem GenericPluginInterface::presetMenuItem(const std::string& path, const std::string& title, bool checked) {
    // The path is captured by value so the action still has it after the caller's string is gone.
    return entry(title, [this, path] { loadPreset(path); }, checked);
}

MenuItem GenericPluginInterface::midiMenuItem(int controller, const std::string& label) {
    // Clicking removes that controller's binding from the shared map; no undo step is recorded and
    // commandDone is not called.
    return entry(label, [this, controller] {
        ControllerMapping& map = plugin_.shared().midiMap().map();
        map.unbindController(controller);
    });
}

// Walks the folder tree recursively, subfolders first and then presets; a subfolder is checked
// when the current preset's path starts with its path, so the checkmarks lead down to the loaded
// preset.
void GenericPluginInterface::addFolder(Menu& menu, const PresetFolder& folder, const std::string& current,
                                       bool programNumbers) {
    if (folder.subfolders().empty() && folder.presets().empty()) {
        // An empty folder still gets one disabled row so its submenu is not blank.
        menu.push_back(entry("(No Presets)", {}, false, false));
        return;
    }
    for (const auto& sub : folder.subfolders()) {
        Menu items;
        addFolder(items, *sub, current, programNumbers);
        menu.push_back(submenu(sub->displayName(), std::move(items), startsWith(current, sub->path())));
    }
    // With program changes on, each preset is labelled with its display text instead of its name.
    for (const PresetEntry& preset : folder.presets())
        menu.push_back(presetMenuItem(preset.path(), programNumbers ? preset.displayText() : preset.name(),
                                      preset.path() == current));
}

Menu GenericPluginInterface::presetMenu() {
    PresetManager& presets = plugin_.shared().presets();
    SharedSettings& shared = plugin_.shared().settings();
    // The loaded preset's path decides which entries carry a checkmark.
    const std::string& current = plugin_.presetRecord().path;
    const bool programNumbers = shared.enableMidiProgramChanges.value();
    Menu menu;
    addFolder(menu, presets, current, programNumbers);
    menu.push_back(MenuItem::separatorItem());
    // Extra preset roots appear as submenus, with their own separator, only when there are any.
    if (!presets.extraRoots().empty()) {
        for (const auto& root : presets.extraRoots()) {
            Menu items;
            addFolder(items, *root, current, programNumbers);
            menu.push_back(submenu(root->displayName(), std::move(items), startsWith(current, root->path())));
        }
        menu.push_back(MenuItem::separatorItem());
    }
    menu.push_back(entry("Save As...", [this] { saveAs(); }));
    menu.push_back(MenuItem::separatorItem());
    Menu options;
    // The setting is flipped from its value when clicked, not from the value when the menu was
    // built.
    options.push_back(entry("Enable MIDI Program Changes", [this, &shared] {
        shared.enableMidiProgramChanges.assign(!shared.enableMidiProgramChanges.value());
        commandDone();
    }, programNumbers));
    options.push_back(MenuItem::separatorItem());
    options.push_back(entry("Save As Default", [this] { saveAsDefault(); }));
    options.push_back(MenuItem::separatorItem());
    options.push_back(entry("Open Other Preset...", [this] { openOtherPreset(); }));
    options.push_back(entry("Change Preset Folder...", [this] { changePresetFolder(); }));
    options.push_back(entry("Restore Factory Presets", [this] { restoreFactoryPresets(); }));
    options.push_back(entry("Refresh", [this] { refreshPresets(); }));
    menu.push_back(submenu("Options", std::move(options)));
    return menu;
}

Menu GenericPluginInterface::midiMenu() {
    ControllerMapStore& store = plugin_.shared().midiMap();
    ControllerMapping& map = store.map();
    Menu menu;
    if (hasLearnMode()) {
        // The way into learn mode: the overlay shows every control's controller and binds a clicked one.
        menu.push_back(entry("MIDI Learn", [this] { setLearnModeActive(!learnModeActive()); }, learnModeActive()));
        menu.push_back(MenuItem::separatorItem());
    }
    if (features_ & kEnableMidiItem) {
        const int receive = plugin_.receiveMidi.id();
        const bool on = std::lround(plugin_.parameterValue(receive)) == 0;
        menu.push_back(entry("Enable MIDI", [this, receive] {
            // Flips the parameter between 0 and 1 by its rounded present value.
            const float value = std::lround(plugin_.parameterValue(receive)) == 0 ? 1.0f : 0.0f;
            // One edit as a control makes it: the shell sets both halves and tells the host.
            if (GenericPlugin::Adapter* shell = plugin_.adapter()) {
                shell->beginEdit(receive);
                shell->performEdit(receive, value);
                shell->endEdit(receive);
            } else {
                plugin_.setParameterValue(receive, value, 0);
            }
            plugin_.recordUndoStep();
            commandDone();
        }, on));
        menu.push_back(MenuItem::separatorItem());
    }
    // One entry per target, named by the first controller that drives it: parameters in id order, then the
    // virtual controls.
    const auto firstController = [&map](int target) {
        // Scans all controller numbers, so the entry is named after the lowest controller driving
        // the target; -1 means none drives it.
        for (int c = 0; c < ControllerMapping::kControllerCount; ++c)
            if (map.controllerTarget(c) == target) return c;
        return -1;
    };
    Menu clear;
    for (int id = 0; id < plugin_.parameterCount(); ++id)
        if (const int c = firstController(id); c >= 0)
            clear.push_back(midiMenuItem(c, std::to_string(c) + ": " + plugin_.parameter(id)->name()));
    const auto& virtuals = plugin_.virtualParameters();
    // Virtual controls are targets numbered from kFirstVirtualParameter on; empty slots are
    // skipped.
    for (int i = 0; i < virtuals.count(); ++i)
        if (const MidiVirtualPluginParameter* v = virtuals.at(i))
            if (const int c = firstController(IControllerMapLookup::kFirstVirtualParameter + i); c >= 0)
                clear.push_back(midiMenuItem(c, std::to_string(c) + ": " + v->name()));
    const bool any = !clear.empty();
    if (any) {
        clear.push_back(MenuItem::separatorItem());
        clear.push_back(entry("Clear All", [&map] { map.clearAll(); }));
    }
    MenuItem clearItem = submenu("Clear", std::move(clear));
    // With no bindings the Clear submenu is disabled and gets only a greyed "(None)" row.
    clearItem.enabled = any;
    if (!any) clearItem.submenu.push_back(entry("(None)", {}, false, false));
    menu.push_back(std::move(clearItem));
    menu.push_back(entry("Revert", [this, &store] {
        // Revert rereads the user map from its file and names that file when reading fails.
        if (!store.loadUserMap()) reportError("The MIDI controller map could not be read.", store.userMapPath());
    }));
    menu.push_back(entry("Save", [this, &store] {
        if (!store.saveUserMap()) reportError("The MIDI controller map could not be saved: ", store.userMapPath());
    }));
    return menu;
}

Menu GenericPluginInterface::helpMenu() {
    SharedSettings& shared = plugin_.shared().settings();
    Menu menu;
    menu.push_back(entry("Help Topics", [this] { helpTopics(); }));
    menu.push_back(entry("Show Interactive Help Hints", [this, &shared] {
        shared.showInteractiveHelp.assign(!shared.showInteractiveHelp.value());
        commandDone();
    }, shared.showInteractiveHelp.value()));
    menu.push_back(MenuItem::separatorItem());
    // Both addresses open through the services, so a failure ends in the Help message box.
    menu.push_back(entry("Quorvane Web Site", [this] { services().open(LUMENOR_MAKER_URL); }));
    menu.push_back(entry("Quorvane Support", [this] { services().open(LUMENOR_SUPPORT_URL); }));
    menu.push_back(MenuItem::separatorItem());
    menu.push_back(entry("About", [this] {
        services().tell("About " + plugin_.pluginInfo().productName,
                        plugin_.pluginInfo().productName + " " + LUMENOR_PRODUCT_VERSION +
                            "\n\nA multi-filter with modulation.\n" + LUMENOR_MAKER_URL);
    }));
    return menu;
}

Menu GenericPluginInterface::presetContextMenu() {
    // The clipboard is read while the menu is built so Paste can be greyed out; pastePreset reads
    // it again when clicked.
    const std::optional<std::string> clipboard = services().readClipboard();
    Menu menu;
    menu.push_back(entry("Copy", [this] { copyPreset(); }));
    // Paste is enabled only when the clipboard holds text whose header matches this plug-in's own.
    menu.push_back(entry("Paste", [this] { pastePreset(); }, false, clipboard && acceptsPresetText(*clipboard)));
    menu.push_back(MenuItem::separatorItem());
    menu.push_back(entry("Save", [this] { save(); }));
    menu.push_back(entry("Save As...", [this] { saveAs(); }));
    return menu;
}

Menu GenericPluginInterface::sectionPresetMenu(int row, int instance) {
    Menu menu;
    // A row outside the product's sections gives an empty menu.
    if (row < 0 || row >= kLumenorSectionCount) return menu;
    PresetManager& manager = plugin_.shared().sectionPresets(row);
    // Rescanning first lets files added since the last opening appear.
    manager.rescan();
    for (const PresetEntry* preset : manager.flatList()) {
        const std::string path = preset->path();
        menu.push_back(entry(preset->name(), [this, row, instance, path] { loadSectionPreset(row, instance, path); }));
    }
    // The separator is added only when at least one preset was listed.
    if (!menu.empty()) menu.push_back(MenuItem::separatorItem());
    menu.push_back(entry("Save As...", [this, row, instance] { saveSectionPresetAs(row, instance); }));
    menu.push_back(entry("Save As Default", [this, row, instance] { saveSectionPresetAsDefault(row, instance); }));
    return menu;
}

// Commands.

void GenericPluginInterface::loadSectionPreset(int row, int instance, const std::string& path) {
    // On failure the error is shown and neither an undo step nor commandDone follows.
    const ErrorResult result = plugin_.loadSectionPreset(row, instance, path);
    if (!result.succeeded()) {
        reportError(kLoadFailed, result.errorMessage());
        return;
    }
    plugin_.recordUndoStep();
    commandDone();
}

void GenericPluginInterface::saveSectionPresetAs(int row, int instance) {
    EditorServices::FileRequest request;
    request.mode = EditorServices::FileRequest::Mode::Save;
    request.title = "Component Preset";
    request.fileTypes = sectionPresetFileTypes(row);
    request.defaultExtension = sectionPresetDefaultExtension(row);
    request.folder = plugin_.shared().sectionFolder(row);
    services().chooseFile(request, [this, row, instance](const std::string& path) {
        // A cancelled dialog gives an empty path and nothing is written, but the row's presets are
        // still rescanned.
        if (!path.empty() && !plugin_.saveSectionPreset(row, instance, path))
            reportError(std::string(kSaveFailed) + path);
        plugin_.shared().sectionPresets(row).rescan();
    });
}

void GenericPluginInterface::saveSectionPresetAsDefault(int row, int instance) {
    // The folder is joined directly to the name, so it must already end with a path separator.
    const std::string path = plugin_.shared().sectionFolder(row) + "Default" +
                             kLumenorSections[std::size_t(row)].extension;
    if (!plugin_.saveSectionPreset(row, instance, path)) reportError(std::string(kSaveFailed) + path);
    plugin_.shared().sectionPresets(row).rescan();
}

void GenericPluginInterface::reportError(const std::string& message, const std::string& detail) {
    // The product name is the title; a non-empty detail follows the message on its own line.
    services().tell(plugin_.pluginInfo().productName, detail.empty() ? message : message + "\n" + detail);
}

void GenericPluginInterface::loadPreset(const std::string& path) {
    const ErrorResult result = plugin_.loadPresetFile(path);
    if (!result.succeeded()) {
        reportError(kLoadFailed, result.errorMessage());
        return;
    }
    plugin_.recordUndoStep();
    commandDone();
}

void GenericPluginInterface::stepPreset(bool forward) {
    const ErrorResult result =
        plugin_.stepPreset(forward ? PresetManager::Direction::Next : PresetManager::Direction::Previous);
    // Stepping past the ends or with no presets fails quietly, without a message.
    if (!result.succeeded()) return; // no preset to step to
    plugin_.recordUndoStep();
    commandDone();
}

void GenericPluginInterface::writePreset(const std::string& path) {
    if (!plugin_.savePreset(path)) reportError(std::string(kSaveFailed) + path);
    // commandDone runs even after a failed write, so the display is refreshed either way.
    commandDone();
}

void GenericPluginInterface::save() {
    const GenericPlugin::PresetRecord& preset = plugin_.presetRecord();
    // A preset never saved has no path, so saving falls back to Save As.
    if (preset.path.empty()) {
        saveAs();
        return;
    }
    // The path is copied because the preset record can change before the question is answered.
    const std::string path = preset.path;
    services().ask("Save", "Are you sure you want to overwrite '" + preset.name + "'?", [this, path](bool yes) {
        if (yes) writePreset(path);
    });
}

void GenericPluginInterface::saveAs() {
    EditorServices::FileRequest request;
    request.mode = EditorServices::FileRequest::Mode::Save;
    request.title = "Preset";
    request.fileTypes = kSaveFileTypes;
    request.defaultExtension = "qvp";
    request.folder = plugin_.shared().presets().path();
    request.fileName = plugin_.presetRecord().name;
    services().chooseFile(request, [this](const std::string& path) {
        // A cancelled dialog rescans the presets instead of writing.
        if (path.empty())
            refreshPresets();
        else
            writePreset(path);
    });
}

void GenericPluginInterface::saveAsDefault() {
    if (!plugin_.saveAsDefault()) reportError(std::string(kSaveFailed) + plugin_.shared().presets().defaultPresetPath());
    commandDone();
}

void GenericPluginInterface::openOtherPreset() {
    EditorServices::FileRequest request;
    request.mode = EditorServices::FileRequest::Mode::Open;
    request.title = "Preset";
    request.fileTypes = kOpenFileTypes;
    request.defaultExtension = "qvp";
    request.folder = plugin_.shared().presets().path();
    services().chooseFile(request, [this](const std::string& path) {
        if (!path.empty()) loadPreset(path);
    });
}

void GenericPluginInterface::changePresetFolder() {
    EditorServices::FileRequest request;
    request.mode = EditorServices::FileRequest::Mode::Folder;
    request.title = "Select a folder to store your presets";
    request.folder = plugin_.shared().presets().path();
    services().chooseFile(request, [this](const std::string& path) {
        // A cancelled folder dialog changes nothing.
        if (path.empty()) return;
        plugin_.choosePresetFolder(path);
        commandDone();
    });
}

void GenericPluginInterface::restoreFactoryPresets() {
    services().ask("Restore Factory Presets", kRestoreQuestion, [this](bool yes) {
        // Declining the question leaves everything untouched and calls no refresh.
        if (!yes) return;
        if (!plugin_.restoreFactoryPresets().succeeded()) reportError(kRestoreFailed);
        commandDone();
    });
}

void GenericPluginInterface::refreshPresets() {
    plugin_.shared().presets().rescan();
    commandDone();
}

std::string GenericPluginInterface::presetText() {
    std::ostringstream stream;
    // The text is written with the current preset version, so its header is what acceptsPresetText
    // compares against.
    savePresetText(plugin_.parameterCollection(), &plugin_.presetInstance(), stream, kLumenorPresetVersion, true);
    return stream.str();
}

bool GenericPluginInterface::acceptsPresetText(const std::string& text) {
    // The header decides: this plug-in's signature and the version it writes. The values are read only by
    // the real paste.
    const auto header = [](const std::string& source, std::string& signature, std::string& version) {
        std::istringstream stream(source);
        PresetTextReader reader(stream);
        PresetTextReader::Line line;
        if (!reader.next(line) || line.kind != PresetTextReader::Line::Kind::Section || line.name != "Preset")
            return false;
        while (reader.next(line) && line.kind == PresetTextReader::Line::Kind::Key) {
            if (line.name == "Signature") signature = line.value;
            if (line.name == "Version") version = line.value;
        }
        return reader.error() == PresetTextReader::None;
    };
    std::string signature, version, ownSignature, ownVersion;
    if (!header(text, signature, version)) return false;
    // The plug-in's own header is taken from a fresh presetText, so any text written by the same
    // signature and version passes.
    header(presetText(), ownSignature, ownVersion);
    return signature == ownSignature && version == ownVersion;
}

void GenericPluginInterface::copyPreset() {
    services().writeClipboard(presetText());
}

void GenericPluginInterface::pastePreset() {
    const std::optional<std::string> text = services().readClipboard();
    // An empty or unreadable clipboard is reported at once, and nothing is loaded.
    if (!text || text->empty()) {
        reportError(kPasteFailed);
        return;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    BinaryMemoryReader reader(std::span<const std::uint8_t>(bytes, text->size()));
    // The load runs inside a parameter batch with a jump requested, so all values change together
    // instead of gliding.
    plugin_.beginParameterBatch();
    plugin_.requestParameterJump();
    const ErrorResult result = plugin_.loadPresetData(reader);
    plugin_.endParameterBatch();
    if (!result.succeeded()) reportError(kPasteFailed, result.errorMessage());
    // The undo step and commandDone follow even a failed load, so whatever state the load left is
    // recorded.
    plugin_.recordUndoStep();
    commandDone();
}

void GenericPluginInterface::undo() {
    plugin_.undo();
    commandDone();
}

void GenericPluginInterface::redo() {
    plugin_.redo();
    commandDone();
}

void GenericPluginInterface::toggleCompare() {
    plugin_.toggleCompare();
    commandDone();
}

void GenericPluginInterface::copyCompare() {
    plugin_.copyCompare();
    commandDone();
}

void GenericPluginInterface::helpTopics() {
    // The machine's "HelpFileName", else the manual installed with the plug-in; nothing when there is none.
    const std::string path = plugin_.helpFilePath();
    if (!path.empty()) services().open(path);
}

// Size.

int GenericPluginInterface::sizeIndexForScreen(const SizeTable& table, gui::Size present, gui::Size screen) {
    // With an empty table there is nothing to choose, and the stored index is returned unchanged.
    const int count = int(table.entries.size());
    if (count == 0) return table.current;
    const int current = std::clamp(table.current, 0, count - 1);
    const auto fits = [&](gui::Size size, int index) {
        return size.width <= screen.width &&
               size.height <= screen.height - table.entries[std::size_t(index)].heightMargin;
    };
    // Example: sizes 800x500, 1000x650 and 1200x800 with a margin of 40 each, current 2, screen
    // 1100x720; the present 1200 width does not fit, index 2 fails, index 1 fits (650 <= 680), so
    // 1 is chosen.
    int index = table.current;
    if (!fits(present, current)) {
        index = 0;
        for (int i = current; i >= 0; --i)
            if (fits(table.entries[std::size_t(i)].size, i)) {
                index = i;
                break;
            }
    }
    // The max keeps the range from inverting when highest is below lowest, which std::clamp does
    // not allow.
    return std::clamp(index, table.lowest, std::max(table.lowest, table.highest));
}

GenericPluginInterface::SizeChecker::SizeChecker(GenericPluginInterface& editor)
    : editor_(editor), timer_(editor.addTimer(kPeriod, [this] { check(); })) {}

GenericPluginInterface::SizeChecker::~SizeChecker() {
    editor_.removeTimer(timer_);
}

void GenericPluginInterface::SizeChecker::check() {
    gui::ViewHost* host = editor_.host();
    if (!host) return;
    const SizeTable table = editor_.sizeTable();
    if (table.entries.empty()) return;
    const gui::Rect screen = host->screenArea();
    const int index = sizeIndexForScreen(table, editor_.size(), {screen.width, screen.height});
    // The stored index changes only when a different, valid entry was chosen, so a fitting editor
    // is left alone.
    if (index == table.current || index < 0 || index >= int(table.entries.size())) return;
    editor_.storeSizeIndex(index);
    editor_.requestSize(table.entries[std::size_t(index)].size);
}

void GenericPluginInterface::requestSize(gui::Size size) {
    // On the editor's thread the request is carried out at once.
    if (std::this_thread::get_id() == editorThread_) {
        carryOutSizeRequest(size);
        return;
    }
    {
        std::lock_guard guard(postedMutex_);
        postedSize_ = size;
    }
    // The flag is raised only after the size is stored, and its release pairs with the acquire in
    // idle, so idle always finds the posted size.
    sizePosted_.store(true, std::memory_order_release);
}

void GenericPluginInterface::carryOutSizeRequest(gui::Size wanted) {
    const gui::Size old = size();
    // Sizes are compared after rounding, so 800.4 against 800 counts as the same and nothing
    // happens.
    if (std::lround(wanted.width) == std::lround(old.width) && std::lround(wanted.height) == std::lround(old.height))
        return;
    // The view takes the size first: a host may set the window's size from inside its answer.
    resize(wanted);
    // Without a request interface the new size simply stands; when the host refuses, the old size
    // comes back and a hint explains it.
    if (requests_ && !requests_->requestResize(wanted)) {
        resize(old);
        showHint(kCannotResize, sizeHintAnchor());
    }
}

void GenericPluginInterface::idle(double now) {
    // The exchange clears the flag, so each posting is carried out once; a later post is seen at
    // the next idle.
    if (sizePosted_.exchange(false, std::memory_order_acquire)) {
        std::optional<gui::Size> posted;
        {
            std::lock_guard guard(postedMutex_);
            // Swapping takes the size out and leaves the slot empty, so only the latest posted
            // size is used.
            posted.swap(postedSize_);
        }
        if (posted) carryOutSizeRequest(*posted);
    }
    // The base idle runs after any pending resize, so it sees the new size.
    EditorView::idle(now);
}
