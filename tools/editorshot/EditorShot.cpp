/*
 * Builds a model and an editor in this process and returns a picture of them, or an empty buffer
 * with `error` set. The layout settings are set first and the preset and `--set` values loaded
 * next, all before the editor exists. The interaction steps then run in a fixed order: hover,
 * press, held dot, source panel, Ctrl-clicks, slot scroll, top menu, MIDI Learn, option menu.
 * Several steps call `update(0.0)`, so that later steps read positions from a current layout. The
 * first step that fails stops the render.
 */
#include "tools/editorshot/EditorShot.h"

#include "editor/FilterController.h"
#include "editor/LumenorInterface.h"
#include "editor/ModulationSection.h"
#include "editor/TopBar.h"
#include "gui/Menu.h"
#include "midi/MidiLearn.h"
#include "gui/Switches.h"
#include "product/LumenorPlugin.h"

namespace {

// A linear search on the exact parameter name that answers the first matching id, or -1 when no
// parameter has that name.
int parameterNamed(const LumenorPlugin& model, const std::string& name) {
    for (int i = 0; i < model.parameterCount(); ++i)
        if (model.parameter(i)->name() == name) return i;
    return -1;
}

} // namespace

gui::PixelBuffer EditorShot::render(std::string& error) const {
    LumenorPlugin model;
    // The layout and modulation settings are assigned before the editor is built, so that it is
    // built with that size.
    model.settings().layout.assign(wide ? 1 : 0);
    model.settings().showModulation.assign(modulation);
    if (!preset.empty()) {
        const ErrorResult loaded = model.loadPresetFile(preset, GenericPlugin::PresetOrigin::Host);
        if (!loaded.succeeded()) {
            error = "cannot load the preset \"" + preset + "\": " + loaded.errorMessage();
            return {};
        }
    }
    for (const auto& [name, text] : set) {
        const int index = parameterNamed(model, name);
        if (index < 0) {
            error = "no parameter \"" + name + "\"";
            return {};
        }
        float value = 0.0f;
        if (!model.parameter(index)->parseText(text, value)) {
            error = "\"" + text + "\" is no value of \"" + name + "\"";
            return {};
        }
        // Values are applied in the order given, so when a name is set twice the later value wins.
        model.setParameterValue(index, value, 0);
    }

    LumenorInterface editor(model);
    // The editor's lock is held from the first update until `renderAll` returns, so every mouse
    // event and the drawing act on one state.
    std::lock_guard guard(editor.lock());
    // Lays the editor out from the model's values, so that the control rectangles read below are
    // in place.
    editor.update(0.0);
    // Sets `error` whenever it answers null, so each caller only has to return the empty buffer.
    auto controlOf = [&](const std::string& name) -> gui::ValueControl* {
        const int index = parameterNamed(model, name);
        gui::ValueControl* control = index >= 0 ? editor.controlFor(index) : nullptr;
        if (!control) error = "the editor shows no control for \"" + name + "\"";
        return control;
    };
    if (!hover.empty()) {
        gui::ValueControl* control = controlOf(hover);
        if (!control) return {};
        // Only moves the pointer to the control's centre, with no button down, which gives the
        // hover state.
        editor.mouseMove({control->rectInRoot().center(), 0, gui::MouseButton::Left});
    }
    if (!press.empty()) {
        gui::ValueControl* control = controlOf(press);
        if (!control) return {};
        const gui::Point at = control->rectInRoot().center();
        editor.mouseMove({at, 0, gui::MouseButton::Left});
        // A move followed by a press and no release, so the control stays held, as in a drag.
        editor.mouseDown({at, gui::Modifier::LeftButton, gui::MouseButton::Left});
    }
    if (holdDot > 0) {
        FilterController& display = editor.display();
        // `holdDot` counts from 1 while `dotCentre` takes a 0-based index; a value above
        // `curvesShown()` names a dot that is not drawn.
        if (holdDot > display.curvesShown()) {
            error = "filter " + std::to_string(holdDot) + " has no dot on the display";
            return {};
        }
        const gui::Point at = display.toRoot(display.dotCentre(holdDot - 1));
        editor.mouseMove({at, 0, gui::MouseButton::Left});
        editor.mouseDown({at, gui::Modifier::LeftButton, gui::MouseButton::Left});
    }
    if (!source.empty()) {
        SourceKind kind{};
        int instance = 0;
        // The instance must lie below both `setCount()` and `activeCount()`. For example, with two
        // active XLFOs "XLFO 3" is rejected by this second check.
        if (!parseSourceLabel(source, kind, instance) || instance >= sourceList(model, kind).setCount()) {
            error = "no source called \"" + source + "\" (XY n, XLFO n, EG n, EF n, MIDI n)";
            return {};
        }
        if (sourceList(model, kind).activeCount() <= instance) {
            error = "\"" + source + "\" is not in use (raise the list's Num Active with --set)";
            return {};
        }
        editor.modulation().select({kind, instance});
        // Updated again so that the selected source's panel is laid out before the slot scroll and
        // the later steps.
        editor.update(0.0);
    }
    for (const std::string& name : ctrlClick) {
        gui::ValueControl* control = controlOf(name);
        if (!control) return {};
        const gui::Point at = control->rectInRoot().center();
        // Each control gets a full move, press and release with Control held, in the order given.
        editor.mouseMove({at, gui::Modifier::Control, gui::MouseButton::Left});
        editor.mouseDown({at, gui::Modifier::Control | gui::Modifier::LeftButton, gui::MouseButton::Left});
        editor.mouseUp({at, gui::Modifier::Control, gui::MouseButton::Left});
    }
    if (!ctrlClick.empty()) editor.update(0.0);
    if (slotScroll > 0.0f) {
        editor.modulation().slotArea().scrollStrip().scrollTo(slotScroll);
        editor.update(0.0);
    }
    if (!topMenu.empty()) {
        TopBar& bar = editor.topBar();
        if (topMenu == "Preset")
            gui::MenuSession::open(editor, bar.presetDisplay().rectInRoot(), editor.presetMenu());
        else if (topMenu == "MIDI")
            gui::MenuSession::open(editor, bar.midiButton().rectInRoot(), editor.midiMenu());
        else if (topMenu == "Help")
            gui::MenuSession::open(editor, bar.helpButton().rectInRoot(), editor.helpMenu());
        else if (topMenu == "Filters")
            gui::MenuSession::open(editor, editor.filtersMenuButton().rectInRoot(), editor.sectionPresetMenu(0, 0));
        else {
            error = "no menu called \"" + topMenu + "\" (Preset, MIDI, Help, Filters)";
            return {};
        }
    }
    if (!learn.empty()) {
        editor.setLearnModeActive(true);
        if (learn != "-") {
            gui::ValueControl* control = controlOf(learn);
            if (!control) return {};
            // `controlOf` only checks that a control is shown; the Learn selection itself takes
            // the parameter's id.
            editor.midiLearn().controlClicked(parameterNamed(model, learn));
        }
    }
    if (!openMenu.empty()) {
        auto* menu = dynamic_cast<gui::OptionMenu*>(controlOf(openMenu));
        if (!menu) {
            // Keeps the message from `controlOf` when the control was missing, and only otherwise
            // reports that the control is not an option menu.
            if (error.empty()) error = "\"" + openMenu + "\" has no option menu";
            return {};
        }
        menu->openMenu();
    }
    // The whole editor is drawn offscreen at the chosen display scale.
    return editor.renderAll(scale);
}
