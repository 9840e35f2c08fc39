// Every parameter of the product can be reached in the editor: a control bound to it once its source or
// step is shown, a slot's source and target through the slot's menus, and the lists' counts through the
// commands that add and remove sources, steps and slots.
#include "editor/LumenorInterface.h"
#include "editor/ModulationScrollStrip.h"
#include "editor/ModulationSection.h"
#include "editor/SourceSlotController.h"
#include "editor/XLFOController.h"
#include "editor/XLFOPanel.h"
#include "product/LumenorPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(EditorReach, EveryParameterHasAControlAMenuOrACommand) {
    LumenorPlugin model;
    model.settings().layout.assign(1);
    model.settings().showModulation.assign(true);
    auto fill = [&](AbstractParameterSetList& list) {
        model.setParameterValue(list.numActiveParameter().id(), float(list.setCount()), 0);
    };
    for (AbstractParameterSetList* list : std::initializer_list<AbstractParameterSetList*>{
             &model.filters, &model.xlfos, &model.egs, &model.efs, &model.midiSources, &model.xyControllers, &model.slots})
        fill(*list);
    for (int i = 0; i < model.xlfos.setCount(); ++i)
        fill(model.xlfos.typedSet(i)->steps);
    LumenorInterface editor(model);
    std::lock_guard guard(editor.lock());
    editor.update(0.0);

    std::set<int> reached;
    auto collect = [&] {
        for (int id = 0; id < model.parameterCount(); ++id)
            if (editor.controlFor(id)) reached.insert(id);
    };
    collect();
    ModulationSection& section = editor.modulation();
    for (SourceKind kind : kSourceKinds)
        for (int i = 0; i < sourceList(model, kind).activeCount(); ++i) {
            section.select({kind, i});
            editor.update(0.0);
            collect();
            if (kind != SourceKind::XLFO) continue;
            // Each step's own controls are in the step interface while that step is edited.
            XLFOController& steps = static_cast<XLFOPanel&>(*section.panel(kind)).steps();
            for (int m = 0; m < steps.stepCount(); ++m) {
                guitest::click(editor, guitest::centre(steps.slider(m)));
                editor.update(0.0);
                ASSERT_EQ(steps.editedStep(), m);
                collect();
            }
            steps.hide();
        }
    // Commands: Add/Remove Source, Add/Remove Step, drops and Remove Slot change the counts.
    for (AbstractParameterSetList* list : std::initializer_list<AbstractParameterSetList*>{
             &model.xlfos, &model.egs, &model.efs, &model.midiSources, &model.xyControllers, &model.slots})
        reached.insert(list->numActiveParameter().id());
    for (int i = 0; i < model.xlfos.setCount(); ++i)
        reached.insert(model.xlfos.typedSet(i)->steps.numActiveParameter().id());
    // A slot's source and target: the menus of its row.
    for (int k = 0; k < model.slots.activeCount(); ++k) {
        SourceSlotController& row = section.slotArea().row(k);
        if (!row.sourceMenu().empty()) reached.insert(model.slots.typedSet(k)->source.id());
        if (!row.targetMenu().empty()) reached.insert(model.slots.typedSet(k)->target.id());
    }

    std::vector<std::string> missing;
    for (int id = 0; id < model.parameterCount(); ++id)
        if (!reached.count(id)) missing.push_back(model.parameter(id)->name());
    EXPECT_TRUE(missing.empty()) << missing.size() << " parameters out of reach, the first: " << missing.front();
    EXPECT_EQ(model.parameterCount(), 709);
}

} // namespace
