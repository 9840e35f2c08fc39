// The source panels of the modulation section driven by synthetic input: each follows the set it is shown for,
// the XY pad moves both axes as one step to undo, and the envelope's dot follows the processor's display data
// and redraws only around itself.
#include "editor/EFPanel.h"
#include "editor/EGPanel.h"
#include "editor/LumenorInterface.h"
#include "editor/MidiSourcePanel.h"
#include "editor/ModulationSection.h"
#include "editor/XYPanel.h"
#include "gui/PixelBuffer.h"
#include "modulation/MidiModSource.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "product/LumenorPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A model with two sets of every source kind in use, shown with the modulation section.
struct Rig {
    LumenorPlugin model;
    std::unique_ptr<LumenorInterface> editor;

    // The layout, the modulation setting and two active sets of every kind are in place before the
    // editor is built over the model.
    Rig() {
        model.settings().layout.assign(0);
        model.settings().showModulation.assign(true);
        for (SourceKind kind : kSourceKinds)
            model.setParameterValue(sourceList(model, kind).numActiveParameter().id(), 2.0f, 0);
        editor = std::make_unique<LumenorInterface>(model);
    }
    // Selects the kind and instance in the modulation section, then returns that kind's panel cast
    // to the expected type; the panel must be reachable.
    template <typename Panel> Panel& show(SourceKind kind, int instance) {
        editor->modulation().select({kind, instance});
        auto* panel = dynamic_cast<Panel*>(editor->modulation().panel(kind));
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(panel->reachable());
        return *panel;
    }
    // The processor's display data with one source's value and details set, as the editor receives it.
    void receive(int source, float value, float detail0, float detail1) {
        // The bytes follow the order receiveDisplayData reads: a leading float, four 64-bit
        // integers, one float per matrix target, one value per source, then two detail floats per
        // source; only the chosen source gets nonzero entries.
        std::vector<std::uint8_t> bytes;
        BinaryMemoryWriter writer(bytes);
        writer.writeFloat(120.0f);
        for (int i = 0; i < 4; ++i)
            writer.writeInt64(-1);
        const ModulationMatrix::Description& d = model.matrixDescription();
        for (int i = 0; i < d.targetCount(); ++i)
            writer.writeFloat(0.0f);
        const int sources = int(d.sources.size());
        for (int i = 0; i < sources; ++i)
            writer.writeFloat(i == source ? value : 0.0f);
        for (int i = 0; i < sources; ++i) {
            writer.writeFloat(i == source ? detail0 : 0.0f);
            writer.writeFloat(i == source ? detail1 : 0.0f);
        }
        BinaryMemoryReader reader(bytes);
        model.receiveDisplayData(reader);
    }
};

// control finds the edited control on a panel, parameter finds that control's parameter in a given
// set, typed is what the user enters and expected is the resulting unit value.
struct RebindCase {
    const char* name;
    SourceKind kind;
    std::function<gui::ValueControl&(SourcePanel&)> control;
    std::function<const AbstractPluginParameter&(LumenorPlugin&, int set)> parameter;
    const char* typed;
    float expected;
};

TEST(SourcePanels, EverySetsLabelReadsBackAndOtherTextIsRefused) {
    for (SourceKind kind : kSourceKinds)
        for (int instance : {0, 1, 9, 15}) {
            SourceKind readKind{};
            int readInstance = -1;
            ASSERT_TRUE(parseSourceLabel(sourceLabel(kind, instance), readKind, readInstance))
                << sourceLabel(kind, instance);
            EXPECT_EQ(readKind, kind);
            EXPECT_EQ(readInstance, instance);
        }
    // Refused: empty text, a missing number, zero, a leading zero, trailing characters, a sign, an
    // unknown or lower-case name, an extra word and a number too large for int.
    for (const char* text : {"", "XLFO", "XLFO ", "XLFO 0", "XLFO 01", "XLFO 2x", "XLFO -1", "LFO 1", "xlfo 1",
                             "XY 1 X", "MIDI 99999999999"}) {
        SourceKind kind{};
        int instance = -1;
        EXPECT_FALSE(parseSourceLabel(text, kind, instance)) << '"' << text << '"';
    }
}

TEST(SourcePanels, EachPanelEditsTheSetItIsShownFor) {
    const std::vector<RebindCase> cases = {
        {"EG Attack", SourceKind::EG, [](SourcePanel& p) -> gui::ValueControl& { return static_cast<EGPanel&>(p).knob(EGPanel::Attack); },
         [](LumenorPlugin& m, int i) -> const AbstractPluginParameter& { return m.egs.typedSet(i)->attack; }, "250 ms", 0.25f},
        {"EG Hold", SourceKind::EG, [](SourcePanel& p) -> gui::ValueControl& { return static_cast<EGPanel&>(p).knob(EGPanel::Hold); },
         [](LumenorPlugin& m, int i) -> const AbstractPluginParameter& { return m.egExtensions.typedSet(i)->hold; }, "2 s", 2.0f},
        {"EF Release", SourceKind::EF, [](SourcePanel& p) -> gui::ValueControl& { return static_cast<EFPanel&>(p).release(); },
         [](LumenorPlugin& m, int i) -> const AbstractPluginParameter& { return m.efs.typedSet(i)->release; }, "1.5 s", 1.5f},
        {"MIDI Controller", SourceKind::Midi, [](SourcePanel& p) -> gui::ValueControl& { return static_cast<MidiSourcePanel&>(p).controller(); },
         [](LumenorPlugin& m, int i) -> const AbstractPluginParameter& { return m.midiSources.typedSet(i)->controllerNumber; }, "74", 74.0f},
        {"XY Ver", SourceKind::XY, [](SourcePanel& p) -> gui::ValueControl& { return static_cast<XYPanel&>(p).vertical(); },
         [](LumenorPlugin& m, int i) -> const AbstractPluginParameter& { return m.xyControllers.typedSet(i)->ver; }, "-0.5", -0.5f},
    };
    for (const RebindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no edit from an earlier case remains.
        Rig rig;
        // The controller number shows only while the source follows a controller.
        for (int i : {0, 1})
            rig.model.setParameterValue(rig.model.midiSources.typedSet(i)->input.id(), 5.0f, 0);
        std::lock_guard guard(rig.editor->lock());
        // Selecting instance 0 and then 1 checks that the same panel rebinds to the second set
        // instead of staying on the first.
        rig.editor->modulation().select({c.kind, 0});
        rig.editor->modulation().select({c.kind, 1});
        SourcePanel& panel = *rig.editor->modulation().panel(c.kind);
        ASSERT_EQ(panel.instance(), 1);
        gui::ValueControl& control = c.control(panel);
        ASSERT_TRUE(control.reachable());
        // bindings().indexOf gives the id of the parameter the control is bound to, which must be
        // set 2's.
        EXPECT_EQ(rig.editor->bindings().indexOf(control), c.parameter(rig.model, 1).id());
        const float first = c.parameter(rig.model, 0).value();
        // A double-click opens text entry, and the typed text ends with a return to commit it.
        guitest::doubleClick(*rig.editor, guitest::centre(control));
        guitest::type(*rig.editor, std::string(c.typed) + "\r");
        const AbstractPluginParameter& edited = c.parameter(rig.model, 1);
        // Compared in units: "250 ms" must give 0.25 and "2 s" 2.0, so these times are counted in
        // seconds.
        EXPECT_NEAR(edited.unitValueFromInternal(edited.value()), c.expected, 1e-3f);
        EXPECT_EQ(c.parameter(rig.model, 0).value(), first) << "the first set is left alone";
        // After an update the control shows the new value in normalised form.
        rig.editor->update(1.0);
        EXPECT_NEAR(control.value(), edited.normalise(edited.value()), 1e-6f);
    }
}

TEST(SourcePanels, DraggingTheXYPointMovesBothAxesAsOneStepToUndo) {
    Rig rig;
    std::lock_guard guard(rig.editor->lock());
    XYPanel& pad = rig.show<XYPanel>(SourceKind::XY, 1);
    const XYParameterSet& xy = *rig.model.xyControllers.typedSet(1);
    // pointAt maps pad values to panel coordinates, so the drag runs from the centre (0, 0) to
    // (0.5, -0.75).
    guitest::drag(*rig.editor, pad.toRoot(pad.pointAt(0.0f, 0.0f)), pad.toRoot(pad.pointAt(0.5f, -0.75f)));
    EXPECT_NEAR(xy.hor.value(), 0.5f, 0.01f);
    EXPECT_NEAR(xy.ver.value(), -0.75f, 0.01f);
    rig.editor->update(1.0);
    EXPECT_NEAR(pad.horizontal().value(), xy.hor.normalise(xy.hor.value()), 1e-6f) << "the values show it";
    // Set 1's horizontal axis stays at 0.
    EXPECT_EQ(rig.model.xyControllers.typedSet(0)->hor.value(), 0.0f);

    // Ctrl-click puts it back in the centre, again one step.
    guitest::click(*rig.editor, pad.toRoot(pad.pointAt(-0.5f, 0.5f)), gui::Modifier::Control);
    // The Ctrl-click resets both axes to 0 instead of moving the point to where it was clicked,
    // (-0.5, 0.5).
    EXPECT_EQ(xy.hor.value(), 0.0f);
    EXPECT_EQ(xy.ver.value(), 0.0f);
    // The first undo takes back the reset and the second the drag; after that nothing is left to
    // undo.
    rig.model.undo();
    EXPECT_NEAR(xy.hor.value(), 0.5f, 0.01f);
    EXPECT_NEAR(xy.ver.value(), -0.75f, 0.01f);
    rig.model.undo();
    EXPECT_EQ(xy.hor.value(), 0.0f);
    EXPECT_EQ(xy.ver.value(), 0.0f);
    EXPECT_FALSE(rig.model.undoEnabled()) << "the drag was one step";
}

// stage is sent as the first display detail, and level as both the source's value and the second
// detail.
struct MarkerCase {
    int stage;
    float level;
    int segment; // the stretch of the drawn envelope the dot lies on (between x[segment] and x[segment + 1])
};

TEST(SourcePanels, TheEnvelopeDotFollowsTheDisplayDataAndRedrawsOnlyAroundItself) {
    Rig rig;
    std::lock_guard guard(rig.editor->lock());
    EGParameterSet& eg = *rig.model.egs.typedSet(1);
    // Attack, decay and sustain at half their unit range and release at its full range give the
    // drawn envelope stretches wide enough to measure.
    for (auto [parameter, unit] : {std::pair<AbstractPluginParameter*, float>{&eg.attack, 0.5f},
                                   {&eg.decay, 0.5f}, {&eg.sustain, 0.5f}, {&eg.release, 1.0f}})
        rig.model.setParameterValue(parameter->id(), parameter->internalFromUnitValue(unit), 0);
    EGPanel& panel = rig.show<EGPanel>(SourceKind::EG, 1);
    const int source = sourceNumber(SourceKind::EG, 1);
    // The buffer has the editor's size, so render can draw the whole window into it.
    gui::PixelBuffer pixels(int(rig.editor->size().width), int(rig.editor->size().height));
    rig.editor->update(0.0);
    // Two renders with showLive between them come before the cases, so each later render returns
    // only what a case changed.
    rig.editor->render(pixels, 1.0f);
    panel.showLive();
    rig.editor->render(pixels, 1.0f);
    const EGPanel::Shape shape = panel.shape();
    ASSERT_GT(shape.x[2] - shape.x[1], 20.0f) << "the attack is drawn wide enough to measure";

    // The cases put stage 1 on segment 1, stage 2 on segment 2, stage 3 on segment 3 and stage 4
    // on segment 5.
    const MarkerCase cases[] = {{1, 0.25f, 1}, {1, 0.9f, 1}, {2, 0.75f, 2}, {3, 0.5f, 3}, {4, 0.25f, 5}, {4, 0.05f, 5}};
    float lastAttackX = 0.0f;
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " level " << c.level);
        rig.receive(source, c.level, float(c.stage), c.level);
        panel.showLive();
        const std::optional<gui::Point> dot = panel.marker();
        ASSERT_TRUE(dot);
        EXPECT_GT(dot->x, shape.x[std::size_t(c.segment)]);
        EXPECT_LT(dot->x, shape.x[std::size_t(c.segment) + 1]);
        // shape.y(level) is the curve's height for a level; the dot must lie within half a pixel
        // of it.
        EXPECT_NEAR(dot->y, shape.y(c.level), 0.5f) << "on the drawn curve at the level";
        // On the attack the dot must move right as the level rises, from 0.25 to 0.9.
        if (c.stage == 1) {
            EXPECT_GT(dot->x, lastAttackX) << "a higher level lies further along the attack";
            lastAttackX = dot->x;
        }
        // Only the dot's surroundings are drawn again, inside the envelope's display.
        const gui::PixelRect redrawn = rig.editor->render(pixels, 1.0f);
        const gui::Rect display = panel.display();
        const gui::Point origin = panel.toRoot({display.x, display.y});
        EXPECT_FALSE(redrawn.isEmpty());
        EXPECT_GE(float(redrawn.x) + 1.0f, origin.x - 12.0f);
        EXPECT_GE(float(redrawn.y) + 1.0f, origin.y - 12.0f);
        EXPECT_LE(float(redrawn.right()), origin.x + display.width + 12.0f);
        EXPECT_LE(float(redrawn.bottom()), origin.y + display.height + 12.0f);
    }
    // A first detail of -1 with a value of 0 is sent here for the idle state.
    rig.receive(source, 0.0f, -1.0f, 0.0f);
    panel.showLive();
    EXPECT_FALSE(panel.marker()) << "an idle envelope has no dot";
    // This render clears the old dot; the next one, with nothing changed, must draw nothing.
    rig.editor->render(pixels, 1.0f);
    panel.showLive();
    EXPECT_TRUE(rig.editor->render(pixels, 1.0f).isEmpty()) << "nothing moved, nothing is drawn";
}

// Each of six curves is compared at seven points from 0 to 1 with the source's own shape function,
// to within 2e-5.
TEST(SourcePanels, TheDrawnResponseCurvesAreTheSourcesOwn) {
    for (int curve = 0; curve < 6; ++curve)
        for (float x : {0.0f, 0.05f, 0.1f, 0.3f, 0.5f, 0.77f, 1.0f})
            EXPECT_NEAR(MidiSourcePanel::responseAt(curve, x),
                        MidiModSource::shape(static_cast<MidiModSource::ResponseCurve>(curve), x), 2e-5f)
                << "curve " << curve << " at " << x;
}

} // namespace
