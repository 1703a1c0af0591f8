#!/usr/bin/env python3
"""Draws the program's icons and bitmaps from code (standard library only).

    make_art.py <output folder>

Writes every .ico and .bmp that art/Art.rc names, the command list of the
command image strips (command_images.rc, included by Art.rc), then "art.stamp". Shapes are
signed-distance functions: a pixel's coverage is 0.5 - distance (clamped), which
anti-aliases edges with one sample per pixel. The output is the same on every run.

32-bit bitmaps hold straight (not premultiplied) alpha, and every fully
transparent pixel is magenta, so a loader that keys magenta instead of blending
also sees the right shape. Pictures without transparency are 24-bit.
"""

import math
import os
import struct
import sys

MAGENTA = (1.0, 0.0, 1.0)


def rgb(hex_colour):
    return tuple(((hex_colour >> shift) & 0xFF) / 255.0 for shift in (16, 8, 0))


BLUE_LIGHT = rgb(0x3A8EE6)
BLUE_DARK = rgb(0x0D4FA8)
BLUE = rgb(0x1E6FD9)
WHITE = rgb(0xFFFFFF)
GREEN = rgb(0x2EAD4B)
ORANGE = rgb(0xF28C28)
RED = rgb(0xD9382E)
GREY = rgb(0x8A8F98)
DARK_GREY = rgb(0x4A5560)
GOLD = rgb(0xF5B301)


# ---------------------------------------------------------------------------
# Shapes: sdf(x, y) in pixels (negative inside) and a bounding box.

class Shape:
    def __init__(self, sdf, box):
        self.sdf = sdf
        self.box = box  # (x0, y0, x1, y1)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    half = width / 2.0
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half,
                 (cx - r - half, cy - r - half, cx + r + half, cy + r + half))


def rect(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return Shape(sdf, (x0, y0, x1, y1))


def capsule(x0, y0, x1, y1, width):
    half = width / 2.0
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - half
    return Shape(sdf, (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half))


def polygon(points):
    """A convex polygon, points in either winding order."""
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    sign = 1.0 if area > 0 else -1.0
    edges = []
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        length = math.hypot(bx - ax, by - ay) or 1e-9
        # Outward normal for the polygon's winding.
        nx, ny = sign * (by - ay) / length, -sign * (bx - ax) / length
        edges.append((ax, ay, nx, ny))

    def sdf(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def arc(cx, cy, r, width, start_deg, sweep_deg):
    """A ring segment with round ends, clockwise on screen from start_deg."""
    half = width / 2.0
    start = math.radians(start_deg)
    sweep = math.radians(sweep_deg)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (start, start + sweep)]

    def sdf(x, y):
        angle = (math.atan2(y - cy, x - cx) - start) % (2 * math.pi)
        if angle <= sweep:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return Shape(sdf, (cx - r - half, cy - r - half, cx + r + half, cy + r + half))


def wave(x0, x1, y, amplitude, period, width, phase=0.0):
    """A horizontal sine line as joined capsules."""
    steps = max(4, int((x1 - x0) / max(period / 8.0, 0.5)))
    points = [(x0 + (x1 - x0) * i / steps,
               y + amplitude * math.sin(phase + 2 * math.pi * ((x1 - x0) * i / steps) / period))
              for i in range(steps + 1)]
    return [capsule(ax, ay, bx, by, width) for (ax, ay), (bx, by) in zip(points, points[1:])]


def outline(shape, width):
    """The shape's edge as a line of that width, centred on the edge."""
    half = width / 2.0
    x0, y0, x1, y1 = shape.box
    return Shape(lambda x, y: abs(shape.sdf(x, y)) - half, (x0 - half, y0 - half, x1 + half, y1 + half))


def subtract(shape, hole):
    """The shape without the hole."""
    return Shape(lambda x, y: max(shape.sdf(x, y), -hole.sdf(x, y)), shape.box)


def rotated(shape, cx, cy, degrees):
    """The shape turned clockwise on screen about (cx, cy)."""
    angle = math.radians(degrees)
    cos_a, sin_a = math.cos(angle), math.sin(angle)
    x0, y0, x1, y1 = shape.box
    corners = [(x - cx, y - cy) for x in (x0, x1) for y in (y0, y1)]
    turned = [(cx + x * cos_a - y * sin_a, cy + x * sin_a + y * cos_a) for x, y in corners]
    box = (min(p[0] for p in turned), min(p[1] for p in turned), max(p[0] for p in turned), max(p[1] for p in turned))
    return Shape(lambda x, y: shape.sdf(cx + (x - cx) * cos_a + (y - cy) * sin_a,
                                        cy - (x - cx) * sin_a + (y - cy) * cos_a), box)


def star(cx, cy, outer, inner):
    """A five-pointed star: a pentagon plus five convex points."""
    outer_pts = [(cx + outer * math.sin(math.radians(72 * i)), cy - outer * math.cos(math.radians(72 * i)))
                 for i in range(5)]
    inner_pts = [(cx + inner * math.sin(math.radians(72 * i + 36)), cy - inner * math.cos(math.radians(72 * i + 36)))
                 for i in range(5)]
    shapes = [polygon(inner_pts)]
    for i in range(5):
        shapes.append(polygon([inner_pts[i - 1], outer_pts[i], inner_pts[i]]))
    return shapes


# A 5 x 7 block font for the few capitals and signs the art spells.
GLYPHS = {
    'A': ".###.#...##...#######...##...##...#",
    'B': "####.#...##...#####.#...##...#####.",
    'D': "####.#...##...##...##...##...#####.",
    'E': "######....#....####.#....#....#####",
    'F': "######....#....####.#....#....#....",
    'K': "#...##..#.#.#..##...#.#..#..#.#...#",
    'L': "#....#....#....#....#....#....#####",
    'O': ".###.#...##...##...##...##...#.###.",
    'P': "####.#...##...#####.#....#....#....",
    'Q': ".###.#...##...##...##.#.##..#..##.#",
    'R': "####.#...##...#####.#.#..#..#.#...#",
    'S': ".#####....#.....###.....#....#####.",
    'T': "#####..#....#....#....#....#....#..",
    'U': "#...##...##...##...##...##...#.###.",
    'W': "#...##...##...##.#.##.#.##.#.#.#.#.",
    'Y': "#...##...#.#.#...#....#....#....#..",
    '?': ".###.#...#....#...#...#.........#..",
    '!': "..#....#....#....#....#.........#..",
    ' ': "." * 35,
}


def text(x, y, cell, string, gap=1):
    """Cells of the block font as squares; x, y is the top left."""
    shapes = []
    for index, char in enumerate(string):
        rows = GLYPHS[char]
        left = x + index * (5 + gap) * cell
        for row in range(7):
            for col in range(5):
                if rows[row * 5 + col] == '#':
                    shapes.append(rect(left + col * cell, y + row * cell, left + (col + 1) * cell, y + (row + 1) * cell))
    return shapes


def text_width(cell, string, gap=1):
    return (len(string) * (5 + gap) - gap) * cell


# ---------------------------------------------------------------------------
# Canvas: premultiplied RGBA floats.

class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shapes, paint, opacity=1.0, scale=1.0):
        """Fills the union of shapes (in design units x scale) with paint."""
        if isinstance(shapes, Shape):
            shapes = [shapes]
        if not shapes:
            return
        boxes = [(s.box[0] * scale - 1, s.box[1] * scale - 1, s.box[2] * scale + 1, s.box[3] * scale + 1) for s in shapes]
        x0 = max(0, int(math.floor(min(b[0] for b in boxes))))
        y0 = max(0, int(math.floor(min(b[1] for b in boxes))))
        x1 = min(self.width, int(math.ceil(max(b[2] for b in boxes))))
        y1 = min(self.height, int(math.ceil(max(b[3] for b in boxes))))
        colour_at = paint if callable(paint) else (lambda x, y: paint)
        for py in range(y0, y1):
            for px in range(x0, x1):
                sx, sy = px + 0.5, py + 0.5
                distance = 1e9
                for shape, box in zip(shapes, boxes):
                    if box[0] <= sx <= box[2] and box[1] <= sy <= box[3]:
                        d = shape.sdf(sx / scale, sy / scale) * scale
                        if d < distance:
                            distance = d
                coverage = min(1.0, max(0.0, 0.5 - distance)) * opacity
                if coverage <= 0.0:
                    continue
                r, g, b = colour_at(sx / scale, sy / scale)
                dst = self.px[py * self.width + px]
                keep = 1.0 - coverage
                dst[0] = r * coverage + dst[0] * keep
                dst[1] = g * coverage + dst[1] * keep
                dst[2] = b * coverage + dst[2] * keep
                dst[3] = coverage + dst[3] * keep

    def cut(self, shapes, scale=1.0):
        """Clears the union of shapes: what lies under it becomes transparent."""
        if isinstance(shapes, Shape):
            shapes = [shapes]
        for py in range(self.height):
            for px in range(self.width):
                sx, sy = (px + 0.5) / scale, (py + 0.5) / scale
                distance = min(shape.sdf(sx, sy) for shape in shapes) * scale
                coverage = min(1.0, max(0.0, 0.5 - distance))
                if coverage > 0.0:
                    dst = self.px[py * self.width + px]
                    for i in range(4):
                        dst[i] *= 1.0 - coverage

    def paste(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                tx, ty = left + x, top + y
                if 0 <= tx < self.width and 0 <= ty < self.height:
                    src = other.px[y * other.width + x]
                    dst = self.px[ty * self.width + tx]
                    keep = 1.0 - src[3]
                    for i in range(4):
                        dst[i] = src[i] + dst[i] * keep

    def straight(self, x, y):
        """(r, g, b, a) as bytes, straight alpha; magenta where fully transparent."""
        r, g, b, a = self.px[y * self.width + x]
        alpha = int(round(a * 255))
        if alpha == 0:
            colour = MAGENTA
        else:
            colour = (r / a, g / a, b / a)
        return tuple(max(0, min(255, int(round(c * 255)))) for c in colour) + (alpha,)


def vertical_gradient(top_colour, bottom_colour, top, bottom):
    def paint(x, y):
        t = max(0.0, min(1.0, (y - top) / float(bottom - top or 1)))
        return tuple(a + (b - a) * t for a, b in zip(top_colour, bottom_colour))
    return paint


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# ---------------------------------------------------------------------------
# File formats.

def bmp_bytes(canvas, bits):
    """A bottom-up BMP with a BITMAPINFOHEADER: 32-bit BGRA or 24-bit BGR."""
    rows = []
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray()
        for x in range(canvas.width):
            r, g, b, a = canvas.straight(x, y)
            if bits == 32:
                row += bytes((b, g, r, a))
            else:
                row += bytes((b, g, r))
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, bits, 0, len(pixels), 3780, 3780, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def ico_bytes(canvases):
    """An .ico with one 32-bit image (and its AND mask) per canvas."""
    images = []
    for canvas in canvases:
        xor = bytearray()
        mask = bytearray()
        for y in range(canvas.height - 1, -1, -1):
            bits = 0
            count = 0
            row_mask = bytearray()
            for x in range(canvas.width):
                r, g, b, a = canvas.straight(x, y)
                if a == 0:
                    r = g = b = 0  # an icon's transparent pixels come from the mask, not from a key colour
                xor += bytes((b, g, r, a))
                bits = (bits << 1) | (1 if a == 0 else 0)
                count += 1
                if count == 8:
                    row_mask.append(bits)
                    bits = count = 0
            if count:
                row_mask.append(bits << (8 - count))
            while len(row_mask) % 4:
                row_mask.append(0)
            mask += row_mask
        info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((canvas.width, canvas.height, info + bytes(xor) + bytes(mask)))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for width, height, blob in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return header + entries + data


# ---------------------------------------------------------------------------
# Designs. Icons are drawn in a 32-unit square, scaled to the size.

ICON_SIZES = (16, 20, 24, 32, 48)


def draw_logo_base(canvas, scale):
    canvas.fill(rect(1, 1, 31, 31, 6), vertical_gradient(BLUE_LIGHT, BLUE_DARK, 1, 31), scale=scale)
    canvas.fill(wave(6, 26, 24.5, 1.4, 10, 2.2), WHITE, scale=scale)


def draw_logo(canvas, scale):
    draw_logo_base(canvas, scale)
    # An arrow rising from the brook: new versions found for what is installed.
    canvas.fill([polygon([(16, 4.5), (24, 12.5), (8, 12.5)]), rect(13.5, 11.5, 18.5, 20, 0.5)], WHITE, scale=scale)


def badge(canvas, scale, colour, symbol):
    canvas.fill(circle(24.5, 24.5, 7.5), WHITE, scale=scale)
    canvas.fill(circle(24.5, 24.5, 6), colour, scale=scale)
    if symbol == "dot":
        canvas.fill(circle(24.5, 24.5, 2), WHITE, scale=scale)
    elif symbol == "down":
        canvas.fill([polygon([(24.5, 29), (28.5, 25), (20.5, 25)]), rect(23.2, 20, 25.8, 25.5)], WHITE, scale=scale)


def icon(draw):
    canvases = []
    for size in ICON_SIZES:
        canvas = Canvas(size, size)
        draw(canvas, size / 32.0)
        canvases.append(canvas)
    return ico_bytes(canvases)


def busy_frame(index):
    def draw(canvas, scale):
        draw_logo_base(canvas, scale)
        # A spinner in place of the arrow: one step of 18 degrees per frame.
        canvas.fill(arc(16, 12, 6.5, 2.8, index * 18 - 90, 260), WHITE, scale=scale)
    return draw


def close_icon(background, foreground):
    def draw(canvas, scale):
        if background is not None:
            canvas.fill(rect(1, 1, 31, 31, 5), background, scale=scale)
        canvas.fill([capsule(10, 10, 22, 22, 3.2), capsule(22, 10, 10, 22, 3.2)], foreground, scale=scale)
    return draw


# List icons: a 16-unit square each, scaled to the strip's height.
def list_icon(index):
    def symbol_circle(canvas, scale, colour):
        canvas.fill(circle(8, 8, 7), colour, scale=scale)

    def draw(canvas, scale):
        if index == 0:  # unknown to the service
            symbol_circle(canvas, scale, GREY)
            canvas.fill(text(5.5, 4.5, 1.0, "?"), WHITE, scale=scale)
        elif index == 4:  # current
            symbol_circle(canvas, scale, GREEN)
            canvas.fill([capsule(4.6, 8.4, 7.0, 10.8, 2.0), capsule(7.0, 10.8, 11.6, 5.6, 2.0)], WHITE, scale=scale)
        elif index == 5:  # searching for updates (column header)
            canvas.fill([ring(6.8, 6.8, 4.0, 2.0), capsule(9.8, 9.8, 13.8, 13.8, 2.6)], DARK_GREY, scale=scale)
        elif index == 6:  # update available
            symbol_circle(canvas, scale, ORANGE)
            canvas.fill([polygon([(8, 3), (12.2, 7.6), (3.8, 7.6)]), rect(6.8, 7, 9.2, 12.5)], WHITE, scale=scale)
        elif index == 7:  # installed version not detected
            symbol_circle(canvas, scale, rgb(0xC9A227))
            canvas.fill(text(5.5, 4.5, 1.0, "!"), WHITE, scale=scale)
        elif index == 8:  # not installed on this computer
            canvas.fill(ring(8, 8, 6, 2), GREY, scale=scale)
            canvas.fill(rect(4.5, 7, 11.5, 9, 0.5), GREY, scale=scale)
        # 1 to 3 are not used by the list: left transparent.
    return draw


def cleaner_icon(canvas, scale):
    # A registry entry: four blocks, as registry editors draw their keys.
    canvas.fill(rect(1.5, 1.5, 7.5, 7.5, 1), BLUE, scale=scale)
    canvas.fill(rect(8.5, 1.5, 14.5, 7.5, 1), rgb(0x1AA0A0), scale=scale)
    canvas.fill(rect(1.5, 8.5, 7.5, 14.5, 1), rgb(0x1AA0A0), scale=scale)
    canvas.fill(rect(8.5, 8.5, 14.5, 14.5, 1), ORANGE, scale=scale)


def strip(count, size, draw_one):
    canvas = Canvas(count * size, size)
    for index in range(count):
        part = Canvas(size, size)
        draw_one(index)(part, size / 16.0)
        canvas.paste(part, index * size, 0)
    return canvas


# Cell buttons: 79 x 16 units, three states side by side (normal, pressed, hot).
BUTTON_KINDS = {
    "info": rgb(0x1E6FD9),
    "news": rgb(0x7A4FC9),
    "download": GREEN,
    "purchase": rgb(0xE07B1A),
    "direct": rgb(0x0F9D9A),
}


def button_symbol(kind, ox, oy):
    """The kind's symbol, centred at (39.5 + ox, 8 + oy)."""
    cx, cy = 39.5 + ox, 8 + oy
    if kind == "info":
        return [circle(cx, cy - 3.8, 1.3), rect(cx - 1.1, cy - 1.6, cx + 1.1, cy + 5, 0.5)]
    if kind == "news":
        return [rect(cx - 6, cy - 5, cx + 6, cy - 3, 0.5), rect(cx - 6, cy - 1, cx + 6, cy + 0.6, 0.4),
                rect(cx - 6, cy + 2.4, cx + 3, cy + 4, 0.4)]
    if kind == "download":
        return [polygon([(cx, cy + 5), (cx + 4.5, cy + 0.5), (cx - 4.5, cy + 0.5)]), rect(cx - 1.4, cy - 5.5, cx + 1.4, cy + 1)]
    if kind == "purchase":
        return [capsule(cx - 7, cy - 5, cx - 4.5, cy - 5, 1.4), capsule(cx - 4.5, cy - 5, cx - 3, cy + 1.5, 1.4),
                rect(cx - 3.6, cy - 3.2, cx + 5.5, cy + 1.8, 0.8), circle(cx - 1.8, cy + 4.3, 1.3),
                circle(cx + 4, cy + 4.3, 1.3)]
    # direct download: an arrow into a tray
    return [polygon([(cx, cy + 2.5), (cx + 4, cy - 1.5), (cx - 4, cy - 1.5)]), rect(cx - 1.3, cy - 6, cx + 1.3, cy - 1),
            capsule(cx - 6, cy + 1.5, cx - 6, cy + 5, 1.5), capsule(cx - 6, cy + 5, cx + 6, cy + 5, 1.5),
            capsule(cx + 6, cy + 5, cx + 6, cy + 1.5, 1.5)]


def button_strip(kind, width, height):
    canvas = Canvas(3 * width, height)
    states = (
        (rgb(0xF7F9FB), rgb(0xE1E6ED), rgb(0xA9B4C2), 0),  # normal
        (rgb(0xD3DBE5), rgb(0xC2CCD8), rgb(0x7F8FA3), 1),  # pressed: darker, symbol moved by one
        (rgb(0xEEF5FD), rgb(0xCFE4FA), rgb(0x5B9BD5), 0),  # hot
    )
    for index, (top, bottom, border, offset) in enumerate(states):
        part = Canvas(width, height)
        scale = min(width / 79.0, height / 16.0)
        # The body in pixels, the symbol in units scaled to the height.
        part.fill(rect(0.5, 0.5, width - 0.5, height - 0.5, 3 * scale), border)
        part.fill(rect(1.5, 1.5, width - 1.5, height - 1.5, 2.2 * scale), vertical_gradient(top, bottom, 1.5, height - 1.5))
        shift_x = (width / scale - 79) / 2.0
        part.fill(button_symbol(kind, shift_x + offset * 0.8, offset * 0.8), BUTTON_KINDS[kind], scale=scale)
        canvas.paste(part, index * width, 0)
    return canvas


def rows_strip(row_width, row_height, draw_row):
    canvas = Canvas(row_width, 6 * row_height)
    for value in range(6):
        part = Canvas(row_width, row_height)
        draw_row(part, value, row_width, row_height)
        canvas.paste(part, 0, value * row_height)
    return canvas


LEVEL_COLOURS = (None, GREEN, rgb(0x8CC63F), rgb(0xF2C12E), ORANGE, RED)


def level_row(canvas, value, width, height):
    # Five segments; as many are filled as the level, in the level's colour.
    segment = width / 5.0
    for index in range(5):
        box = rect(index * segment + 0.5, 0.5, (index + 1) * segment - 1.0, height - 0.5, height * 0.15)
        if index < value:
            canvas.fill(box, LEVEL_COLOURS[value])
        else:
            canvas.fill(box, rgb(0xD5DAE1))


def stars_row(canvas, value, width, height):
    # Five stars in five equal columns, so x / (width / 5) names the star.
    column = width / 5.0
    outer = min(column, height) / 2.0 - 0.2
    for index in range(5):
        shapes = star((index + 0.5) * column, height / 2.0 + outer * 0.08, outer, outer * 0.45)
        canvas.fill(shapes, GOLD if index < value else rgb(0xC9CED6))


def splash():
    width, height = 491, 262
    canvas = Canvas(width, height)
    band = 150
    # A white card with round corners; the blue band holds the logo and name.
    canvas.fill(rect(0, 0, width, height, 14), WHITE)
    canvas.fill(rect(0, 0, width, band + 14, 14), vertical_gradient(rgb(0x2A7FE0), BLUE_DARK, 0, band))
    canvas.fill(rect(0, band, width, band + 14), WHITE)
    for index, level in enumerate((118, 131)):
        canvas.fill(wave(0, width, level, 4, 120, 3, phase=index * 1.7), WHITE, opacity=0.35)
    logo = Canvas(96, 96)
    draw_logo(logo, 96 / 32.0)
    canvas.paste(logo, 36, 22)
    canvas.fill(text(152, 52, 5, "QUELLBROOK"), WHITE)
    tagline = "KEEPS YOUR SOFTWARE UP TO DATE"
    canvas.fill(text((width - text_width(2, tagline)) / 2.0, 178, 2, tagline), rgb(0x5A6B80))
    canvas.fill(rect(40, 214, width - 40, 215), rgb(0xE3E8EF))
    return canvas


def history_banner():
    width, height = 480, 80
    canvas = Canvas(width, height)
    canvas.fill(rect(0, 0, width, height), vertical_gradient(WHITE, rgb(0xDCEBFA), 0, height))
    canvas.fill(wave(0, width, 70, 3, 140, 2.5), rgb(0xB9D6F5))
    # A clock: the history of installations.
    canvas.fill(circle(430, 38, 26), BLUE)
    canvas.fill(circle(430, 38, 21), WHITE)
    canvas.fill([capsule(430, 38, 430, 23, 3.5), capsule(430, 38, 441, 45, 3.5)], BLUE)
    return canvas


def welcome():
    width, height = 100, 354
    canvas = Canvas(width, height)
    canvas.fill(rect(0, 0, width, height), vertical_gradient(rgb(0x2A7FE0), BLUE_DARK, 0, height))
    for index, level in enumerate((300, 314, 328)):
        canvas.fill(wave(0, width, level, 3, 60, 2.5, phase=index * 1.3), WHITE, opacity=0.45)
    logo = Canvas(64, 64)
    draw_logo(logo, 64 / 32.0)
    canvas.paste(logo, 18, 24)
    return canvas


# ---------------------------------------------------------------------------
# Command images: one design per command of the ribbon, the system button's
# menu and the frame's menu, drawn in a 32-unit square at two designed sizes:
# the small one (16 px at 96 DPI) with heavier lines and fewer details, the
# large one (32 px at 96 DPI). Each is then drawn at the sizes of the DPI steps
# (16, 20, 24, 32 and 32, 40, 48, 64 px), side by side in strips in the order
# of COMMAND_IMAGES; the generated command_images.rc lists the command ids in
# that order, so the program finds each command's image by its id.

INK = DARK_GREY
PAPER = WHITE
PAPER_EDGE = rgb(0x7D8793)
PAPER_FOLD = rgb(0xDCE2EA)
PAPER_LINE = rgb(0xA9B4C2)
GLASS = rgb(0xCFE4FA)
TEAL = rgb(0x1AA0A0)
PURPLE = rgb(0x7A4FC9)


def line_width(small):
    return 3.0 if small else 2.0


def edge_width(small):
    return 2.2 if small else 1.5


def ellipse(cx, cy, a, b):
    scale = min(a, b)
    return Shape(lambda x, y: (math.hypot((x - cx) / a, (y - cy) / b) - 1.0) * scale, (cx - a, cy - b, cx + a, cy + b))


def arrow(x0, y0, x1, y1, shaft, head_length, head_width):
    """A straight arrow from (x0, y0) with its tip at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0) or 1e-9
    dx, dy = (x1 - x0) / length, (y1 - y0) / length
    bx, by = x1 - dx * head_length, y1 - dy * head_length
    nx, ny = -dy * head_width / 2.0, dx * head_width / 2.0
    head = polygon([(x1, y1), (bx + nx, by + ny), (bx - nx, by - ny)])
    return [capsule(x0, y0, bx + dx * 0.5, by + dy * 0.5, shaft), head]


def turning_arrow(cx, cy, r, width, start_deg, sweep_deg, head):
    """An arc clockwise from start_deg with an arrow head at its end."""
    end = math.radians(start_deg + sweep_deg)
    ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
    tx, ty = -math.sin(end), math.cos(end)
    nx, ny = math.cos(end), math.sin(end)
    tip = (ex + tx * head, ey + ty * head)
    wing = head * 0.95
    return [arc(cx, cy, r, width, start_deg, sweep_deg - 8),
            polygon([tip, (ex + nx * wing, ey + ny * wing), (ex - nx * wing, ey - ny * wing)])]


def document(c, s, small, x0=6.5, y0=2.5, x1=25.5, y1=29.5, lines=True):
    fold = 7.0 if not small else 8.0
    body = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    c.fill(body, PAPER, scale=s)
    c.fill(outline(body, edge_width(small)), PAPER_EDGE, scale=s)
    corner = polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    c.fill(corner, PAPER_FOLD, scale=s)
    c.fill(outline(corner, edge_width(small)), PAPER_EDGE, scale=s)
    if not lines:
        return
    rows = (y0 + 12, y0 + 17.5) if small else (y0 + 11, y0 + 15, y0 + 19, y0 + 23)
    for index, y in enumerate(rows):
        if y > y1 - 3:
            break
        right = x1 - 4 if index % 2 == 0 else x1 - 7
        c.fill(capsule(x0 + 4, y, right, y, 2.2 if small else 1.6), PAPER_LINE, scale=s)


def window_frame(c, s, small, x0=3.0, y0=5.0, x1=29.0, y1=27.0, title=BLUE):
    body = rect(x0, y0, x1, y1, 2.0)
    c.fill(body, PAPER, scale=s)
    c.fill(rect(x0, y0, x1, y0 + (6.0 if small else 5.0), 2.0), title, scale=s)
    c.fill(outline(body, edge_width(small)), PAPER_EDGE, scale=s)


def sign(c, s, small, colour, symbol, cx=23.0, cy=23.0):
    """A round sign at the bottom right, cut free from what lies under it."""
    r = 8.5 if small else 7.5
    c.cut(circle(cx, cy, r + (1.8 if small else 1.5)), scale=s)
    c.fill(circle(cx, cy, r), colour, scale=s)
    w = 3.0 if small else 2.4
    d = r * 0.5
    if symbol == "plus":
        c.fill([capsule(cx - d, cy, cx + d, cy, w), capsule(cx, cy - d, cx, cy + d, w)], WHITE, scale=s)
    elif symbol == "minus":
        c.fill(capsule(cx - d, cy, cx + d, cy, w), WHITE, scale=s)
    elif symbol == "cross":
        e = d * 0.8
        c.fill([capsule(cx - e, cy - e, cx + e, cy + e, w), capsule(cx + e, cy - e, cx - e, cy + e, w)], WHITE, scale=s)
    elif symbol == "down":
        c.fill(arrow(cx, cy - d - 0.5, cx, cy + d + 1.0, w, d * 1.1, d * 1.9), WHITE, scale=s)
    elif symbol == "up":
        c.fill(arrow(cx, cy + d + 0.5, cx, cy - d - 1.0, w, d * 1.1, d * 1.9), WHITE, scale=s)
    elif symbol == "right":
        c.fill(arrow(cx - d - 0.5, cy, cx + d + 1.0, cy, w, d * 1.1, d * 1.9), WHITE, scale=s)
    elif symbol == "refresh":
        c.fill(turning_arrow(cx, cy, d * 0.95, w * 0.85, 200, 250, d * 0.75), WHITE, scale=s)
    elif symbol == "search":
        c.fill([ring(cx - 1.0, cy - 1.0, d * 0.75, w * 0.8), capsule(cx + 1.2, cy + 1.2, cx + d, cy + d, w)],
               WHITE, scale=s)


def magnifier(c, s, small, cx, cy, r, handle):
    w = line_width(small)
    c.fill(circle(cx, cy, r), GLASS, scale=s)
    c.fill(ring(cx, cy, r, w), INK, scale=s)
    k = (r + w * 0.3) / math.sqrt(2.0)
    c.fill(capsule(cx + k, cy + k, cx + k + handle, cy + k + handle, w * 1.6), INK, scale=s)


def round_sign(c, s, colour, r=13.5):
    c.fill(circle(16, 16, r), colour, scale=s)


def letter_i(cx, cy, h, w):
    return [circle(cx, cy - h * 0.42, w * 0.62), rect(cx - w / 2, cy - h * 0.18, cx + w / 2, cy + h * 0.5, w * 0.2)]


def question_mark(cx, cy, h, w):
    r = h * 0.24
    return [arc(cx, cy - h * 0.22, r, w, 185, 240), capsule(cx + r * 0.2, cy + h * 0.02, cx, cy + h * 0.16, w),
            circle(cx, cy + h * 0.42, w * 0.62)]


def exclamation(cx, cy, h, w):
    return [capsule(cx, cy - h * 0.45, cx, cy + h * 0.12, w), circle(cx, cy + h * 0.42, w * 0.62)]


def gear(cx, cy, r, teeth, tooth, hole, width):
    body = circle(cx, cy, r)
    shapes = [subtract(body, circle(cx, cy, hole))]
    for index in range(teeth):
        cog = rect(cx - width / 2, cy - r - tooth, cx + width / 2, cy - r + 1.0, 0.6)
        shapes.append(rotated(cog, cx, cy, index * 360.0 / teeth))
    return shapes


def registry_blocks(c, s, small, x0=3.0, y0=3.0, size=26.0):
    gap = 2.0 if small else 1.5
    half = (size - gap) / 2.0
    colours = (BLUE, TEAL, TEAL, ORANGE)
    for index, colour in enumerate(colours):
        left = x0 + (index % 2) * (half + gap)
        top = y0 + (index // 2) * (half + gap)
        c.fill(rect(left, top, left + half, top + half, 1.5), colour, scale=s)


def newspaper(c, s, small):
    body = rect(3.5, 5.5, 28.5, 26.5, 1.5)
    c.fill(body, PAPER, scale=s)
    c.fill(outline(body, edge_width(small)), PAPER_EDGE, scale=s)
    c.fill(rect(7, 9, 25, 13, 0.8), BLUE, scale=s)
    if small:
        c.fill([capsule(8, 17.5, 24, 17.5, 2.2), capsule(8, 22, 19, 22, 2.2)], PAPER_LINE, scale=s)
    else:
        c.fill(rect(7, 16, 14.5, 23, 0.6), PAPER_LINE, scale=s)
        c.fill([capsule(17.5, 16.5, 24.5, 16.5, 1.6), capsule(17.5, 19.5, 24.5, 19.5, 1.6),
                capsule(17.5, 22.5, 22.5, 22.5, 1.6)], PAPER_LINE, scale=s)


def globe(c, s, small, cx=15.0, cy=15.0, r=12.0):
    c.fill(circle(cx, cy, r), BLUE, scale=s)
    w = 2.0 if small else 1.4
    lines = [outline(ellipse(cx, cy, r * 0.45, r - 0.5), w), capsule(cx - r, cy, cx + r, cy, w),
             capsule(cx, cy - r + 0.5, cx, cy + r - 0.5, w)]
    if not small:
        lines += [capsule(cx - r * 0.85, cy - r * 0.5, cx + r * 0.85, cy - r * 0.5, w),
                  capsule(cx - r * 0.85, cy + r * 0.5, cx + r * 0.85, cy + r * 0.5, w)]
    c.fill(lines, rgb(0xBFDCFA), scale=s)


# The designs, each draw(canvas, scale, small).

def img_search_updates(c, s, small):
    magnifier(c, s, small, 13, 13, 9.5 if small else 9.0, 8.5)
    c.fill(arrow(13, 19, 13, 7, 3.2 if small else 2.6, 5.0, 8.5 if small else 8.0), GREEN, scale=s)


def img_stop(c, s, small):
    points = [(16 + 13.5 * math.cos(math.radians(22.5 + 45 * i)), 16 + 13.5 * math.sin(math.radians(22.5 + 45 * i)))
              for i in range(8)]
    c.fill(polygon(points), RED, scale=s)
    c.fill(rect(10.5, 10.5, 21.5, 21.5, 1.5), WHITE, scale=s)


def img_refresh_news(c, s, small):
    newspaper(c, s, small)
    sign(c, s, small, GREEN, "refresh")


def img_history(c, s, small):
    c.fill(circle(16, 16, 14), BLUE, scale=s)
    c.fill(circle(16, 16, 11 if small else 11.5), WHITE, scale=s)
    w = 3.0 if small else 2.4
    c.fill([capsule(16, 16, 16, 8, w), capsule(16, 16, 22, 19, w)], BLUE_DARK, scale=s)
    if not small:
        for index in range(12):
            angle = math.radians(index * 30)
            c.fill(circle(16 + 9.5 * math.cos(angle), 16 + 9.5 * math.sin(angle), 0.8), PAPER_LINE, scale=s)


def img_web_search(c, s, small):
    globe(c, s, small, 14, 14, 12)
    sign(c, s, small, INK, "search")


def img_settings(c, s, small):
    if small:
        c.fill(gear(16, 16, 10, 8, 3.5, 4.2, 4.6), INK, scale=s)
    else:
        c.fill(gear(16, 16, 10.5, 10, 3.5, 4.5, 3.6), INK, scale=s)


def img_large_font(c, s, small):
    w = 3.4 if small else 2.8
    c.fill([capsule(3, 27, 11, 5, w), capsule(11, 5, 19, 27, w), capsule(6.5, 19.5, 15.5, 19.5, w)], BLUE, scale=s)
    v = 2.8 if small else 2.2
    c.fill([capsule(20, 27, 24.5, 15, v), capsule(24.5, 15, 29, 27, v), capsule(21.8, 23, 27.2, 23, v)], INK, scale=s)


def img_uninstall(c, s, small):
    window_frame(c, s, small)
    sign(c, s, small, RED, "minus")


def img_change(c, s, small):
    window_frame(c, s, small)
    c.cut(rotated(rect(9, 17, 31, 26), 20, 21.5, -45), scale=s)
    pencil = rotated(rect(10.5, 19, 27, 24.5, 0.8), 19, 21.5, -45)
    tip = rotated(polygon([(10.5, 19), (10.5, 24.5), (6.5, 21.75)]), 19, 21.5, -45)
    c.fill(pencil, ORANGE, scale=s)
    c.fill(tip, rgb(0xF3D3A6), scale=s)


def wrench(cx, cy, length, width, head):
    shaft = capsule(cx - length / 2, cy, cx + length / 2 - head * 0.6, cy, width)
    jaw = subtract(circle(cx + length / 2, cy, head), rect(cx + length / 2 - head * 0.2, cy - head * 0.35,
                                                           cx + length / 2 + head + 1, cy + head * 0.35))
    return [shaft, jaw]


def img_repair(c, s, small):
    window_frame(c, s, small)
    c.cut(rotated(rect(4, 17, 32, 27), 18, 22, -45), scale=s)
    shapes = [rotated(shape, 18, 22, -45) for shape in wrench(18, 22, 20, 3.6 if small else 3.0, 5.0)]
    c.fill(shapes, INK, scale=s)


def img_download(c, s, small):
    globe(c, s, small, 14, 14, 12)
    sign(c, s, small, GREEN, "down")


def img_direct_download(c, s, small):
    w = line_width(small)
    c.fill([capsule(4, 19, 4, 28, w), capsule(4, 28, 28, 28, w), capsule(28, 28, 28, 19, w)], INK, scale=s)
    c.fill(arrow(16, 3, 16, 24, 5.0 if small else 4.2, 9.0, 15.0), GREEN, scale=s)


def img_purchase(c, s, small):
    w = line_width(small)
    c.fill([capsule(2.5, 5, 7, 5, w), capsule(7, 5, 10, 21, w), capsule(10, 21, 25, 21, w)], INK, scale=s)
    basket = polygon([(8, 8.5), (29, 8.5), (26, 18), (9.8, 18)])
    c.fill(basket, ORANGE, scale=s)
    if not small:
        c.fill([capsule(14, 10, 14, 16.5, 1.2), capsule(19, 10, 19, 16.5, 1.2), capsule(24, 10, 23.4, 16.5, 1.2)],
               rgb(0xF8C48C), scale=s)
    c.fill([circle(12, 26, 2.8 if small else 2.4), circle(23, 26, 2.8 if small else 2.4)], INK, scale=s)


def img_info(c, s, small):
    round_sign(c, s, BLUE)
    c.fill(letter_i(16, 16, 18, 4.2 if small else 3.6), WHITE, scale=s)


def img_news(c, s, small):
    newspaper(c, s, small)


def img_export(c, s, small):
    document(c, s, small, 3.5, 2.5, 21.5, 29.5)
    c.cut(rect(13, 12, 32, 24), scale=s)
    c.fill(arrow(12, 18, 30, 18, 4.2 if small else 3.4, 7.5, 12.0), BLUE, scale=s)


def img_refresh(c, s, small):
    w = 3.4 if small else 2.8
    c.fill(turning_arrow(16, 16, 10.5, w, 200, 145, 5.0), GREEN, scale=s)
    c.fill(turning_arrow(16, 16, 10.5, w, 20, 145, 5.0), GREEN, scale=s)


def img_columns(c, s, small):
    body = rect(3, 5, 29, 27, 1.5)
    c.fill(body, PAPER, scale=s)
    c.fill(rect(3, 5, 29, 11, 1.5), BLUE, scale=s)
    w = edge_width(small)
    c.fill([capsule(11.7, 11, 11.7, 27, w), capsule(20.3, 11, 20.3, 27, w)], PAPER_EDGE, scale=s)
    if not small:
        c.fill([capsule(3, 17, 29, 17, 1.0), capsule(3, 22, 29, 22, 1.0)], PAPER_FOLD, scale=s)
    c.fill(outline(body, w), PAPER_EDGE, scale=s)


def img_display_filter(c, s, small):
    c.fill([polygon([(3, 5), (29, 5), (19, 17), (13, 17)]), rect(13, 15, 19, 25), polygon([(13, 25), (19, 25), (19, 29)])],
           BLUE, scale=s)
    if not small:
        c.fill(capsule(6.5, 7.5, 25.5, 7.5, 1.4), rgb(0x9CC6F5), scale=s)


def img_import(c, s, small):
    document(c, s, small, 10.5, 2.5, 29.5, 29.5)
    c.cut(rect(0, 12, 19, 24), scale=s)
    c.fill(arrow(2, 18, 20, 18, 4.2 if small else 3.4, 7.5, 12.0), GREEN, scale=s)


def img_import_views(c, s, small):
    document(c, s, small, 3.5, 2.5, 20.5, 23.5, lines=False)
    document(c, s, small, 11.5, 8.5, 28.5, 29.5)


def img_import_close(c, s, small):
    document(c, s, small, 5.5, 2.5, 24.5, 29.5)
    sign(c, s, small, RED, "cross")


def img_download_packs(c, s, small):
    document(c, s, small, 3.5, 2.5, 18.5, 20.5, lines=False)
    document(c, s, small, 8.5, 6.5, 23.5, 25.5, lines=False)
    document(c, s, small, 13.5, 10.5, 28.5, 29.5, lines=not small)
    sign(c, s, small, GREEN, "down", 10.0, 22.0)


def img_cleaner_search(c, s, small):
    registry_blocks(c, s, small)
    sign(c, s, small, INK, "search")


def img_open_regedit(c, s, small):
    registry_blocks(c, s, small)
    sign(c, s, small, BLUE_DARK, "right")


def img_backup(c, s, small):
    body = polygon([(4, 4), (24, 4), (28, 8), (28, 28), (4, 28)])
    c.fill(body, BLUE, scale=s)
    c.fill(rect(9, 4, 22, 12, 0.8), rgb(0xD5DAE1), scale=s)
    c.fill(rect(17.5, 5.5, 20.5, 10.5, 0.5), INK, scale=s)
    c.fill(rect(8, 16, 24, 28, 1.0), WHITE, scale=s)
    if not small:
        c.fill([capsule(11, 20, 21, 20, 1.4), capsule(11, 24, 21, 24, 1.4)], PAPER_LINE, scale=s)


def img_remove(c, s, small):
    w = line_width(small)
    c.fill([capsule(4.5, 7.5, 27.5, 7.5, w), rect(12, 3, 20, 7.5, 1.2)], INK, scale=s)
    body = polygon([(7, 10.5), (25, 10.5), (23.3, 29), (8.7, 29)])
    c.fill(body, INK, scale=s)
    rib = 2.0 if small else 1.6
    c.fill([capsule(12, 14, 12.4, 25.5, rib), capsule(16, 14, 16, 25.5, rib), capsule(20, 14, 19.6, 25.5, rib)],
           rgb(0xB8C0CA), scale=s)


def img_privacy(c, s, small):
    w = 3.4 if small else 2.8
    c.fill(arc(16, 13, 6.5, w, 180, 180), INK, scale=s)
    c.fill([capsule(9.5, 13, 9.5, 16, w), capsule(22.5, 13, 22.5, 16, w)], INK, scale=s)
    c.fill(rect(5, 15, 27, 30, 2.5), GOLD, scale=s)
    c.fill([circle(16, 21, 2.4), rect(15, 21, 17, 26, 0.5)], rgb(0x7A5A00), scale=s)


def img_help_topics(c, s, small):
    round_sign(c, s, BLUE)
    c.fill(question_mark(16, 16, 20, 3.8 if small else 3.2), WHITE, scale=s)


def img_about(c, s, small):
    draw_logo(c, s)


def img_close_window(c, s, small):
    window_frame(c, s, small, 3, 3, 27, 23)
    sign(c, s, small, BLUE_DARK, "down")


def img_exit(c, s, small):
    w = 4.0 if small else 3.2
    c.fill(arc(16, 17, 11, w, -50, 280), RED, scale=s)
    c.fill(capsule(16, 3, 16, 15, w), RED, scale=s)


def img_start_page(c, s, small):
    c.fill(polygon([(16, 3), (30, 15), (2, 15)]), BLUE_DARK, scale=s)
    c.fill(rect(6, 14, 26, 29, 0.8), BLUE, scale=s)
    c.fill(rect(13, 19, 19, 29, 0.8), WHITE, scale=s)


def img_program_list(c, s, small):
    rows = (7, 16, 25)
    for y in rows:
        c.fill(rect(3, y - 3, 9, y + 3, 1.0), BLUE, scale=s)
        c.fill(capsule(13, y, 29, y, 3.2 if small else 2.4), INK, scale=s)


def img_status_bar(c, s, small):
    window_frame(c, s, small, 3, 5, 29, 27, PAPER_EDGE)
    c.fill(rect(3, 21, 29, 27, 2.0), BLUE, scale=s)
    c.fill(outline(rect(3, 5, 29, 27, 2.0), edge_width(small)), PAPER_EDGE, scale=s)


def img_filter_current(c, s, small):
    round_sign(c, s, GREEN)
    w = 4.0 if small else 3.2
    c.fill([capsule(9, 16.5, 14, 21.5, w), capsule(14, 21.5, 23, 11, w)], WHITE, scale=s)


def img_filter_outdated(c, s, small):
    round_sign(c, s, ORANGE)
    c.fill(arrow(16, 24, 16, 7, 4.6 if small else 3.8, 7.5, 14.0), WHITE, scale=s)


def img_filter_unknown(c, s, small):
    round_sign(c, s, GREY)
    c.fill(question_mark(16, 16, 20, 3.8 if small else 3.2), WHITE, scale=s)


def img_filter_ignored(c, s, small):
    w = 4.0 if small else 3.2
    c.fill(ring(16, 16, 11.5, w), GREY, scale=s)
    c.fill(capsule(8, 24, 24, 8, w), GREY, scale=s)


def img_filter_unknown_version(c, s, small):
    round_sign(c, s, rgb(0xC9A227))
    c.fill(exclamation(16, 16, 20, 4.2 if small else 3.6), WHITE, scale=s)


def img_filter_system(c, s, small):
    window_frame(c, s, small, 2, 3, 26, 23, INK)
    c.cut(circle(23, 23, 9.5), scale=s)
    c.fill(gear(23, 23, 6.0, 8, 2.4, 2.6, 2.8), BLUE, scale=s)


def img_filter_not_installed(c, s, small):
    w = 4.0 if small else 3.0
    c.fill(ring(16, 16, 11.5, w), GREY, scale=s)
    c.fill(capsule(10, 16, 22, 16, w), GREY, scale=s)


# Strip order; the program finds an image by its command id, so the order is free.
COMMAND_IMAGES = (
    ("ID_SEARCH_UPDATES", img_search_updates),
    ("ID_REFRESH_NEWS", img_refresh_news),
    ("ID_STOP", img_stop),
    ("ID_HISTORY", img_history),
    ("ID_WEB_SEARCH", img_web_search),
    ("ID_SETTINGS", img_settings),
    ("ID_LARGE_FONT", img_large_font),
    ("ID_PROGRAM_UNINSTALL", img_uninstall),
    ("ID_PROGRAM_CHANGE", img_change),
    ("ID_PROGRAM_REPAIR", img_repair),
    ("ID_PROGRAM_DOWNLOAD", img_download),
    ("ID_PROGRAM_DIRECT_DOWNLOAD", img_direct_download),
    ("ID_PROGRAM_PURCHASE", img_purchase),
    ("ID_PROGRAM_INFO", img_info),
    ("ID_PROGRAM_NEWS", img_news),
    ("ID_EXPORT", img_export),
    ("ID_REFRESH", img_refresh),
    ("ID_COLUMNS", img_columns),
    ("ID_DISPLAY_FILTER", img_display_filter),
    ("ID_FILTER_CURRENT", img_filter_current),
    ("ID_FILTER_OUTDATED", img_filter_outdated),
    ("ID_FILTER_UNKNOWN", img_filter_unknown),
    ("ID_FILTER_IGNORED", img_filter_ignored),
    ("ID_FILTER_UNKNOWN_VERSION", img_filter_unknown_version),
    ("ID_FILTER_SYSTEM", img_filter_system),
    ("ID_FILTER_NOT_INSTALLED", img_filter_not_installed),
    ("ID_IMPORT", img_import),
    ("ID_IMPORT_VIEWS", img_import_views),
    ("ID_IMPORT_CLOSE", img_import_close),
    ("ID_DOWNLOAD_PACKS", img_download_packs),
    ("ID_CLEANER_SEARCH", img_cleaner_search),
    ("ID_CLEANER_OPEN_REGEDIT", img_open_regedit),
    ("ID_CLEANER_BACKUP", img_backup),
    ("ID_CLEANER_REMOVE", img_remove),
    ("ID_HELP_PRIVACY", img_privacy),
    ("ID_HELP_TOPICS", img_help_topics),
    ("ID_APP_ABOUT", img_about),
    ("ID_APP_EXIT", img_close_window),
    ("ID_EXIT", img_exit),
    ("ID_VIEW_START_PAGE", img_start_page),
    ("ID_VIEW_PROGRAMS", img_program_list),
    ("ID_VIEW_STATUS_BAR", img_status_bar),
)

# Image sizes of the DPI steps (96, 120, 144, 192 DPI): small, large.
COMMAND_STEPS = ((16, 32), (20, 40), (24, 48), (32, 64))


def command_strip(size, small):
    canvas = Canvas(len(COMMAND_IMAGES) * size, size)
    for index, (name, draw) in enumerate(COMMAND_IMAGES):
        part = Canvas(size, size)
        draw(part, size / 32.0, small)
        canvas.paste(part, index * size, 0)
    return canvas


def command_images_rc():
    lines = ["// Generated by make_art.py: the command of each image of the command strips, in strip order.",
             "IDR_COMMAND_IMAGES RCDATA", "BEGIN"]
    lines += ["    %s," % name for name, draw in COMMAND_IMAGES[:-1]]
    lines += ["    %s" % COMMAND_IMAGES[-1][0], "END", ""]
    return "\n".join(lines).encode("ascii")


def scaled(size, factor):
    # MulDiv rounding: halves away from zero, as the program scales sizes.
    return int(math.floor(size * factor + 0.5))


STEPS = ((16, 1.0), (20, 1.25), (24, 1.5), (32, 2.0))   # image height, scale factor
ROW_STEPS = ((10, 1.0), (13, 1.25), (15, 1.5), (20, 2.0))


def build(out):
    files = {}
    files["quellbrook.ico"] = icon(draw_logo)
    files["popup.ico"] = icon(draw_logo)
    files["tray_updates.ico"] = icon(lambda c, s: (draw_logo(c, s), badge(c, s, ORANGE, "dot")))
    files["new_version.ico"] = icon(lambda c, s: (draw_logo(c, s), badge(c, s, GREEN, "down")))
    for index in range(20):
        files["busy%02d.ico" % (index + 1)] = icon(busy_frame(index))
    files["close_normal.ico"] = icon(close_icon(None, rgb(0x6B6B6B)))
    files["close_hot.ico"] = icon(close_icon(rgb(0xE81123), WHITE))
    files["close_pressed.ico"] = icon(close_icon(rgb(0xB20D1B), WHITE))

    for size, factor in STEPS:
        files["list_icons_%d.bmp" % size] = bmp_bytes(strip(9, size, list_icon), 32)
        files["cleaner_icons_%d.bmp" % size] = bmp_bytes(strip(1, size, lambda index: cleaner_icon), 32)
        for kind in BUTTON_KINDS:
            files["button_%s_%d.bmp" % (kind, size)] = bmp_bytes(button_strip(kind, scaled(79, factor), size), 32)
    for size, factor in ROW_STEPS:
        files["level_%d.bmp" % size] = bmp_bytes(rows_strip(scaled(56, factor), size, level_row), 32)
        files["stars_%d.bmp" % size] = bmp_bytes(rows_strip(scaled(53, factor), size, stars_row), 32)

    for small_size, large_size in COMMAND_STEPS:
        files["commands_%d.bmp" % small_size] = bmp_bytes(command_strip(small_size, True), 32)
        files["commands_large_%d.bmp" % large_size] = bmp_bytes(command_strip(large_size, False), 32)
    files["command_images.rc"] = command_images_rc()

    files["splash.bmp"] = bmp_bytes(splash(), 32)
    files["history_banner.bmp"] = bmp_bytes(history_banner(), 24)
    files["welcome.bmp"] = bmp_bytes(welcome(), 24)

    os.makedirs(out, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(out, name), "wb") as handle:
            handle.write(data)
    with open(os.path.join(out, "art.stamp"), "w") as stamp:
        stamp.write("\n".join(sorted(files)) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_art.py <output folder>")
    build(sys.argv[1])
