/*
 * Static function tables for the CLAP extensions the plug-in offers. Each entry is a free function
 * that recovers the ClapPluginAdapter from the clap_plugin_t and forwards to it, its model, its
 * processor or its editor. find is the single lookup: it matches the host's extension id against
 * the tables, offers the GUI only when the model has an editor, and gives some extensions' compat
 * ids the same table. Port and configuration answers come from the processor's current channel
 * layout, so a layout chosen through configSelect changes what the audio-ports table reports
 * afterwards.
 */
#include "clap/ClapExtensions.h"

#include "clap/ClapContextMenu.h"
#include "clap/ClapPluginAdapter.h"
#include "clap/ClapPluginEditor.h"
#include "gui/EditorWindow.h"

#include "parameters/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The adapter's constructor stores itself as plugin_data, and from reads it back, so every
// callback reaches the same adapter.
ClapPluginAdapter& self(const clap_plugin_t* plugin) {
    return *ClapPluginAdapter::from(plugin);
}

// snprintf with "%s" truncates to capacity and terminates the text whenever capacity is above
// zero, so a long name is cut instead of overrunning the fixed CLAP name arrays.
void copyName(char* destination, size_t capacity, const char* text) {
    std::snprintf(destination, capacity, "%s", text);
}

// Audio ports: "Main In" and "Sidechain In", one "Main Out", all of the current layout's width.
uint32_t audioPortsCount(const clap_plugin_t* plugin, bool isInput) {
    // Inputs come from the adapter's port list, which buildPortDescriptions fills with Main In and
    // Sidechain In; the output side always reports one port.
    return isInput ? uint32_t(self(plugin).inputPorts().size()) : 1;
}

bool audioPortsGet(const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
    if (!info) return false;
    const auto& layout = self(plugin).processor()->layout();
    // Zeroing first leaves every unused field and the rest of the name empty; in_place_pair is
    // then set to CLAP_INVALID_ID, so no input is paired with an output for in-place processing.
    std::memset(info, 0, sizeof *info);
    info->in_place_pair = CLAP_INVALID_ID;
    if (isInput) {
        const auto& ports = self(plugin).inputPorts();
        if (index >= ports.size()) return false;
        const auto& port = ports[index];
        info->id = port.id;
        copyName(info->name, sizeof info->name, port.name);
        // Every port announces 64-bit support because the adapter converts double buffers through
        // its scratch channels.
        info->flags = port.flags | CLAP_AUDIO_PORT_SUPPORTS_64BITS;
        info->channel_count = port.channelCount;
        info->port_type = port.portType;
        return true;
    }
    // Only index 0 exists on the output side.
    if (index != 0) return false;
    info->id = 0;
    copyName(info->name, sizeof info->name, "Main Out");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS;
    // The output width follows the processor's current layout, so a layout of two channels gives a
    // two-channel Main Out.
    info->channel_count = uint32_t(layout.channelCount);
    info->port_type = layout.portType;
    return true;
}

const clap_plugin_audio_ports_t kAudioPorts = {audioPortsCount, audioPortsGet};

// Configurations: the channel layouts.
uint32_t configCount(const clap_plugin_t*) {
    // One configuration per channel layout; configGet uses the layout's index as the configuration
    // id.
    return GenericPluginProcessor::kLayoutCount;
}

bool configGet(const clap_plugin_t*, uint32_t index, clap_audio_ports_config_t* config) {
    if (!config || index >= uint32_t(GenericPluginProcessor::kLayoutCount)) return false;
    const auto& layout = GenericPluginProcessor::channelLayout(int(index));
    std::memset(config, 0, sizeof *config);
    config->id = index;
    copyName(config->name, sizeof config->name, layout.name);
    // Every configuration has the same two inputs and one output; only the main ports' width and
    // type are described.
    config->input_port_count = 2;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = uint32_t(layout.channelCount);
    config->main_input_port_type = layout.portType;
    config->has_main_output = true;
    config->main_output_channel_count = uint32_t(layout.channelCount);
    config->main_output_port_type = layout.portType;
    return true;
}

bool configSelect(const clap_plugin_t* plugin, clap_id id) {
    // selectLayout refuses unknown ids and any change while the plug-in is active.
    return self(plugin).selectLayout(id);
}

const clap_plugin_audio_ports_config_t kAudioPortsConfig = {configCount, configGet, configSelect};

// Note ports: one MIDI-preferring input.
uint32_t notePortsCount(const clap_plugin_t*, bool isInput) {
    // Note input only; the plug-in has no note output.
    return isInput ? 1 : 0;
}

bool notePortsGet(const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) {
    if (!info || !isInput || index != 0) return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    // Both dialects are accepted; the adapter turns CLAP note events into MIDI messages before
    // they reach the processor.
    info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
    copyName(info->name, sizeof info->name, "Note Port");
    return true;
}

const clap_plugin_note_ports_t kNotePorts = {notePortsCount, notePortsGet};

// Parameters: values live in the model.
uint32_t paramsCount(const clap_plugin_t* plugin) {
    return uint32_t(self(plugin).model()->parameterCount());
}

const AbstractPluginParameter* modelParameter(const clap_plugin_t* plugin, clap_id id) {
    // Clamping keeps the cast to int non-negative: any id above INT32_MAX reaches the model as
    // INT32_MAX.
    return self(plugin).model()->parameter(int(std::min<clap_id>(id, INT32_MAX)));
}

bool paramsGetInfo(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
    // The host's index is used as the model index here, and again below to look up the module
    // path.
    const AbstractPluginParameter* p = modelParameter(plugin, index);
    if (!p || !info) return false;
    std::memset(info, 0, sizeof *info);
    info->id = clap_id(p->id());
    // Automatable and stepped are the only flags given; the cookie stays null, so hosts pass null
    // cookies back.
    info->flags = (p->isAutomatable() ? uint32_t(CLAP_PARAM_IS_AUTOMATABLE) : 0u) |
                  (p->isStepped() ? uint32_t(CLAP_PARAM_IS_STEPPED) : 0u);
    info->cookie = nullptr;
    copyName(info->name, sizeof info->name, p->name().c_str());
    copyName(info->module, sizeof info->module, self(plugin).model()->modulePath(int(index)).c_str());
    info->min_value = p->minimum();
    info->max_value = p->maximum();
    info->default_value = p->defaultValue();
    return true;
}

bool paramsGetValue(const clap_plugin_t* plugin, clap_id id, double* value) {
    GenericPlugin* model = self(plugin).model();
    // The id is checked against parameterCount before the model is read, so an id past the count
    // fails.
    if (!value || id >= uint32_t(model->parameterCount())) return false;
    *value = model->parameterValue(int(id));
    return true;
}

bool paramsValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* buffer, uint32_t size) {
    const AbstractPluginParameter* p = modelParameter(plugin, id);
    // NaN is refused because clamp gives no ordered result for it; other values outside the range
    // are shown as the nearest bound, e.g. 1.5 on a parameter of 0 to 1 gets the text of 1.
    if (!p || !buffer || size == 0 || std::isnan(value)) return false;
    const double clamped = std::clamp(value, double(p->minimum()), double(p->maximum()));
    copyName(buffer, size, p->text(static_cast<float>(clamped)).c_str());
    return true;
}

bool paramsTextToValue(const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
    const AbstractPluginParameter* p = modelParameter(plugin, id);
    if (!p || !text || !value) return false;
    // parsed starts at the current value, so a parser that succeeds without writing it reports the
    // value unchanged.
    float parsed = p->value();
    if (!p->parseText(text, parsed)) return false;
    *value = parsed;
    return true;
}

void paramsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t* out) {
    // The adapter applies the host's events and sends its queued edits; see
    // ClapPluginAdapter::flush.
    self(plugin).flush(in, out);
}

const clap_plugin_params_t kParams = {paramsCount,       paramsGetInfo,     paramsGetValue,
                                      paramsValueToText, paramsTextToValue, paramsFlush};

uint32_t latencyGet(const clap_plugin_t* plugin) {
    return uint32_t(self(plugin).model()->latencySamples());
}
const clap_plugin_latency_t kLatency = {latencyGet};

uint32_t tailGet(const clap_plugin_t* plugin) {
    const int tail = self(plugin).tailSamples();
    // A negative tail from the adapter is reported as INT32_MAX, which CLAP reads as an infinite
    // tail.
    return tail >= 0 ? uint32_t(tail) : uint32_t(INT32_MAX);
}
const clap_plugin_tail_t kTail = {tailGet};

void timerFired(const clap_plugin_t* plugin, clap_id id) {
    // onTimer ignores any timer id other than the one the adapter registered.
    self(plugin).onTimer(id);
}
const clap_plugin_timer_support_t kTimerSupport = {timerFired};

bool stateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    return self(plugin).saveState(stream);
}
bool stateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    return self(plugin).loadState(stream);
}
const clap_plugin_state_t kState = {stateSave, stateLoad};

bool presetLoadFromLocation(const clap_plugin_t* plugin, uint32_t kind, const char* location,
                            const char* loadKey) {
    // The adapter accepts file locations only; the load key is not used.
    return self(plugin).loadPresetFromLocation(kind, location, loadKey);
}
const clap_plugin_preset_load_t kPresetLoad = {presetLoadFromLocation};

void trackInfoChanged(const clap_plugin_t* plugin) {
    self(plugin).trackInfoChanged();
}
const clap_plugin_track_info_t kTrackInfo = {trackInfoChanged};

void projectLocationSet(const clap_plugin_t* plugin, const clap_project_location_element_t*, uint32_t) {
    // The location elements are ignored; only the call's arrival is recorded, after which
    // trackInfoChanged stops asking the host.
    self(plugin).projectLocationChanged();
}
const clap_plugin_project_location_t kProjectLocation = {projectLocationSet};

// The editor window. Every function is for the main thread; a call before create or after destroy finds no
// editor and answers false.
ClapPluginEditor* editorOf(const clap_plugin_t* plugin) {
    return self(plugin).editor();
}

bool guiIsApiSupported(const clap_plugin_t*, const char* api, bool isFloating) {
    // Only the window api the editor window reports, and only embedded windows: a floating request
    // is always refused.
    return api && !isFloating && std::strcmp(api, gui::EditorWindow::windowApi()) == 0;
}
bool guiGetPreferredApi(const clap_plugin_t*, const char** api, bool* isFloating) {
    if (api) *api = gui::EditorWindow::windowApi();
    if (isFloating) *isFloating = false;
    // Fails only when api is null; isFloating may be null and is then skipped.
    return api != nullptr;
}
bool guiCreate(const clap_plugin_t* plugin, const char* api, bool isFloating) {
    // createEditor reuses an editor that already exists, so a repeated create succeeds without
    // building a second one.
    return guiIsApiSupported(plugin, api, isFloating) && self(plugin).createEditor();
}
void guiDestroy(const clap_plugin_t* plugin) {
    self(plugin).destroyEditor();
}
bool guiSetScale(const clap_plugin_t* plugin, double scale) {
    ClapPluginEditor* editor = editorOf(plugin);
    return editor && editor->setScale(scale);
}
bool guiGetSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
    ClapPluginEditor* editor = editorOf(plugin);
    if (!editor || !width || !height) return false;
    return editor->getSize(*width, *height);
}
bool guiCanResize(const clap_plugin_t*) {
    // The editor keeps a fixed size; resize hints and transient windows are refused as well.
    return false;
}
bool guiGetResizeHints(const clap_plugin_t*, clap_gui_resize_hints_t*) {
    return false;
}
bool guiAdjustSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
    ClapPluginEditor* editor = editorOf(plugin);
    if (!editor || !width || !height) return false;
    return editor->adjustSize(*width, *height);
}
bool guiSetSize(const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
    ClapPluginEditor* editor = editorOf(plugin);
    return editor && editor->setSize(width, height);
}
bool guiSetParent(const clap_plugin_t* plugin, const clap_window_t* window) {
    ClapPluginEditor* editor = editorOf(plugin);
    // window is dereferenced only after the null check.
    return editor && window && editor->setParent(*window);
}
bool guiSetTransient(const clap_plugin_t*, const clap_window_t*) {
    return false;
}
// Suggested titles are ignored; only embedded windows are supported.
void guiSuggestTitle(const clap_plugin_t*, const char*) {}
bool guiShow(const clap_plugin_t* plugin) {
    ClapPluginEditor* editor = editorOf(plugin);
    return editor && editor->show();
}
bool guiHide(const clap_plugin_t* plugin) {
    ClapPluginEditor* editor = editorOf(plugin);
    return editor && editor->hide();
}
const clap_plugin_gui_t kGui = {guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy,
                                guiSetScale,       guiGetSize,         guiCanResize, guiGetResizeHints,
                                guiAdjustSize,     guiSetSize,         guiSetParent, guiSetTransient,
                                guiSuggestTitle,   guiShow,            guiHide};

void posixFdReady(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t) {
    // Queued main-thread work runs first, then the editor reads the input waiting on the
    // descriptor.
    self(plugin).onFileDescriptor(fd);
}
const clap_plugin_posix_fd_support_t kPosixFdSupport = {posixFdReady};

EditorView* viewOf(const clap_plugin_t* plugin) {
    ClapPluginEditor* editor = editorOf(plugin);
    // Without an open editor the view is null, and the menu functions receive that null.
    return editor ? editor->view() : nullptr;
}
bool contextMenuPopulate(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
                         const clap_context_menu_builder_t* builder) {
    return clapmenu::populate(viewOf(plugin), target, builder);
}
bool contextMenuPerform(const clap_plugin_t* plugin, const clap_context_menu_target_t* target, clap_id action) {
    return clapmenu::perform(viewOf(plugin), target, action);
}
const clap_plugin_context_menu_t kContextMenu = {contextMenuPopulate, contextMenuPerform};

} // namespace

const void* ClapExtensions::find(const char* id, const ClapPluginAdapter& adapter) {
    // The GUI table is offered only when a model exists and has an editor; the file-descriptor
    // table is offered for every instance. Both tests check id themselves before the general null
    // check below.
    if (id && std::strcmp(id, CLAP_EXT_GUI) == 0) return adapter.model() && adapter.model()->hasEditor() ? &kGui : nullptr;
    if (id && std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &kPosixFdSupport;
    if (!id) return nullptr;
    struct Entry {
        const char* id;
        const void* table;
    };
    // Built once on first use; each compat id maps to the same table as its current id, so hosts
    // using either name get identical behaviour.
    static const Entry kEntries[] = {
        {CLAP_EXT_NOTE_PORTS, &kNotePorts},
        {CLAP_EXT_AUDIO_PORTS, &kAudioPorts},
        {CLAP_EXT_AUDIO_PORTS_CONFIG, &kAudioPortsConfig},
        {CLAP_EXT_PARAMS, &kParams},
        {CLAP_EXT_LATENCY, &kLatency},
        {CLAP_EXT_TAIL, &kTail},
        {CLAP_EXT_TIMER_SUPPORT, &kTimerSupport},
        {CLAP_EXT_STATE, &kState},
        {CLAP_EXT_PRESET_LOAD, &kPresetLoad},
        {CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad},
        {CLAP_EXT_TRACK_INFO, &kTrackInfo},
        {CLAP_EXT_TRACK_INFO_COMPAT, &kTrackInfo},
        {CLAP_EXT_PROJECT_LOCATION, &kProjectLocation},
        {CLAP_EXT_CONTEXT_MENU, &kContextMenu},
        {CLAP_EXT_CONTEXT_MENU_COMPAT, &kContextMenu},
    };
    // Linear search, first match wins; an unknown id gives nullptr, which the host takes as an
    // absent extension.
    for (const Entry& entry : kEntries)
        if (std::strcmp(entry.id, id) == 0) return entry.table;
    return nullptr;
}
