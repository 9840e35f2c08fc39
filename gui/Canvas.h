// The software canvas every control draws on: anti-aliased paths (non-zero fill, strokes with width,
// joins and caps), rounded rectangles, linear gradients, text, clip rectangles, translate/scale transforms
// and opacity, into a PixelBuffer in device pixels. The drawing is exact to the pixel on every platform:
// the canvas computes its curves with the framework's own maths functions, never the C library's.
//
// Thread: one canvas belongs to one thread at a time; fonts may be shared between canvases of several
// threads.
#pragma once

#include "gui/Color.h"
#include "gui/Font.h"
#include "gui/Geometry.h"
#include "gui/Path.h"
#include "gui/PixelBuffer.h"

#include <memory>
#include <string_view>
#include <vector>

namespace gui {

struct GradientStop {
    float offset = 0.0f; // 0…1 along the gradient
    Color color;
};

// A solid colour, or a linear gradient between two points in user coordinates.
struct Paint {
    Paint(Color c = {}) : color(c) {} // NOLINT: a colour is a paint
    static Paint linear(Point start, Point end, std::vector<GradientStop> stops);

    Color color;
    bool gradient = false;
    Point start, end;
    std::vector<GradientStop> stops;
};

enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

struct StrokeStyle {
    float width = 1.0f;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    float miterLimit = 4.0f;
};

enum class HAlign { Left, Center, Right };
// In a box: Top puts the ascent at its top, Middle centres the band from ascent to descent, Baseline sets
// the baseline on its bottom edge, Bottom puts the descent there.
enum class VAlign { Top, Middle, Baseline, Bottom };

struct TextStyle {
    Font::Face face = Font::Face::Regular;
    float size = 11.0f; // the em height in user units
    Color color;
    bool tabularFigures = false;
};

class Canvas {
public:
    explicit Canvas(PixelBuffer& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    PixelBuffer& target() { return target_; }

    // State: transform, clip and opacity. Every save needs its restore.
    void save();
    void restore();
    // The transform maps user coordinates to device pixels: device = user · scale + offset.
    void translate(float dx, float dy);
    void scale(float sx, float sy);
    Point toDevice(Point user) const;
    Point toUser(Point device) const;
    float deviceScale() const { return state().scaleX; }
    // Intersects the clip with a rectangle in user coordinates, widened to whole device pixels.
    void clipRect(const Rect& user);
    // The clip in device pixels.
    PixelRect clip() const { return state().clip; }
    // Multiplies the opacity of everything drawn from now on (0…1).
    void setOpacity(float opacity);

    // Every pixel of the clip becomes this colour (no blending, and the opacity does not apply).
    void clear(Color color);
    void fillRect(const Rect& r, const Paint& paint);
    void fillRoundedRect(const Rect& r, float radius, const Paint& paint);
    void strokeRoundedRect(const Rect& r, float radius, const StrokeStyle& style, const Paint& paint);
    void fillPath(const Path& path, const Paint& paint);
    void strokePath(const Path& path, const StrokeStyle& style, const Paint& paint);
    void drawLine(Point from, Point to, float width, const Paint& paint, LineCap cap = LineCap::Butt);
    void fillCircle(Point center, float radius, const Paint& paint);

    // Text on one line. The baseline is snapped to whole device pixels; the answer is the advance in user
    // units.
    float drawText(std::string_view utf8, Point baselineStart, const TextStyle& style);
    // Aligned inside a box; text wider than the box is shortened with an ellipsis ("…") when `elide`.
    void drawText(std::string_view utf8, const Rect& box, const TextStyle& style, HAlign h,
                  VAlign v = VAlign::Middle, bool elide = true);
    static float measureText(std::string_view utf8, const TextStyle& style);

private:
    struct State {
        float scaleX = 1.0f, scaleY = 1.0f;
        float offsetX = 0.0f, offsetY = 0.0f;
        PixelRect clip;
        float opacity = 1.0f;
    };
    const State& state() const { return states_.back(); }
    State& state() { return states_.back(); }

    class Rasterizer;
    static std::vector<std::unique_ptr<Rasterizer>>& rasterizerPool();
    PixelBuffer& target_;
    std::vector<State> states_;
    std::unique_ptr<Rasterizer> rasterizer_;
};

} // namespace gui
