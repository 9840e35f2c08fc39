// Points, sizes and rectangles of the GUI framework, in logical units (the editor's coordinates before the
// display scale) or device pixels, as each user says. Plain values; nothing here allocates.
#pragma once

#include <algorithm>

namespace gui {

// A plain value with arithmetic by value. == compares floats exactly, so a NaN coordinate never
// compares equal.
struct Point {
    float x = 0.0f;
    float y = 0.0f;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(Size a, Size b) { return a.width == b.width && a.height == b.height; }
};

// Stored as origin and extent. A negative width or height is not normalised; it counts as empty.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Edges 10, 20, 30, 25 give {10, 20, 20, 5}.
    static Rect fromEdges(float left, float top, float right, float bottom) {
        return {left, top, right - left, bottom - top};
    }
    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    Point origin() const { return {x, y}; }
    Point center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Size size() const { return {width, height}; }
    // Written as a negation so that a NaN extent also counts as empty.
    bool isEmpty() const { return !(width > 0.0f && height > 0.0f); }
    // Half-open: the right and bottom edges belong to the next rectangle.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    Rect translated(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    Rect inset(float d) const { return inset(d, d); }
    // Shrinks by dx on each side, so the width falls by 2 · dx. A negative inset grows the
    // rectangle.
    Rect inset(float dx, float dy) const { return {x + dx, y + dy, width - 2.0f * dx, height - 2.0f * dy}; }
    // Empty when they do not overlap.
    Rect intersection(const Rect& o) const {
        const float l = std::max(x, o.x), t = std::max(y, o.y);
        const float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch, such as x 0–10 and 10–20, give r == l and so return the
        // empty default Rect.
        return r > l && b > t ? fromEdges(l, t, r, b) : Rect{};
    }
    // An empty rectangle takes no part.
    Rect united(const Rect& o) const {
        // The bounding box of both, with an empty side's position ignored; uniting with a default
        // Rect returns the other unchanged.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return fromEdges(std::min(x, o.x), std::min(y, o.y), std::max(right(), o.right()),
                         std::max(bottom(), o.bottom()));
    }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Device pixels, half-open.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    // Unlike Rect, tests a zero or negative extent directly with integer comparisons.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    PixelRect intersection(const PixelRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
    }
    // Same rule as Rect::united: the bounding box, with an empty side ignored.
    PixelRect united(const PixelRect& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    friend bool operator==(const PixelRect& a, const PixelRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

} // namespace gui
