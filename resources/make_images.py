#!/usr/bin/env python3
"""Draws the program's icons and bitmaps and writes them as .ico and .bmp files.

Python 3 standard library only. The generated files are committed, so the build does not
run this script; run it again after changing a drawing:  python3 make_images.py
"""
import math
import os
import struct

SS = 4  # supersampling factor: shapes are drawn at SS x the size and averaged down

WHITE = (255, 255, 255)
BLUE = (0, 102, 204)
DARK_BLUE = (0, 51, 128)
GREEN = (0, 160, 60)
DARK_GREEN = (0, 110, 40)
GREY = (128, 128, 128)
RED = (210, 20, 20)
TICK_BLUE = (0, 80, 200)


class Canvas:
    """An RGBA canvas at SS times the final size; coordinates are in final pixels."""

    def __init__(self, width, height, background=None):
        self.w, self.h = width, height
        fill = (background + (255,)) if background else (0, 0, 0, 0)
        self.px = [list(fill) for _ in range(width * SS * height * SS)]

    def _plot(self, x, y, colour):
        p = self.px[y * self.w * SS + x]
        p[0], p[1], p[2], p[3] = colour[0], colour[1], colour[2], 255

    def shape(self, inside, box, colour):
        """Paints every subpixel whose centre (in final pixels) passes inside(x, y)."""
        x0, y0, x1, y1 = box
        for sy in range(max(0, int(y0 * SS)), min(self.h * SS, int(math.ceil(y1 * SS)))):
            fy = (sy + 0.5) / SS
            for sx in range(max(0, int(x0 * SS)), min(self.w * SS, int(math.ceil(x1 * SS)))):
                if inside((sx + 0.5) / SS, fy):
                    self._plot(sx, sy, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.shape(lambda x, y: True, (x0, y0, x1, y1), colour)

    def disc(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return r_in * r_in <= d <= r_out * r_out
        self.shape(inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out), colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)], colour)
        self.disc(x0, y0, width / 2, colour)
        self.disc(x1, y1, width / 2, colour)

    def pixels(self):
        """The final RGBA pixels, top row first, each the average of its subpixels."""
        out = []
        n = SS * SS
        for y in range(self.h):
            for x in range(self.w):
                acc = [0, 0, 0, 0]
                for sy in range(SS):
                    row = (y * SS + sy) * self.w * SS + x * SS
                    for sx in range(SS):
                        p = self.px[row + sx]
                        a = p[3]
                        acc[0] += p[0] * a
                        acc[1] += p[1] * a
                        acc[2] += p[2] * a
                        acc[3] += a
                alpha = acc[3] / n
                if acc[3]:
                    rgb = [round(c / acc[3]) for c in acc[:3]]
                else:
                    rgb = [0, 0, 0]
                out.append((rgb[0], rgb[1], rgb[2], round(alpha)))
        return out


def flatten(pixels, background):
    """RGBA over an opaque background colour."""
    out = []
    for r, g, b, a in pixels:
        t = a / 255
        out.append(tuple(round(c * t + bg * (1 - t)) for c, bg in zip((r, g, b), background)))
    return out


def write_bmp(path, width, height, rgb):
    """A 24-bit bottom-up Windows bitmap."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = rgb[y * width + x]
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        body += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(body), 0, 0, 14 + 40)
    with open(path, "wb") as f:
        f.write(file_header + header + body)


def icon_image(size, rgba):
    """One 32-bit image of an .ico: header, BGRA rows bottom-up, an all-clear AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = rgba[y * size + x]
            body += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)
    return header + bytes(body) + mask


def write_ico(path, images):
    """images: list of (size, rgba)."""
    count = len(images)
    data = [icon_image(size, rgba) for size, rgba in images]
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    for (size, _), blob in zip(images, data):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in data:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


# Drawings ---------------------------------------------------------------------------------

def download_symbol(c, cx, cy, r):
    """A blue disc with a white arrow pointing down onto a white bar."""
    c.disc(cx, cy, r, BLUE)
    c.ring(cx, cy, r, r * 0.9, DARK_BLUE)
    shaft = r * 0.18
    c.rect(cx - shaft, cy - r * 0.55, cx + shaft, cy + r * 0.05, WHITE)
    c.polygon([(cx - r * 0.45, cy - r * 0.02), (cx + r * 0.45, cy - r * 0.02),
               (cx, cy + r * 0.45)], WHITE)
    c.rect(cx - r * 0.5, cy + r * 0.52, cx + r * 0.5, cy + r * 0.64, WHITE)


def right_arrow(c, size):
    s = size
    c.polygon([(s * 0.08, s * 0.36), (s * 0.50, s * 0.36), (s * 0.50, s * 0.14),
               (s * 0.94, s * 0.50), (s * 0.50, s * 0.86), (s * 0.50, s * 0.64),
               (s * 0.08, s * 0.64)], DARK_GREEN)
    i = s * 0.06
    c.polygon([(s * 0.08 + i, s * 0.36 + i), (s * 0.50 + i * 0.5, s * 0.36 + i),
               (s * 0.50 + i * 0.5, s * 0.14 + i * 2.2), (s * 0.94 - i * 1.6, s * 0.50),
               (s * 0.50 + i * 0.5, s * 0.86 - i * 2.2), (s * 0.50 + i * 0.5, s * 0.64 - i),
               (s * 0.08 + i, s * 0.64 - i)], GREEN)


# A 5 x 9 pixel font for the few letters the bitmaps spell ("#" set, "." clear).
GLYPHS = {
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#", ".....", "....."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", ".....", "....."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", ".....", "....."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", ".....", "....."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."],
    "j": ["...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    " ": ["....."] * 9,
}


def text(c, x, y, words, cell, advance, colour):
    for ch in words:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    c.rect(x + col * cell, y + row * cell, x + (col + 1) * cell,
                           y + (row + 1) * cell, colour)
        x += advance


def logo(c):
    """The maker's mark (a blue square with a white chevron) and the letters VOQ."""
    c.rect(14, 9, 50, 45, DARK_BLUE)
    c.line(22, 19, 32, 36, 5, WHITE)
    c.line(32, 36, 42, 19, 5, WHITE)
    # V
    c.line(68, 10, 84, 44, 8, DARK_BLUE)
    c.line(84, 44, 100, 10, 8, DARK_BLUE)
    # O
    c.ring(128, 27, 18, 11, DARK_BLUE)
    # Q
    c.ring(172, 27, 18, 11, DARK_BLUE)
    c.line(176, 33, 190, 46, 7, DARK_BLUE)
    # an underline in the symbol's blue
    c.rect(64, 49, 292, 51, BLUE)
    c.rect(200, 38, 292, 42, BLUE)


def main():
    here = os.path.dirname(os.path.abspath(__file__))

    def out(name):
        return os.path.join(here, name)

    icons = []
    for size in (32, 16):
        c = Canvas(size, size)
        download_symbol(c, size / 2, size / 2, size / 2 - 0.5)
        icons.append((size, c.pixels()))
    write_ico(out("voq.ico"), icons)

    arrows = []
    for size in (32, 16):
        c = Canvas(size, size)
        right_arrow(c, size)
        arrows.append((size, c.pixels()))
    write_ico(out("next133.ico"), arrows)

    c = Canvas(306, 54, WHITE)
    logo(c)
    write_bmp(out("voq.bmp"), 306, 54, flatten(c.pixels(), WHITE))

    c = Canvas(242, 54, WHITE)
    download_symbol(c, 30, 27, 22)
    text(c, 62, 12, "Nove verzije", 2.5, 14.5, DARK_BLUE)
    write_bmp(out("bckup.bmp"), 242, 54, flatten(c.pixels(), WHITE))

    small = {
        "minus.bmp": lambda c: c.rect(3, 7, 13, 9.5, GREY),
        "plus.bmp": lambda c: (c.rect(3, 7, 13, 9.5, GREY), c.rect(6.75, 3, 9.25, 13.5, GREY)),
        "brno.bmp": lambda c: (c.line(4, 4, 12, 12, 2.6, RED), c.line(12, 4, 4, 12, 2.6, RED)),
        "notok.bmp": lambda c: (c.line(4, 4, 12, 12, 2.6, RED), c.line(12, 4, 4, 12, 2.6, RED)),
        "brok.bmp": lambda c: (c.line(3.5, 8.5, 6.5, 11.5, 2.4, TICK_BLUE),
                               c.line(6.5, 11.5, 12.5, 4.5, 2.4, TICK_BLUE)),
        "ok.bmp": lambda c: (c.line(3.5, 8.5, 6.5, 11.5, 2.4, GREEN),
                             c.line(6.5, 11.5, 12.5, 4.5, 2.4, GREEN)),
    }
    for name, draw in small.items():
        c = Canvas(16, 16, WHITE)
        draw(c)
        write_bmp(out(name), 16, 16, flatten(c.pixels(), WHITE))


if __name__ == "__main__":
    main()
