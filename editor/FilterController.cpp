/*
 * Mirrors each filter's parameters into a Curve record, draws the curves and dots from those
 * records, and turns mouse presses and drags into parameter edits through the change manager.
 * refresh() rereads every parameter after each write, so the drawing always follows what the
 * parameters hold, not where the pointer went. A press chooses a dot or the link handle, opens an
 * edit group and begins the edits of the selected filters. Each drag step moves the selected dots
 * from the snapshot taken at the press, and endDrag closes the edits and the group. selection_
 * (one bit per filter), active_ and hover_ are shared by input, animation and painting. caches_
 * runs parallel to curves_ and keeps the heights of each curve's response.
 */
#include "editor/FilterController.h"

#include "core/GenericPlugin.h"
#include "editor/ControlChangeManager.h"
#include "gui/Math.h"
#include "gui/Theme.h"
#include "parameters/AbstractPluginParameter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

using namespace gui;

namespace {
// Time for a highlight to go from 0 to 255. animate() steps by elapsed × 255 / 0.15, so a 30 ms
// frame moves it 51 units.
constexpr float kHighlightSeconds = 0.15f;
// Only Alt and Ctrl decide the group and the mode. Shift pressed or released mid-drag changes
// neither.
constexpr std::uint32_t kGroupModifiers = Modifier::Alt | Modifier::Control;
constexpr Color kRightPanColor = Color::rgb(0xFF4A4A);

float distanceOf(Point a, Point b) {
    return math::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
} // namespace

FilterController::FilterController(GenericPlugin& model, ControlChangeManager& bindings)
    : model_(model), bindings_(bindings) {
    // The grid shares the dots' margins so a dot stands on its cut-off's grid line.
    leftMargin_ = kMargin;
    rightMargin_ = -1.0f;
    setHelpText("Drag a dot to set its filter's Freq and Peak. Ctrl-click: response, Shift-click: slope. "
                "Alt-drag moves linked filters together, Alt+Ctrl-drag turns and scales them around their centre.");
}

// caches_ grows with curves_ so paintCurve can index both by the same number. The returned
// reference lasts only until the next addCurve, because the vector may reallocate.
FilterController::Curve& FilterController::addCurve(const Ids& ids) {
    curves_.emplace_back(ids);
    caches_.emplace_back();
    refresh();
    return curves_.back();
}

void FilterController::refresh() {
    bool changed = false;
    // An id of −1 means the filter has no such parameter. Its field reads 0, so enabled and linked
    // become false and response becomes 0.
    const auto read = [this](int id) { return id >= 0 ? model_.parameterValue(id) : 0.0f; };
    // Dots are placed by normalised values, so a dot maps linearly onto its travel whatever the
    // parameter's range.
    const auto normalised = [this](int id) {
        const AbstractPluginParameter* p = id >= 0 ? model_.parameter(id) : nullptr;
        return p ? p->normalise(p->value()) : 0.0f;
    };
    for (Curve& c : curves_) {
        Curve before = c;
        c.frequencyPosition = normalised(c.ids.freq);
        c.peakPosition = normalised(c.ids.peak);
        c.peak = read(c.ids.peak);
        c.enabled = read(c.ids.enabled) >= 0.5f;
        c.linked = read(c.ids.linked) >= 0.5f;
        // Switch values are stored as floats; rounding turns e.g. 1.9999 into 2.
        c.response = int(std::lround(read(c.ids.response)));
        c.slope = int(std::lround(read(c.ids.slope)));
        c.pan = read(c.ids.pan);
        changed = changed || before.frequencyPosition != c.frequencyPosition ||
                  before.peakPosition != c.peakPosition || before.enabled != c.enabled ||
                  before.linked != c.linked || before.response != c.response || before.slope != c.slope ||
                  before.pan != c.pan;
    }
    // Redrawing only on a change lets refresh run after every write without needless repaints.
    if (changed) invalidate();
}

void FilterController::setCurvesShown(int count) {
    if (count == curvesShown_) return;
    curvesShown_ = count;
    // A hovered filter that is no longer shown loses its hover, so its highlight and readout go
    // away.
    if (hover_ >= count) setHover(-1);
    invalidate();
}

float FilterController::dotAreaWidth() const {
    // The floor of 1 keeps moveTo and paintCurve from dividing by zero when the bounds are tiny or
    // empty.
    return std::max(bounds().width - 2 * kMargin, 1.0f);
}

float FilterController::peakTravel() const {
    // For example, a height of 200 gives floor(100) − 8 = 92 pixels of travel.
    return std::max(std::floor(bounds().height * kPeakFraction) - kMargin, 1.0f);
}

Point FilterController::dotCentre(int index) const {
    const Curve& c = curves_[std::size_t(index)];
    // Peak 1 puts the dot at y = kMargin, and Peak 0 puts it at kMargin + travel, the zero line of
    // paintCurve. With a width of 300, the area is 284, so Freq 0.5 gives x = 8 + 142 = 150.
    return {kMargin + dotAreaWidth() * c.frequencyPosition, kMargin + (1.0f - c.peakPosition) * peakTravel()};
}

int FilterController::dotAt(Point local) const {
    // The dot's drawn disc, with the antialiased rim counting from where it is mostly opaque.
    const auto hit = [&](int i) { return shown(i) && distanceOf(local, dotCentre(i)) <= kDotRadius + 0.5f; };
    // The active dot is drawn last, on top, so it wins overlaps. Among the others the lowest index
    // wins, as paint draws lower indices over higher ones.
    if (hit(active_)) return active_;
    for (int i = 0; i < std::min(curvesShown_, curveCount()); ++i)
        if (hit(i)) return i;
    return -1;
}

int FilterController::linkedCount() const {
    int count = 0;
    for (int i = 0; i < std::min(curvesShown_, curveCount()); ++i)
        count += curves_[std::size_t(i)].linked ? 1 : 0;
    return count;
}

// The average of the shown linked dots; with none it is the origin.
Point FilterController::linkCentre() const {
    Point sum{};
    int count = 0;
    for (int i = 0; i < std::min(curvesShown_, curveCount()); ++i)
        if (curves_[std::size_t(i)].linked) {
            const Point c = dotCentre(i);
            sum = {sum.x + c.x, sum.y + c.y};
            ++count;
        }
    return count ? Point{sum.x / float(count), sum.y / float(count)} : Point{};
}

bool FilterController::linkHandleAt(Point local) const {
    // A handle exists only for two or more linked dots. Its 6-pixel reach slightly exceeds the
    // 5-pixel diamond drawn in paintOver.
    return linkedCount() >= 2 && distanceOf(local, linkCentre()) <= 6.0f;
}

// Input.

std::uint32_t FilterController::selectionFor(int clicked, std::uint32_t modifiers) const {
    if (clicked < 0) return 0;
    // Alt on a linked filter selects every shown linked filter, one bit per index. For example,
    // with filters 0 and 2 linked, Alt-clicking 2 gives 0b101. Otherwise only the clicked filter
    // is selected.
    if (curves_[std::size_t(clicked)].linked && (modifiers & Modifier::Alt)) {
        std::uint32_t all = 0;
        for (int i = 0; i < std::min(curvesShown_, curveCount()); ++i)
            if (curves_[std::size_t(i)].linked) all |= 1u << i;
        return all;
    }
    return 1u << clicked;
}

void FilterController::setSelection(std::uint32_t selection) {
    // Edits begin and end for the filters that enter or leave the selection.
    for (int i = 0; i < curveCount(); ++i) {
        // Comparing the old and new bits keeps begin/end calls paired: a filter that stays
        // selected gets neither.
        const bool was = (selection_ >> i) & 1u;
        const bool is = (selection >> i) & 1u;
        Curve& c = curves_[std::size_t(i)];
        if (is && !was) {
            c.edit = Curve::Edit::Position;
            bindings_.beginEdit(c.ids.freq);
            bindings_.beginEdit(c.ids.peak);
        } else if (was && !is) {
            c.edit = Curve::Edit::None;
            bindings_.endEdit(c.ids.freq);
            bindings_.endEdit(c.ids.peak);
        }
    }
    selection_ = selection;
    // Newly selected or released dots fade their highlight in or out.
    startAnimation();
}

// Snapshots each dot's centre and its distance and angle around the link centre. Every drag step
// is measured from this snapshot, not added up step by step, so rounding cannot drift.
void FilterController::restartGeometry(Point mouse) {
    downPoint_ = mouse;
    dragCentre_ = linkCentre();
    for (int i = 0; i < curveCount(); ++i) {
        Start& s = starts_[std::size_t(i)];
        s.centre = dotCentre(i);
        s.distance = distanceOf(s.centre, dragCentre_);
        s.angle = math::atan2(s.centre.y - dragCentre_.y, s.centre.x - dragCentre_.x);
    }
}

bool FilterController::onMouseDown(const MouseEvent& event) {
    if (event.button != MouseButton::Left) return false;
    const Point p = event.position;
    std::uint32_t selection = 0;
    int clicked = -1;
    // The handle is tested before the dots because it may lie over one.
    handleDrag_ = linkHandleAt(p);
    if (handleDrag_) {
        // Looping downwards leaves `clicked` at the lowest linked index, and that dot leads the
        // drag.
        for (int i = std::min(curvesShown_, curveCount()) - 1; i >= 0; --i)
            if (curves_[std::size_t(i)].linked) {
                selection |= 1u << i;
                clicked = i;
            }
    } else {
        clicked = dotAt(p);
        if (clicked < 0) return false;
        Curve& c = curves_[std::size_t(clicked)];
        // Ctrl or Shift without Alt is a switch click. With Alt, the same keys choose a group drag
        // instead.
        if (!(event.modifiers & Modifier::Alt) && (event.modifiers & (Modifier::Control | Modifier::Shift))) {
            // A click that changes a switch, one edit each; the press is kept so the drag does nothing.
            if (event.modifiers & Modifier::Control) {
                c.edit = Curve::Edit::Response;
                // Response cycles 0, 1, 2, 0: LP, HP, BP.
                writeValue(c.ids.response, float((c.response + 1) % 3));
            } else {
                c.edit = Curve::Edit::Slope;
                // Slope cycles 1, 2, 3, 1; for example, 3 % 3 + 1 = 1.
                writeValue(c.ids.slope, float(c.slope % 3 + 1));
            }
            c.edit = Curve::Edit::None;
            return true;
        }
        selection = selectionFor(clicked, event.modifiers);
    }
    active_ = clicked;
    dragging_ = true;
    // Only Alt and Ctrl are recorded, so onMouseDrag can notice a change in just those keys.
    dragModifiers_ = event.modifiers & kGroupModifiers;
    polar_ = !handleDrag_ && isPolar(selection, event.modifiers);
    // The group opens before setSelection so the begin edits fall inside it; endDrag ends them
    // before closing it.
    bindings_.beginGroup();
    setSelection(selection);
    restartGeometry(p);
    lastMouse_ = p;
    if (editingChanged_) editingChanged_(active_);
    invalidate();
    return true;
}

bool FilterController::isPolar(std::uint32_t selection, std::uint32_t modifiers) const {
    // Turning and scaling need both Alt and Ctrl and at least two selected filters.
    return (modifiers & Modifier::Alt) && (modifiers & Modifier::Control) && std::popcount(selection) > 1;
}

void FilterController::onMouseDrag(const MouseEvent& event) {
    if (!dragging_) return;
    const Point p = event.position;
    const std::uint32_t modifiers = event.modifiers & kGroupModifiers;
    // A handle drag keeps all linked filters whatever keys change.
    if (!handleDrag_ && modifiers != dragModifiers_) {
        // Alt or Ctrl pressed or let go mid-drag: the group and the mode follow, measured from here.
        dragModifiers_ = modifiers;
        const std::uint32_t selection = selectionFor(active_, event.modifiers);
        const bool polar = isPolar(selection, event.modifiers);
        if (selection != selection_ || polar != polar_) {
            setSelection(selection);
            polar_ = polar;
            // From where the dots were last put, so the clicked one stays under the pointer.
            restartGeometry(lastMouse_);
        }
    }
    lastMouse_ = p;
    // The total movement since the press, so each dot's target is its snapshot position plus this
    // delta.
    const Point delta{p.x - downPoint_.x, p.y - downPoint_.y};
    const Start& lead = starts_[std::size_t(active_)];
    const Point leadNow{lead.centre.x + delta.x, lead.centre.y + delta.y};
    float turn = 0.0f;
    float scale = 1.0f;
    if (polar_) {
        // turn is the angle the lead has swept around the centre, and scale is the ratio of its
        // distances. For example, a lead moved from 40 to 60 pixels away gives scale 1.5, and
        // every other dot's distance is multiplied by 1.5.
        turn = math::atan2(leadNow.y - dragCentre_.y, leadNow.x - dragCentre_.x) - lead.angle;
        // A lead within half a pixel of the centre would make scale divide by almost zero, so
        // scale stays 1.
        scale = lead.distance > 0.5f ? distanceOf(leadNow, dragCentre_) / lead.distance : 1.0f;
    }
    for (int i = 0; i < curveCount(); ++i) {
        if (!((selection_ >> i) & 1u)) continue;
        const Start& s = starts_[std::size_t(i)];
        // The lead itself always follows the pointer exactly; only the others orbit.
        if (polar_ && i != active_) {
            const float angle = s.angle + turn;
            const float distance = s.distance * scale;
            moveTo(i, {dragCentre_.x + math::cos(angle) * distance, dragCentre_.y + math::sin(angle) * distance});
        } else {
            moveTo(i, {s.centre.x + delta.x, s.centre.y + delta.y});
        }
    }
    // Rereading puts each dot where its parameter actually landed after clamping.
    refresh();
}

void FilterController::moveTo(int index, Point centre) {
    const Curve& c = curves_[std::size_t(index)];
    const float width = dotAreaWidth();
    const float travel = peakTravel();
    // x is clamped to the dot area and normalised. With width 284, centre.x 150 gives 142 / 284 =
    // 0.5. y is inverted: centre.y = kMargin gives Peak 1.
    writeIfChanged(c.ids.freq, std::clamp(centre.x - kMargin, 0.0f, width) / width);
    writeIfChanged(c.ids.peak, std::clamp(kMargin + travel - centre.y, 0.0f, travel) / travel);
}

void FilterController::writeIfChanged(int id, float normalised) {
    const AbstractPluginParameter* p = model_.parameter(id);
    // A missing parameter is skipped. Changes within the threshold are dropped, so a drag step
    // that moves nothing writes nothing.
    if (!p || std::fabs(normalised - p->normalise(p->value())) <= kWriteThreshold) return;
    bindings_.performEdit(id, normalised);
}

void FilterController::writeValue(int id, float value) {
    if (const AbstractPluginParameter* p = model_.parameter(id)) {
        // Takes a plain value and normalises it. Refresh shows the click's new state at once.
        bindings_.performEdit(id, p->normalise(value));
        refresh();
    }
}

void FilterController::onMouseUp(const MouseEvent& event) {
    (void)event;
    // Sharing endDrag with capture loss means edits and the group close either way.
    endDrag();
}

void FilterController::onCaptureLost() {
    endDrag();
}

void FilterController::endDrag() {
    // The guard makes a second call, such as a release after capture loss, do nothing.
    if (!dragging_) return;
    dragging_ = false;
    // Clearing the selection ends every open edit before the group closes.
    setSelection(0);
    bindings_.endGroup();
    active_ = -1;
    handleDrag_ = false;
    polar_ = false;
    if (editingChanged_) editingChanged_(-1);
    invalidate();
}

void FilterController::onMouseMove(const MouseEvent& event) {
    // Over the link handle no dot is hovered, as a press there drags the whole group.
    setHover(linkHandleAt(event.position) ? -1 : dotAt(event.position));
}

void FilterController::onMouseLeave() {
    setHover(-1);
}

void FilterController::setHover(int index) {
    if (index == hover_) return;
    hover_ = index;
    startAnimation();
    invalidate();
}

bool FilterController::animate(double now) {
    // The first frame after idle gets step 0, yet max(step, 1) below still moves the highlight one
    // unit.
    const float step = lastAnimation_ < 0.0 ? 0.0f : float(now - lastAnimation_) * 255.0f / kHighlightSeconds;
    lastAnimation_ = now;
    bool moving = false;
    for (int i = 0; i < curveCount(); ++i) {
        Curve& c = curves_[std::size_t(i)];
        // A filter lights up while hovered or selected and fades otherwise.
        const float target = (i == hover_ || ((selection_ >> i) & 1u)) ? 255.0f : 0.0f;
        if (c.highlight == target) continue;
        c.highlight = target > c.highlight ? std::min(target, c.highlight + std::max(step, 1.0f))
                                           : std::max(target, c.highlight - std::max(step, 1.0f));
        moving = moving || c.highlight != target;
    }
    invalidate();
    // Resetting the time keeps the next animation after a pause from taking one huge step from a
    // stale time.
    if (!moving) lastAnimation_ = -1.0;
    return moving;
}

// Drawing.

void FilterController::paint(Canvas& canvas) {
    FrequencyDisplay::paint(canvas);
    canvas.save();
    canvas.clipRect(localBounds());
    const int count = std::min(curvesShown_, curveCount());
    // Drawn from the highest index down, so lower filters lie on top as dotAt expects; the active
    // curve goes last.
    for (int i = count - 1; i >= 0; --i)
        if (i != active_) paintCurve(canvas, i);
    if (shown(active_)) paintCurve(canvas, active_);
    canvas.restore();
}

// Dots, link lines and the readout go over the display's own buttons, as they win its clicks.
void FilterController::paintOver(Canvas& canvas) {
    canvas.save();
    canvas.clipRect(localBounds());
    const int count = std::min(curvesShown_, curveCount());
    const bool group = linkedCount() >= 2;
    const Point centre = linkCentre();
    // Link lines are drawn before the dots, so the dots cover the lines' ends.
    if (group)
        for (int i = 0; i < count; ++i)
            if (curves_[std::size_t(i)].linked)
                canvas.drawLine(dotCentre(i), centre, 1.0f, theme::text.withAlpha(110), LineCap::Round);
    for (int i = count - 1; i >= 0; --i)
        if (i != active_) paintDot(canvas, i);
    if (shown(active_)) paintDot(canvas, active_);
    // A diamond with a 5-pixel half-diagonal marks the handle at the link centre.
    if (group) {
        Path diamond;
        diamond.moveTo({centre.x, centre.y - 5.0f});
        diamond.lineTo({centre.x + 5.0f, centre.y});
        diamond.lineTo({centre.x, centre.y + 5.0f});
        diamond.lineTo({centre.x - 5.0f, centre.y});
        diamond.close();
        canvas.fillPath(diamond, theme::text);
        canvas.strokePath(diamond, {1.0f}, theme::background);
    }
    // The readout comes last so no dot covers it.
    paintReadout(canvas);
    canvas.restore();
}

Control* FilterController::controlAt(Point local) {
    // A dot or the link handle over one of the display's buttons takes the click.
    if (visible() && (dotAt(local) >= 0 || linkHandleAt(local))) return this;
    return FrequencyDisplay::controlAt(local);
}

void FilterController::paintCurve(Canvas& canvas, int index) {
    const Curve& c = curves_[std::size_t(index)];
    const Rect box = localBounds();
    const float width = dotAreaWidth();
    const float travel = peakTravel();
    const float zero = kMargin + travel;
    // floor is the bottom of the drawing area, and below is the space under the zero line where
    // negative levels go.
    const float floor = box.height - bottomMargin_;
    const float below = std::max(floor - zero, 1.0f);
    // Converts pixels to octaves: kHighest − kLowest spread over the dot area's width.
    const float octavesPerUnit = (kHighest - kLowest) / width;
    const float cutoff = dotCentre(index).x;
    const FilterShape shape = c.shape();
    // One point per device pixel column is as fine as the eye can tell.
    const float step = 1.0f / std::max(canvas.deviceScale(), 1.0f);
    // The response's heights are kept per curve and computed again only when the curve or the display's
    // size changes: dragging one dot leaves the other curves' maths alone.
    CurveCache& cache = caches_[std::size_t(index)];
    // For example, a device scale of 2 gives a step of 0.5, so a width of 300 gives ceil(600) + 1
    // = 601 columns.
    const int columns = int(std::ceil(box.width / step)) + 1;
    // Pan and enabled are not in the key: ghost curves reuse the same heights moved sideways, and
    // enabled only changes colour.
    if (cache.shape.response != shape.response || cache.shape.slope != shape.slope || cache.shape.peak != shape.peak ||
        cache.cutoff != cutoff || cache.step != step || cache.size != Size{box.width, box.height} ||
        cache.heights.size() != std::size_t(columns)) {
        cache.shape = shape;
        cache.cutoff = cutoff;
        cache.step = step;
        cache.size = {box.width, box.height};
        // Columns from a whole number of steps left of the cut-off, so pan shifts reuse them.
        cache.heights.resize(std::size_t(columns));
        for (int i = 0; i < columns; ++i) {
            // The last column is clamped to the right edge, so the path ends exactly at the width.
            const float x = std::min(float(i) * step, box.width);
            const float level = FilterCurve::levelAt(shape, (x - cutoff) * octavesPerUnit);
            // Positive levels rise into the dot's travel and negative ones fall into the space
            // below. Level 1 gives zero − travel = kMargin, the top of the dot's range; the clamp
            // keeps y between 1 and floor.
            cache.heights[std::size_t(i)] =
                std::clamp(level >= 0.0f ? zero - level * travel : zero - level * below, 1.0f, floor);
        }
    }
    const auto line = [&](float shift) {
        Path path;
        for (int i = 0; i < columns; ++i) {
            const Point p{std::min(float(i) * step, box.width) + shift, cache.heights[std::size_t(i)]};
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        return path;
    };

    const Color own = theme::filterColors[index % 4];
    const bool live = c.enabled;
    const Color stroke = live ? own : mix(theme::panel, theme::secondaryText, 0.45f);
    // A pan below 1e-4 octaves draws no ghost curves.
    if (std::fabs(c.pan) > 1e-4f) {
        // Pan in octaves becomes pixels by dividing by octavesPerUnit. The left ghost is shifted
        // by −shift in the text colour, the right one by +shift in red.
        const float shift = c.pan / octavesPerUnit;
        StrokeStyle thin;
        thin.join = LineJoin::Bevel;
        canvas.strokePath(line(-shift), thin, theme::text.withAlpha(65));
        canvas.strokePath(line(shift), thin, kRightPanColor.withAlpha(65));
    }
    Path curve = line(0.0f);
    if (live) {
        Path area = curve;
        area.lineTo({box.width, floor});
        area.lineTo({0.0f, floor});
        area.close();
        // The held curve's fill is always fully lit. The fill alpha runs from 26 to 60 with the
        // highlight.
        const float lift = index == active_ ? 1.0f : c.highlight / 255.0f;
        canvas.fillPath(area, own.withAlpha(std::uint8_t(std::lround(26.0f + 34.0f * lift))));
    }
    StrokeStyle style;
    style.width = live ? 1.5f : 1.0f;
    // Bevelled joins: at one point per pixel they look as round ones and cost no trigonometry.
    style.join = LineJoin::Bevel;
    canvas.strokePath(curve, style, stroke);
}

void FilterController::paintDot(Canvas& canvas, int index) {
    const Curve& c = curves_[std::size_t(index)];
    const Point centre = dotCentre(index);
    const Color own = theme::filterColors[index % 4];
    const Color fill = c.enabled ? own : mix(theme::panel, own, 0.35f);
    // A selected dot always shows its full halo: alpha 70 on a disc 3 pixels wider than the dot.
    const float lift = ((selection_ >> index) & 1u) ? 1.0f : c.highlight / 255.0f;
    if (lift > 0.0f) canvas.fillCircle(centre, kDotRadius + 3.0f, own.withAlpha(std::uint8_t(lift * 70.0f)));
    canvas.fillCircle(centre, kDotRadius, fill);
    Path ring;
    ring.addCircle(centre, kDotRadius);
    canvas.strokePath(ring, {1.0f}, c.enabled ? theme::background.withAlpha(160) : own.withAlpha(150));
    static const char* const kResponses[] = {"LP", "HP", "BP"};
    // With one filter shown, the dot names its response; otherwise it shows its 1-based number.
    // The clamp keeps the table index within 0…2.
    const std::string label = std::min(curvesShown_, curveCount()) == 1 ? kResponses[std::clamp(c.response, 0, 2)]
                                                                         : std::to_string(index + 1);
    TextStyle text;
    text.face = Font::Face::SemiBold;
    text.size = 10.0f;
    text.color = c.enabled ? theme::background : theme::text.withAlpha(170);
    canvas.drawText(label, {centre.x - 12.0f, centre.y - 6.0f, 24.0f, 12.0f}, text, HAlign::Center, VAlign::Middle, false);
}

void FilterController::paintReadout(Canvas& canvas) {
    // While a dot is held or hovered: its filter's cut-off and Peak in the parameters' own words.
    const int index = shown(active_) ? active_ : hover_;
    if (!shown(index)) return;
    const Curve& c = curves_[std::size_t(index)];
    const AbstractPluginParameter* freq = model_.parameter(c.ids.freq);
    const AbstractPluginParameter* peak = model_.parameter(c.ids.peak);
    if (!freq || !peak) return;
    const std::string text = freq->text(freq->value()) + "   Peak " + peak->text(peak->value());
    TextStyle style;
    style.size = theme::valueSize;
    style.color = theme::text;
    style.tabularFigures = true;
    const float w = Canvas::measureText(text, style) + 16.0f;
    // The box is right-aligned 6 pixels from the top-right corner and sized to the measured text
    // plus 16 pixels of padding.
    const Rect box{bounds().width - w - 6.0f, 6.0f, w, 20.0f};
    canvas.fillRoundedRect(box, 4.0f, theme::raised.withAlpha(230));
    canvas.fillRect({box.x + 6.0f, box.y + 6.0f, 3.0f, 8.0f}, theme::filterColors[index % 4]);
    canvas.drawText(text, {box.x + 12.0f, box.y, w - 12.0f, box.height}, style, HAlign::Left, VAlign::Middle, false);
}
