#!/usr/bin/env python3
"""Draws the eight filter routings as small SVG signal graphs into images/routing-<n>.svg, after the same
graphs the editor's routing diagram draws (editor/RoutingTopology.cpp). Run it again after a change there."""
import os

COLOURS = {1: '#FF8A3D', 2: '#3DC8FF', 3: '#B46BFF', 4: '#5BE37D'}
ROUTINGS = [
    ('Serial', ('s', [1, 2, 3, 4])),
    ('Parallel', ('p', [1, 2, 3, 4])),
    ('Two Serial Pairs', ('p', [('s', [1, 2]), ('s', [3, 4])])),
    ('Two Parallel Pairs', ('s', [('p', [1, 2]), ('p', [3, 4])])),
    ('Three Serial, One Parallel', ('p', [('s', [1, 2, 3]), 4])),
    ('Three Parallel, Then One', ('s', [('p', [1, 2, 3]), 4])),
    ('Serial Pair, Two Parallel', ('p', [('s', [1, 2]), 3, 4])),
    ('Parallel Pair, Two Serial', ('s', [('p', [1, 2]), 3, 4])),
]
BOX_W, BOX_H, GAP, ROW = 34, 22, 18, 30


def size(node):
    if isinstance(node, int):
        return BOX_W, ROW
    kind, children = node
    sizes = [size(c) for c in children]
    if kind == 's':
        return sum(w for w, _ in sizes) + GAP * (len(sizes) - 1), max(h for _, h in sizes)
    return max(w for w, _ in sizes) + 2 * GAP, sum(h for _, h in sizes)


def draw(node, x, y, out):
    """Draws `node` with its left edge at x and its top at y; returns its input and output points."""
    w, h = size(node)
    mid = y + h / 2
    if isinstance(node, int):
        out.append('<rect x="%g" y="%g" width="%d" height="%d" rx="4" fill="%s" stroke="none"/>'
                   % (x, mid - BOX_H / 2, BOX_W, BOX_H, COLOURS[node]))
        out.append('<text stroke="none" x="%g" y="%g" text-anchor="middle" font-size="13" font-weight="600" fill="#17181C">%d</text>'
                   % (x + BOX_W / 2, mid + 4.5, node))
        return (x, mid), (x + BOX_W, mid)
    kind, children = node
    if kind == 's':
        start = end = None
        for child in children:
            cw, ch = size(child)
            (ix, iy), (ox, oy) = draw(child, x, mid - ch / 2, out)
            if end is not None:
                out.append('<line x1="%g" y1="%g" x2="%g" y2="%g"/>' % (end[0], end[1], ix, iy))
            start = start or (ix, iy)
            end = (ox, oy)
            x += cw + GAP
        return start, end
    # Parallel: split at the left, each branch centred, summed (averaged) at the right.
    top = y
    for child in children:
        cw, ch = size(child)
        cx = x + GAP + (w - 2 * GAP - cw) / 2
        (ix, iy), (ox, oy) = draw(child, cx, top, out)
        out.append('<polyline fill="none" points="%g,%g %g,%g %g,%g"/>' % (x, mid, x + GAP / 2, iy, ix, iy))
        out.append('<polyline fill="none" points="%g,%g %g,%g %g,%g"/>' % (ox, oy, x + w - GAP / 2, oy, x + w, mid))
        top += ch
    return (x, mid), (x + w, mid)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'images')
    for index, (name, graph) in enumerate(ROUTINGS):
        w, h = size(graph)
        out = []
        (ix, iy), (ox, oy) = draw(graph, 40, 24, out)
        width, height = w + 80, h + 34
        out.append('<line x1="4" y1="%g" x2="%g" y2="%g"/>' % (iy, ix, iy))
        out.append('<line x1="%g" y1="%g" x2="%g" y2="%g"/>' % (ox, oy, width - 4, oy))
        out.append('<text stroke="none" x="4" y="%g" font-size="10" fill="#9AA0AB">in</text>' % (iy - 6))
        out.append('<text stroke="none" x="%g" y="%g" font-size="10" fill="#9AA0AB" text-anchor="end">out</text>' % (width - 4, oy - 6))
        out.append('<text stroke="none" x="4" y="14" font-size="12" font-weight="600" fill="#E8E9ED">%d: %s</text>' % (index, name))
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
               'font-family="Inter, DejaVu Sans, sans-serif">\n'
               '<rect width="100%%" height="100%%" rx="6" fill="#202228"/>\n'
               '<g stroke="#9AA0AB" stroke-width="1.5">\n%s\n</g>\n</svg>\n'
               % (width, height, width, height, '\n'.join(out)))
        with open(os.path.join(folder, 'routing-%d.svg' % index), 'w', encoding='utf-8') as file:
            file.write(svg)


if __name__ == '__main__':
    main()
