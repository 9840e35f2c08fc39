// The filter display's interactive part: one curve per filter drawn from its own parameters, one dot per
// filter whose x is its cut-off and whose height its Peak, lines from linked dots to their common centre and
// a handle there. Dragging a dot writes Freq and Peak; Ctrl-click cycles the response, Shift-click the slope;
// with Alt a linked filter brings its whole group along, in parallel, or with Ctrl as well turned and scaled
// around the group's centre.
#pragma once

#include "editor/FilterCurve.h"
#include "editor/FrequencyDisplay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ControlChangeManager;
class GenericPlugin;

class FilterController : public FrequencyDisplay {
public:
    static constexpr float kMargin = 8.0f;
    static constexpr float kDotRadius = 7.5f;
    static constexpr float kPeakFraction = 0.5f;
    // Smaller changes are not written: a dot let go where it was must not touch the parameter.
    static constexpr float kWriteThreshold = 1.1920929e-7f;

    struct Ids {
        int freq = -1, peak = -1, enabled = -1, linked = -1, response = -1, slope = -1, pan = -1;
    };

    // One filter's view state, reread from its parameters after every change.
    class Curve {
    public:
        using FilterCurve = ::FilterCurve;
        enum class Edit { None, Position, Slope, Response };

        explicit Curve(const Ids& ids) : ids(ids) {}
        Ids ids;
        float frequencyPosition = 0.5f; // normalised
        float peakPosition = 0.0f;      // normalised
        bool enabled = true;
        bool linked = false;
        int response = 0;
        int slope = 1;
        float pan = 0.0f; // octaves
        float peak = 0.0f;
        Edit edit = Edit::None;
        float highlight = 0.0f; // 0 … 255
        FilterShape shape() const { return {response, slope, peak}; }
    };

    FilterController(GenericPlugin& model, ControlChangeManager& bindings);

    Curve& addCurve(const Ids& ids);
    Curve& curve(int index) { return curves_[std::size_t(index)]; }
    int curveCount() const { return int(curves_.size()); }
    // Rereads every curve's parameters; redraws when something changed.
    void refresh();
    // Filters beyond the count are neither drawn nor hit.
    void setCurvesShown(int count);
    int curvesShown() const { return curvesShown_; }

    // Geometry, local coordinates.
    float dotAreaWidth() const;
    float peakTravel() const;
    gui::Point dotCentre(int index) const;
    // The filter whose dot is at the point (the active one first), or −1.
    int dotAt(gui::Point local) const;
    int linkedCount() const;
    gui::Point linkCentre() const;
    bool linkHandleAt(gui::Point local) const;

    // The filter being dragged, or −1.
    int activeFilter() const { return active_; }
    std::uint32_t selection() const { return selection_; }
    // Told which filter is being edited (−1 when the edit ends).
    void setEditingChanged(std::function<void(int)> handler) { editingChanged_ = std::move(handler); }

    void paint(gui::Canvas& canvas) override;
    void paintOver(gui::Canvas& canvas) override;
    gui::Control* controlAt(gui::Point local) override;
    bool onMouseDown(const gui::MouseEvent& event) override;
    void onMouseDrag(const gui::MouseEvent& event) override;
    void onMouseUp(const gui::MouseEvent& event) override;
    void onMouseMove(const gui::MouseEvent& event) override;
    void onMouseLeave() override;
    void onCaptureLost() override;
    bool animate(double now) override;

private:
    struct CurveCache {
        FilterShape shape{-1, -1, -1.0f};
        float cutoff = 0.0f, step = 0.0f;
        gui::Size size;
        std::vector<float> heights; // y per column
    };
    struct Start {
        gui::Point centre;
        float distance = 0.0f; // from the link centre
        float angle = 0.0f;
    };

    bool shown(int index) const { return index >= 0 && index < std::min(curvesShown_, curveCount()); }
    void paintCurve(gui::Canvas& canvas, int index);
    void paintDot(gui::Canvas& canvas, int index);
    void paintReadout(gui::Canvas& canvas);
    std::uint32_t selectionFor(int clicked, std::uint32_t modifiers) const;
    void setSelection(std::uint32_t selection);
    void restartGeometry(gui::Point mouse);
    bool isPolar(std::uint32_t selection, std::uint32_t modifiers) const;
    void moveTo(int index, gui::Point centre);
    void writeIfChanged(int id, float normalised);
    void writeValue(int id, float value);
    void endDrag();
    void setHover(int index);

    GenericPlugin& model_;
    ControlChangeManager& bindings_;
    std::vector<Curve> curves_;
    std::vector<CurveCache> caches_;
    int curvesShown_ = 1;
    int hover_ = -1;
    int active_ = -1;
    std::uint32_t selection_ = 0;
    bool dragging_ = false;
    bool polar_ = false;
    bool handleDrag_ = false;
    std::uint32_t dragModifiers_ = 0;
    gui::Point downPoint_;
    gui::Point lastMouse_;
    gui::Point dragCentre_;
    std::array<Start, 4> starts_{};
    double lastAnimation_ = -1.0;
    std::function<void(int)> editingChanged_;
};
