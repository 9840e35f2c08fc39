// The binding of controls to the model: a bound control shows its parameter and follows the model's
// changes; its gestures reach the shell as beginEdit, performEdit and endEdit with the parameter's own
// values; linked parameters follow their master (by steps or relatively) and the mixed mark tells when
// they disagree.
#include "editor/ControlChangeManager.h"
#include "gui/Knob.h"
#include "gui/Switches.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Logs each call from the model as text. performEdit also writes the value into the model, so the
// model follows the gesture as it would with a host.
class RecordingShell : public GenericPlugin::Adapter {
public:
    explicit RecordingShell(GenericPlugin& model) : model_(model) {}
    void performEdit(int index, float value) override {
        model_.setParameterValue(index, value, 1);
        char text[64];
        // The %.4g format prints 20.0 as "20", which matches the expected log lines.
        std::snprintf(text, sizeof text, "edit %d %.4g", index, double(value));
        log.push_back(text);
    }
    void beginEdit(int index) override { log.push_back("begin " + std::to_string(index)); }
    void endEdit(int index) override { log.push_back("end " + std::to_string(index)); }
    void updateControllerMap() override {}
    void sendMidiToProcessor(const MidiMessage&) override {}
    void parametersChanged(int) override {}
    void presetChanged(int) override {}
    void exchangeDisplayData() override {}
    std::vector<std::string> log;

private:
    GenericPlugin& model_;
};

// The model is declared first, because the shell and the bindings both take it in their
// constructors. The destructor detaches the adapter, since the shell is destroyed before the
// model.
struct Rig {
    LumenorPlugin model;
    RecordingShell shell{model};
    ControlChangeManager bindings{model};
    Rig() { model.setAdapter(&shell); }
    ~Rig() { model.setAdapter(nullptr); }
};

TEST(ControlChangeManager, ABoundControlShowsItsParameterAndAGestureReachesTheShellInOrder) {
    Rig rig;
    const AbstractPluginParameter& mix = rig.model.mix;
    gui::Knob knob("Mix", gui::theme::globalColor);
    rig.bindings.bind(knob, mix.id());
    EXPECT_EQ(knob.value(), mix.normalise(mix.value()));
    EXPECT_EQ(knob.defaultValue(), mix.normalise(mix.defaultValue()));
    EXPECT_EQ(knob.valueText(), mix.text(mix.value()));
    // Typed text is parsed as a plain parameter value and returned normalised.
    EXPECT_EQ(knob.parse("25"), std::optional<float>(mix.normalise(25.0f)));
    // Fails only if the parameter has help text but the knob shows none.
    EXPECT_FALSE(knob.helpText().empty() && !mix.helpText().empty());

    knob.beginGesture();
    knob.changeValue(0.2f);
    knob.changeValue(0.3f);
    knob.endGesture();
    const std::string id = std::to_string(mix.id());
    // The shell receives the parameter's plain values, not the knob's normalised ones: 0.2 arrives
    // as 20 and 0.3 as 30, bracketed by one begin and one end.
    EXPECT_EQ(rig.shell.log, (std::vector<std::string>{"begin " + id, "edit " + id + " 20", "edit " + id + " 30",
                                                       "end " + id}));
    EXPECT_FLOAT_EQ(rig.model.parameterValue(mix.id()), 30.0f);

    // The model moved by the host: the control follows without reporting anything.
    rig.shell.log.clear();
    rig.model.setParameterValue(mix.id(), 80.0f, 1);
    // After a model change made outside the control, refresh updates the knob, and the empty log
    // shows that no edit was sent back.
    rig.bindings.refresh(mix.id());
    EXPECT_EQ(knob.value(), mix.normalise(80.0f));
    EXPECT_TRUE(rig.shell.log.empty());
}

TEST(ControlChangeManager, RebindingMovesAControlAndChoicesGetTheirSteps) {
    Rig rig;
    gui::SegmentedSwitch slope({"12", "24", "48"}, gui::theme::filterColors[0]);
    const int first = rig.model.filters.typedSet(0)->slope.id();
    const int second = rig.model.filters.typedSet(1)->slope.id();
    rig.bindings.bind(slope, first);
    // A switch bound to a three-choice parameter gets three steps.
    EXPECT_EQ(slope.steps(), 3);
    // Binding the same control to another parameter releases the first binding.
    rig.bindings.bind(slope, second);
    EXPECT_EQ(rig.bindings.control(first), nullptr);
    EXPECT_EQ(rig.bindings.control(second), &slope);
    // Setting the top position moves only the second slope, to its maximum.
    slope.setValueByUser(1.0f);
    const AbstractPluginParameter& secondSlope = rig.model.filters.typedSet(1)->slope;
    EXPECT_EQ(rig.model.parameterValue(second), secondSlope.maximum());
    EXPECT_EQ(rig.model.parameterValue(first), rig.model.filters.typedSet(0)->slope.defaultValue())
        << "untouched";
}

TEST(ControlChangeManager, LinkedParametersFollowTheirMasterAndTheMarkShowsDisagreement) {
    Rig rig;
    FilterParameterSet& one = *rig.model.filters.typedSet(0);
    FilterParameterSet& two = *rig.model.filters.typedSet(1);
    gui::Knob peak("Peak", gui::theme::filterColors[0]);
    gui::SegmentedSwitch slope({"12", "24", "48"}, gui::theme::filterColors[0]);
    rig.bindings.bind(peak, one.peak.id());
    rig.bindings.bind(slope, one.slope.id());
    rig.bindings.link(one.peak.id(), two.peak.id(), ControlChangeManager::LinkMode::Relative);
    rig.bindings.link(one.slope.id(), two.slope.id(), ControlChangeManager::LinkMode::Steps);

    rig.model.setParameterValue(one.peak.id(), 0.4f, 1);
    rig.model.setParameterValue(two.peak.id(), 0.2f, 1);
    // After a refresh with −1, the master's control shows the mixed mark, because the two peaks
    // differ.
    rig.bindings.refresh(-1);
    EXPECT_TRUE(peak.mixed());
    peak.setValueByUser(one.peak.normalise(0.8f));
    // Relative: the linked peak keeps its ratio to the master (0.2 at 0.4 becomes 0.4 at 0.8).
    EXPECT_NEAR(rig.model.parameterValue(two.peak.id()), one.peak.scaleRelative(0.2f, 0.4f, 0.8f), 1e-6);

    const float lowest = two.slope.minimum();
    rig.model.setParameterValue(one.slope.id(), lowest + 1.0f, 1);
    rig.model.setParameterValue(two.slope.id(), lowest, 1);
    rig.bindings.refresh(-1);
    // The master goes from lowest + 1 to lowest + 2. In step mode the link moves one step too,
    // from lowest to lowest + 1, and stays one step apart.
    slope.setValueByUser(1.0f); // 24 → 48: one step up moves the link from 12 to 24
    EXPECT_EQ(rig.model.parameterValue(two.slope.id()), lowest + 1.0f);
    EXPECT_TRUE(slope.mixed());
    rig.model.setParameterValue(two.slope.id(), lowest + 2.0f, 1);
    // Once the link equals its master, refreshing only the link's id clears the mark on the
    // master's control.
    rig.bindings.refresh(two.slope.id());
    EXPECT_FALSE(slope.mixed());
}

} // namespace
