/*
 * Root editor that builds the top bar, the frequency display, four filter panels, the global
 * controls, the modulation section, the modulation indicators, the MIDI learn overlay and the drag
 * stage, and wires their callbacks to the plugin model. `modelNotification` may run on the audio
 * thread, so it only records changes in atomic flags and per-parameter bit words. `update` then
 * applies them to the controls on each frame, and `idle` handles controller moves, the welcome
 * hint, preset refresh and live display data, and wakes the host. The layout is wide when the
 * window is wider than the normal width. The modulation section appears when the window is taller
 * than the main area.
 */
#include "editor/LumenorInterface.h"

#include "editor/FilterController.h"
#include "editor/FilterPanel.h"
#include "editor/FrequencyDisplay.h"
#include "editor/GlobalControls.h"
#include "editor/MidiLearnOverlay.h"
#include "editor/ModulationDragStage.h"
#include "editor/ModulationIndicator.h"
#include "editor/ModulationSection.h"
#include "editor/SourceKinds.h"
#include "editor/TopBar.h"
#include "gui/Menu.h"
#include "gui/Theme.h"
#include "midi/ControllerMapStore.h"
#include "midi/ControllerMapping.h"
#include "midi/MidiLearn.h"
#include "persistence/SettingsSet.h"
#include "persistence/SharedSettings.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorShared.h"

#include <bit>
#include <cmath>

using namespace gui;

namespace {
constexpr float kTopBarHeight = 32.0f;
// Height of everything above the modulation section; the window counts as showing modulation only
// when it is taller than this.
constexpr float kMainHeight = 317.0f;
constexpr float kNormalWidth = 640.0f;
constexpr float kMargin = 8.0f;
} // namespace

LumenorInterface::LumenorInterface(LumenorPlugin& model)
    : GenericPluginInterface(gui::Size{float(model.editorWidth()), float(model.editorHeight())}, model), model_(model),
      bindings_(model),
      pendingParameters_(std::size_t(model.parameterCount() / 32 + 1)) {
    setProductName(model.pluginInfo().productName);
    topBar_ = &make<TopBar>();
    display_ = &make<FilterController>(model, bindings_);
    for (int i = 0; i < 4; ++i) {
        const FilterParameterSet& f = *model.filters.typedSet(i);
        // Each curve gets the seven parameter ids of its filter, in the order the display expects.
        display_->addCurve({f.freq.id(), f.peak.id(), f.enabled.id(), f.linked.id(), f.response.id(), f.slope.id(),
                            f.pan.id()});
    }
    for (int i = 0; i < 4; ++i)
        filterPanels_[std::size_t(i)] = &make<FilterPanel>(i, *model.filters.typedSet(i), bindings_);
    globals_ = &make<GlobalControls>(model, bindings_);
    // The filter block's section presets, from the display's corner.
    filtersMenu_ = &display_->make<Button>("FILTERS", [this] {
        MenuSession::open(*this, filtersMenu_->rectInRoot(), sectionPresetMenu(0, 0));
    });
    filtersMenu_->setTextSize(10.0f);
    filtersMenu_->setHelpText("Filter presets: load or save the settings of all four filters.");
    // The context is owned here and shared by reference with the section, the stage and the
    // indicators, so it is created before them.
    modulationContext_ = std::make_unique<ModulationContext>(ModulationContext{
        model, bindings_, [this](const std::string& message) { services().tell(model_.pluginInfo().productName, message); }});
    modulation_ = &make<ModulationSection>(*modulationContext_);
    ModulationSection::Actions modulationActions;
    modulationActions.sectionMenu = [this](int row, int instance, const Rect& at) {
        MenuSession::open(*this, at, sectionPresetMenu(row, instance));
    };
    modulationActions.sectionPresets = [this](int row, int instance) { return sectionPresetMenu(row, instance); };
    modulation_->setActions(std::move(modulationActions));
    // Under the learn overlay, over the panels: the knobs' modulation. The drag stage goes over everything
    // (it is added last).
    auto stage = std::make_unique<ModulationDragStage>(*modulationContext_, *display_);
    dragStage_ = stage.get();
    indicators_ = &make<ModulationIndicatorManager>(*modulationContext_, *dragStage_);
    // Drags that start on a modulation source are handed to the stage, which draws them and makes
    // the connection on drop.
    SourceController::Actions& dragActions = modulation_->sources().actions();
    dragActions.dragBegin = [this](int source, Point at) { dragStage_->begin(source, at); };
    dragActions.dragMove = [this](Point at) { dragStage_->move(at); };
    dragActions.dragEnd = [this](Point at) { dragStage_->drop(at); };
    dragActions.dragCancel = [this] { dragStage_->cancel(); };
    learnNames_ = std::make_unique<LearnNames>(model);
    learn_ = std::make_unique<MidiLearn>(model.shared().midiMap().map(), *learnNames_);
    learnOverlay_ = &make<MidiLearnOverlay>(*learn_, bindings_, model.parameterCount());
    learnOverlay_->setVisible(false);
    learnOverlay_->setLeave([this] { setLearnModeActive(false); });

    // Right-click on any bound control: the host's menu for that parameter. Controls bound later (the
    // modulation section rebinds its panels) get it through the hook.
    auto giveContextMenu = [this](ValueControl& control, int) {
        ValueControl::Callbacks callbacks = control.callbacks();
        callbacks.contextMenu = [this, &control](Point at) {
            if (const int index = bindings_.indexOf(control); index >= 0) showContextMenu(index, at);
        };
        control.setCallbacks(std::move(callbacks));
    };
    // Controls bound already get the menu now; the hook covers every later bind.
    for (int index = 0; index < model.parameterCount(); ++index)
        if (ValueControl* control = bindings_.control(index)) giveContextMenu(*control, index);
    bindings_.setBound(giveContextMenu);
    // Each finished gesture records one undo step and updates the undo and redo buttons.
    bindings_.setGestureEnded([this](int) {
        model_.recordUndoStep();
        refreshCommands();
    });
    TopBar::Actions actions;
    actions.undo = [this] { undo(); };
    actions.redo = [this] { redo(); };
    actions.compare = [this] { toggleCompare(); };
    actions.copy = [this] { copyCompare(); };
    actions.previous = [this] { stepPreset(false); };
    actions.next = [this] { stepPreset(true); };
    actions.modulation = [this] {
        model_.settings().showModulation.assign(!model_.settings().showModulation.value());
        applyEditorSize();
    };
    actions.wide = [this] {
        // Layout value 1 is wide. Any other value switches to 1, and 1 switches to 0.
        model_.settings().layout.assign(model_.settings().layout.value() == 1 ? 0 : 1);
        applyEditorSize();
    };
    actions.presetMenu = [this](const Rect& at) { MenuSession::open(*this, at, presetMenu()); };
    actions.presetContextMenu = [this](const Rect& at) { MenuSession::open(*this, at, presetContextMenu()); };
    actions.midiMenu = [this](const Rect& at) { MenuSession::open(*this, at, midiMenu()); };
    actions.helpMenu = [this](const Rect& at) { MenuSession::open(*this, at, helpMenu()); };
    topBar_->setActions(std::move(actions));

    // Added last, so it is drawn over the indicators and the learn overlay.
    add(std::move(stage));

    topBar_->setViewStates(model_.settings().showModulation.value(), model_.settings().layout.value() == 1);
    model_.initialiseHistories();
    model_.setListener(this);
    // After the listener is set, the controls are filled from the current model state once,
    // without waiting for a notification.
    layout();
    refreshFilterStates();
    refreshPreset();
    indicators_->refresh();
}

// Names for MIDI learn. A missing parameter or virtual parameter gives an empty name, and editor
// elements have no names.
class LumenorInterface::LearnNames : public MidiLearn::TargetNames {
public:
    explicit LearnNames(LumenorPlugin& model) : model_(model) {}
    int parameterCount() const override { return model_.parameterCount(); }
    std::string parameterName(int index) const override {
        const AbstractPluginParameter* p = model_.parameter(index);
        return p ? p->name() : std::string();
    }
    std::string virtualParameterName(int position) const override {
        const MidiVirtualPluginParameter* v = model_.virtualParameters().at(position);
        return v ? v->name() : std::string();
    }
    std::string editorElementName(int) const override { return {}; }

private:
    LumenorPlugin& model_;
};

bool LumenorInterface::learnModeActive() const {
    return learn_->active();
}

// While learning, the hint is hidden and the overlay takes focus so it receives key input.
void LumenorInterface::setLearnModeActive(bool active) {
    learn_->setActive(active);
    learnOverlay_->setVisible(active);
    if (active) {
        hideHint();
        learnOverlay_->takeFocus();
    }
    learnOverlay_->invalidate();
}

LumenorInterface::~LumenorInterface() {
    // Detaches from the model so no notification reaches an editor being destroyed.
    model_.setListener(nullptr);
}

// Only atomic stores happen here, so it can be called from any thread. A negative value means
// every parameter.
void LumenorInterface::modelNotification(int code, intptr_t value) {
    switch (code) {
    case GenericPlugin::ParameterChangedNotification:
        if (value < 0) {
            pendingAll_.store(true, std::memory_order_relaxed);
        } else if (std::size_t(value / 32) < pendingParameters_.size()) {
            // Sets bit value % 32 of word value / 32; for example, parameter 70 sets bit 6 of word
            // 2. Indices past the last word are dropped.
            pendingParameters_[std::size_t(value / 32)].fetch_or(1u << (value % 32), std::memory_order_relaxed);
        }
        // The preset's modified mark follows every edit.
        pendingPreset_.store(true, std::memory_order_relaxed);
        break;
    case GenericPlugin::ControllerActivityNotification:
        // Only the latest controller is kept; moves between two idle calls overwrite each other.
        movedController_.store(int(value), std::memory_order_relaxed);
        break;
    case GenericPlugin::ControllerMapChangedNotification:
        break;
    case GenericPlugin::PresetChangedNotification:
    case GenericPlugin::SettingsChangedNotification:
        pendingPreset_.store(true, std::memory_order_relaxed);
        break;
    default:
        break;
    }
    // Stored last with release, so a reader that acquires `pendingAny_` also sees the flags and
    // bits stored above it.
    pendingAny_.store(true, std::memory_order_release);
}

void LumenorInterface::applyPendingParameters() {
    // Clearing the flag before reading the bits means a change that arrives meanwhile sets it
    // again and is handled on the next frame.
    if (!pendingAny_.exchange(false, std::memory_order_acquire)) return;
    bool routingTouched = pendingAll_.exchange(false, std::memory_order_relaxed);
    // Rebuilding the indicators walks every slot: a knob dragged elsewhere should not pay for it each frame.
    bool indicatorsTouched = routingTouched;
    if (routingTouched) {
        // A full refresh of every binding covers all single bits, so they are just cleared.
        bindings_.refresh(-1);
        for (auto& word : pendingParameters_)
            word.store(0, std::memory_order_relaxed);
    } else {
        for (std::size_t w = 0; w < pendingParameters_.size(); ++w) {
            std::uint32_t bits = pendingParameters_[w].exchange(0, std::memory_order_relaxed);
            // Walks the set bits from lowest to highest: `countr_zero` finds the lowest one, and
            // `bits &= bits - 1` clears it. For example, 0b1010 yields bit 1, then bit 3.
            while (bits) {
                const int bit = std::countr_zero(bits);
                bits &= bits - 1;
                const int index = int(w * 32) + bit;
                bindings_.refresh(index);
                indicatorsTouched = indicatorsTouched || indicators_->concerns(index);
            }
        }
        // On this path the filter states are always refreshed after any change.
        routingTouched = true; // cheap: which filters take part follows a handful of parameters
    }
    if (routingTouched) refreshFilterStates();
    display_->refresh();
    modulation_->refresh();
    if (indicatorsTouched) indicators_->refresh();
}

void LumenorInterface::refreshFilterStates() {
    // A filter takes part when its enabled value is at least 0.5 and its position is below the
    // rounded active count. For example, with a count of 2, filter 2 is left out even when it is
    // enabled.
    const int active = int(std::lround(model_.parameterValue(model_.filters.numActiveParameter().id())));
    std::array<bool, 4> takingPart{};
    for (int i = 0; i < 4; ++i) {
        const bool enabled = model_.parameterValue(model_.filters.typedSet(i)->enabled.id()) >= 0.5f;
        takingPart[std::size_t(i)] = enabled && i < active;
        filterPanels_[std::size_t(i)]->setTakingPart(takingPart[std::size_t(i)]);
    }
    globals_->setActiveFilters(takingPart);
    display_->setCurvesShown(active);
    globals_->setRouting(model_.routing.typedValue());
}

void LumenorInterface::refreshPreset() {
    topBar_->setPreset(model_.presetRecord().name, model_.presetModified());
    refreshCommands();
}

void LumenorInterface::applyEditorSize() {
    // Settings are saved first; the requested size then comes from the model's width and height.
    saveSettings(model_.shared().settings(), model_.settings());
    topBar_->setViewStates(model_.settings().showModulation.value(), model_.settings().layout.value() == 1);
    requestSize({float(model_.editorWidth()), float(model_.editorHeight())});
}

GenericPluginInterface::SizeTable LumenorInterface::sizeTable() const {
    const LumenorSettings& settings = model_.settings();
    const float height = float(settings.editorHeight());
    SizeTable table;
    // The host's frame around the editor: a title bar and the host's own strip of plug-in controls.
    constexpr float kHostFrame = 64.0f;
    // Both entries use the settings' current height, so a host size change only swaps the width.
    // The entry index is the layout value.
    table.entries = {{{float(LumenorSettings::kNormalWidth), height}, kHostFrame},
                     {{float(LumenorSettings::kWideWidth), height}, kHostFrame}};
    table.current = settings.layout.value();
    table.lowest = settings.layout.minimum();
    table.highest = settings.layout.maximum();
    return table;
}

void LumenorInterface::storeSizeIndex(int index) {
    // The host has already chosen the size, so unlike `applyEditorSize`, nothing is requested
    // here.
    model_.settings().layout.assign(index);
    saveSettings(model_.shared().settings(), model_.settings());
    topBar_->setViewStates(model_.settings().showModulation.value(), model_.settings().layout.value() == 1);
}

Rect LumenorInterface::sizeHintAnchor() const {
    return topBar_->rectInRoot();
}

void LumenorInterface::refreshCommands() {
    topBar_->setCommandStates(model_.undoEnabled(), model_.redoEnabled(), model_.copyCompareEnabled(),
                              model_.currentCompareSlot());
}

void LumenorInterface::commandDone() {
    // After an undo, redo, compare or preset command, any parameter may have changed, so the next
    // `update` refreshes every binding.
    pendingAll_.store(true, std::memory_order_relaxed);
    pendingAny_.store(true, std::memory_order_release);
    refreshPreset();
    invalidate();
}

bool LumenorInterface::update(double now) {
    applyPendingParameters();
    // Set by `idle` after it asks the model for display data; the live values are drawn on the
    // frame that follows.
    if (liveDataArrived_.exchange(false, std::memory_order_acquire)) {
        if (modulation_->visible()) modulation_->showLive();
        indicators_->showLive();
    }
    return RootControl::update(now);
}

void LumenorInterface::idle(double now) {
    SharedSettings& shared = model_.shared().settings();
    // Hints stay off while MIDI learn is active, whatever the shared setting says.
    setHintsEnabled(shared.showInteractiveHelp.value() && !learn_->active());
    // The pending controller is consumed on every call. It is passed on only while learn is
    // active; otherwise it is dropped.
    if (const int moved = movedController_.exchange(-1, std::memory_order_relaxed); moved >= 0 && learn_->active()) {
        learn_->controllerMoved(moved);
        learnOverlay_->invalidate();
    }
    // Checked once per editor instance and only once a host exists. Clearing and saving the shared
    // flag keeps later editors from showing the hint again.
    if (!welcomed_ && host()) {
        // Once per user: the first editor shown explains the hints.
        welcomed_ = true;
        if (shared.showWelcomeHint.value()) {
            shared.showWelcomeHint.assign(false);
            saveSettings(shared, model_.settings());
            // Anchored to a 2×2 rect centred just under the top bar.
            showHint(kWelcome, {size().width * 0.5f - 1.0f, kTopBarHeight, 2.0f, 2.0f});
        }
    }
    if (pendingPreset_.exchange(false)) refreshPreset();
    // Display data is requested only while the section is shown or at least one indicator exists.
    if (modulation_->visible() || !indicators_->indicators().empty()) {
        // The processor computes display values only while somebody asks for them.
        model_.updateDisplayData(this);
        liveDataArrived_.store(true, std::memory_order_release);
    }
    // A notification from the audio thread could not wake the renderer itself.
    if (pendingAny_.load(std::memory_order_acquire) && host()) host()->wake();
    GenericPluginInterface::idle(now);
}

void LumenorInterface::layout() {
    const Size s = size();
    // The main area stays 640 wide. In the normal layout the panels are floor((624 − 24) / 4) =
    // 150 wide and start at 32 + 4 + 92 + 4 = 132.
    wide_ = s.width > kNormalWidth + 1.0f;
    topBar_->setBounds({0.0f, 0.0f, s.width, kTopBarHeight});
    const float mainWidth = kNormalWidth - 2 * kMargin;
    const float panelWidth = std::floor((mainWidth - 3 * kMargin) / 4.0f);
    float displayHeight = 92.0f;
    float panelTop = kTopBarHeight + 4.0f + displayHeight + 4.0f;
    float panelHeight = 132.0f;
    if (wide_) {
        displayHeight = 136.0f;
        panelTop = kTopBarHeight + 4.0f + displayHeight + 4.0f;
        // In the wide layout the display grows to 136, so the panels start at 176 and are 317 − 4
        // − 176 = 137 tall.
        panelHeight = kMainHeight - kMargin / 2 - panelTop;
    }
    display_->setBounds({kMargin, kTopBarHeight + 4.0f, mainWidth, displayHeight});
    filtersMenu_->setBounds({6.0f, 6.0f, 58.0f, 18.0f});
    for (int i = 0; i < 4; ++i)
        filterPanels_[std::size_t(i)]->setBounds(
            {kMargin + float(i) * (panelWidth + kMargin), panelTop, panelWidth, panelHeight});
    globals_->setWide(wide_);
    if (wide_)
        globals_->setBounds({kNormalWidth, kTopBarHeight + 4.0f, s.width - kNormalWidth - kMargin,
                             kMainHeight - kMargin / 2 - kTopBarHeight - 4.0f});
    else
        globals_->setBounds({0.0f, panelTop + panelHeight + 4.0f, s.width, kMainHeight - (panelTop + panelHeight + 4.0f)});
    // The modulation section is shown only when the window is more than one pixel taller than the
    // main area.
    modulation_->setVisible(s.height > kMainHeight + 1.0f);
    learnOverlay_->setBounds({0.0f, kTopBarHeight, s.width, s.height - kTopBarHeight});
    indicators_->setBounds({0.0f, 0.0f, s.width, s.height});
    dragStage_->setBounds({0.0f, 0.0f, s.width, s.height});
    modulation_->setBounds({kMargin, kMainHeight, s.width - 2 * kMargin, std::max(0.0f, s.height - kMainHeight - kMargin)});
}

void LumenorInterface::showContextMenu(int index, Point position) {
    // The host's own parameter menu takes precedence when it provides one.
    if (requests_ && requests_->showParameterContextMenu(index, position)) return;
    // A host without a menu of its own: ours.
    Menu menu = parameterMenu(index);
    // Opened at a 1×1 rect at the click, so the menu appears at the pointer.
    if (!menu.empty()) MenuSession::open(*this, {position.x, position.y, 1.0f, 1.0f}, std::move(menu));
}

// An unknown parameter gets an empty menu. MIDI Learn is always offered. Modulation items appear
// only when the parameter has a modulation target: "Show Modulation" when it is already modulated,
// otherwise an "Add Modulation" submenu.
Menu LumenorInterface::parameterMenu(int index) {
    Menu menu;
    if (!model_.parameter(index)) return menu;
    MenuItem learn;
    learn.title = "MIDI Learn";
    learn.action = [this, index] {
        setLearnModeActive(true);
        learn_->controlClicked(index);
        learnOverlay_->invalidate();
    };
    menu.push_back(std::move(learn));
    const int target = dragStage_->targetOfParameter(index);
    if (target < 0) return menu;
    if (indicators_->modulated(index)) {
        MenuItem show;
        show.title = "Show Modulation";
        show.action = [this, index] { showModulationOf(index); };
        menu.push_back(std::move(show));
        return menu;
    }
    MenuItem add;
    add.title = "Add Modulation";
    auto connect = [this, target](int source) {
        if (const char* message = dragStage_->connect(source, {target}))
            services().tell(model_.pluginInfo().productName, message);
    };
    for (SourceKind kind : kSourceKinds)
        for (int i = 0; i < sourceList(model_, kind).activeCount(); ++i)
            for (int axis = 0; axis < sourcesPerSet(kind); ++axis) {
                MenuItem item;
                // Kinds with two sources per set get an X or Y suffix on each axis entry.
                item.title = sourceLabel(kind, i) + (sourcesPerSet(kind) == 2 ? (axis == 0 ? " X" : " Y") : "");
                item.action = [connect, source = sourceNumber(kind, i, axis)] { connect(source); };
                add.submenu.push_back(std::move(item));
            }
    if (!add.submenu.empty()) add.submenu.push_back(MenuItem::separatorItem());
    // A new source connected at once.
    for (SourceKind kind : kSourceKinds) {
        MenuItem item;
        item.title = std::string("New ") + sourceTypeName(kind);
        const AbstractParameterSetList& list = sourceList(model_, kind);
        // Disabled when every set of that kind is already active.
        item.enabled = list.activeCount() < list.setCount();
        item.action = [this, kind, connect] {
            // A source created by `addSource` takes the index equal to the count before the call,
            // so it is connected only if the count actually grew.
            const int created = sourceList(model_, kind).activeCount();
            // The group is held for the whole of the source addition and the connection.
            ControlChangeManager::Group group(bindings_);
            modulation_->sources().addSource(kind);
            if (sourceList(model_, kind).activeCount() > created) connect(sourceNumber(kind, created));
        };
        add.submenu.push_back(std::move(item));
    }
    menu.push_back(std::move(add));
    return menu;
}

void LumenorInterface::showModulationOf(int index) {
    // Shows the modulation section first if it is hidden, so the highlight is visible.
    if (!model_.settings().showModulation.value()) {
        model_.settings().showModulation.assign(true);
        applyEditorSize();
    }
    const int target = dragStage_->targetOfParameter(index);
    ModMatrixParamController& slots = model_.matrixController();
    std::vector<int> sources;
    for (int k = 0; k < slots.slotCount(); ++k)
        if (slots.target(k) == target && slots.source(k) >= 0) sources.push_back(slots.source(k));
    modulation_->sources().highlight(sources);
    SourceKind kind{};
    int instance = 0, axis = 0;
    // Selects the set that holds the first source found, if that source number decodes to a set.
    if (!sources.empty() && sourceOf(sources.front(), kind, instance, axis)) modulation_->select({kind, instance});
}

bool LumenorInterface::onDropFile(const std::string& path, Point local) {
    (void)local;
    // A preset file dropped anywhere on the editor loads as one opened from the Preset menu.
    loadPreset(path);
    // Always reports the drop as handled.
    return true;
}
