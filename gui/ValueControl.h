// A control that shows and edits one value: knobs, switches, option menus and value displays. The value is
// normalised (0…1); stepped values have a number of positions. Edits are reported as gestures (begin,
// values, end), which the editor's binding turns into the model's edits; values set from outside (the
// model, host automation) never report back.
#pragma once

#include "gui/Control.h"

#include <functional>
#include <optional>
#include <string>

namespace gui {

class ValueControl : public Control {
public:
    struct Callbacks {
        std::function<void()> gestureBegin;
        std::function<void(float normalised)> valueChanged;
        std::function<void()> gestureEnd;
        // Right click: the position in root coordinates.
        std::function<void(Point)> contextMenu;
    };
    // Normalised value → text, and text → normalised value (nothing when the text means no value).
    using Formatter = std::function<std::string(float)>;
    using Parser = std::function<std::optional<float>(const std::string&)>;

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
    const Callbacks& callbacks() const { return callbacks_; }
    void setFormatter(Formatter formatter) { formatter_ = std::move(formatter); }
    void setParser(Parser parser) { parser_ = std::move(parser); }

    float value() const { return value_; }
    // From outside: shows the value, reports nothing.
    void setValue(float normalised);
    float defaultValue() const { return default_; }
    void setDefaultValue(float normalised) { default_ = normalised; }
    // 0: continuous; n ≥ 2: n positions at 0, 1/(n−1), … 1.
    int steps() const { return steps_; }
    void setSteps(int steps) { steps_ = steps < 2 ? 0 : steps; }
    // Several parameters move together and do not all agree: the control shows a mark.
    bool mixed() const { return mixed_; }
    void setMixed(bool mixed);

    std::string valueText() const;
    std::string textFor(float normalised) const;
    std::optional<float> parse(const std::string& text) const;
    bool editing() const { return gestureOpen_; }

    // A user edit: the gesture opens on the first change and stays open until endGesture.
    void beginGesture();
    void changeValue(float normalised);
    void endGesture();
    // A single edit as one gesture (a click, a typed value, a reset).
    void setValueByUser(float normalised);

    bool onMouseDown(const MouseEvent& event) override;

protected:
    // Snapped to the steps and clamped.
    float quantised(float normalised) const;
    virtual void valueUpdated() { invalidate(); }

private:
    Callbacks callbacks_;
    Formatter formatter_;
    Parser parser_;
    float value_ = 0.0f;
    float default_ = 0.0f;
    int steps_ = 0;
    bool mixed_ = false;
    bool gestureOpen_ = false;
};

} // namespace gui
