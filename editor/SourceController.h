// The source bar: one button per active source of the five lists, in the Add Source menu's order, each
// with the handle (`SourceDragButton`) that is dragged onto targets (an XY controller has one per axis);
// the Add Source button and its menu. Clicking a button selects the source whose panel the section shows.
#pragma once

#include "editor/SourceKinds.h"
#include "editor/SourcePanel.h"
#include "gui/Button.h"
#include "gui/Menu.h"
#include "gui/Panels.h"

#include <array>
#include <functional>
#include <vector>

class SourceDragButton;

class SourceController : public gui::Control {
public:
    struct Selection {
        SourceKind kind = SourceKind::XLFO;
        int instance = -1; // none
        bool operator==(const Selection&) const = default;
    };
    struct Actions {
        std::function<void(Selection)> select;
        // A drag handle was pressed, moved, let go: the matrix source number, the pointer in root coordinates.
        std::function<void(int source, gui::Point at)> dragBegin;
        std::function<void(gui::Point at)> dragMove;
        std::function<void(gui::Point at)> dragEnd;
        std::function<void()> dragCancel;
        std::function<void(Selection)> removeSource;
    };

    explicit SourceController(ModulationContext& context);
    void setActions(Actions actions) { actions_ = std::move(actions); }
    Actions& actions() { return actions_; }

    // The sources in use, from the lists' Num Active values; rebuilds the buttons when they changed.
    void refresh();
    void setSelected(Selection selection);
    Selection selected() const { return selected_; }
    // "New XY Controller", "New XLFO", … in the source bar's order.
    gui::Menu addSourceMenu();
    void addSource(SourceKind kind);
    // The button of a set, or null when it is not in use.
    gui::Control* buttonOf(SourceKind kind, int instance) const;
    SourceDragButton* dragHandleOf(int source) const;
    gui::Button& addButton() { return *add_; }
    // The buttons of these matrix sources light up for a moment ("Show Modulation").
    void highlight(std::vector<int> sources);
    bool highlighted(SourceKind kind, int instance) const;
    static constexpr double kHighlightSeconds = 1.2;

    void layout() override;
    void paint(gui::Canvas& canvas) override;
    bool animate(double now) override;

private:
    class SourceButton;
    friend class SourceButton;

    ModulationContext& context_;
    Actions actions_;
    Selection selected_;
    std::array<int, 5> counts_{-1, -1, -1, -1, -1};
    gui::Button* add_;
    gui::ScrollStrip* strip_;
    std::vector<SourceButton*> buttons_;
    std::vector<int> highlighted_;
    double highlightStart_ = -1.0;
    float highlightLevel_ = 0.0f;
};

// The handle of one matrix source: dragging it onto a target knob connects the source to the target.
class SourceDragButton : public gui::Control {
public:
    SourceDragButton(int source, std::string text, gui::Color color);
    int source() const { return source_; }
    void setActions(const SourceController::Actions* actions) { actions_ = actions; }

    void paint(gui::Canvas& canvas) override;
    bool onMouseDown(const gui::MouseEvent& event) override;
    void onMouseDrag(const gui::MouseEvent& event) override;
    void onMouseUp(const gui::MouseEvent& event) override;
    void onCaptureLost() override;
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }

private:
    int source_;
    std::string text_;
    gui::Color color_;
    const SourceController::Actions* actions_ = nullptr;
};
