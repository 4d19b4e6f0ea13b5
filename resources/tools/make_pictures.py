#!/usr/bin/python3
"""Writes every picture of the program as SVG under resources/.

The pictures are drawn here from a few shapes so that they share one look: a light
gray face with a white upper-left and a dark gray lower-right bevel. Sizes are in
pixels at two pixels per dialog unit. Run it from anywhere; it rewrites the files.
"""

import math
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FACE = "#c0c0c0"
LIGHT = "#ffffff"
SHADOW = "#808080"
DARK = "#000000"
FONT = "font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\""


WRITTEN = []


def write(rel, width, height, body):
    WRITTEN.append(rel)
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n{body}</svg>\n')
    with open(path, "w", encoding="ascii") as f:
        f.write(text)


def bevel(x, y, w, h, raised=True, depth=2, face=FACE):
    """A bevelled rectangle: raised for a button, sunken for a pressed one or a frame."""
    hi, lo = (LIGHT, SHADOW) if raised else (SHADOW, LIGHT)
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{face}"/>\n'
    for i in range(depth):
        a, b = x + i, y + i
        c, d = x + w - 1 - i, y + h - 1 - i
        s += f'<polygon points="{a},{b} {c + 1},{b} {c},{b + 1} {a + 1},{b + 1} {a + 1},{d} {a},{d + 1}" fill="{hi}"/>\n'
        s += f'<polygon points="{c + 1},{b} {c + 1},{d + 1} {a},{d + 1} {a + 1},{d} {c},{d} {c},{b + 1}" fill="{lo}"/>\n'
    return s


def button(w, h, content, pressed=False):
    """A push-button face: black outline, bevel, content shifted one pixel when pressed."""
    s = f'<rect x="0" y="0" width="{w}" height="{h}" fill="{DARK}"/>\n'
    s += bevel(1, 1, w - 2, h - 2, raised=not pressed)
    if pressed:
        s += f'<g transform="translate(1,1)">\n{content}</g>\n'
    else:
        s += content
    return s


# Advance widths of DejaVu Sans Bold in em, for the letters the faces use.
ADVANCE = {"C": 0.734, "H": 0.837, "K": 0.775, "O": 0.850, "R": 0.770, "T": 0.682, "a": 0.675, "c": 0.593,
           "e": 0.678, "g": 0.716, "h": 0.712, "l": 0.343, "m": 1.042, "n": 0.712, "o": 0.687, "p": 0.716,
           "t": 0.478, "y": 0.652}


def label(x, y, text, size=10, underline=0, anchor="middle", color=DARK, weight="bold"):
    """Text with the mnemonic letter underlined (index underline, or None)."""
    s = (f'<text x="{x}" y="{y}" {FONT} font-size="{size}" font-weight="{weight}" fill="{color}" '
         f'text-anchor="{anchor}">{text}</text>\n')
    if underline is not None:
        widths = [ADVANCE.get(ch, 0.7) * size for ch in text]
        left = x - sum(widths) / 2 if anchor == "middle" else x
        ux = left + sum(widths[:underline])
        s += (f'<rect x="{ux + 0.3:.1f}" y="{y + 1.5:.1f}" width="{widths[underline] - 0.6:.1f}" height="1" '
              f'fill="{color}"/>\n')
    return s


# ----------------------------------------------------------------------------------------
# Notes

def note_head(cx, cy, rx=3.6, ry=2.6, filled=True, stroke=1.2):
    fill = DARK if filled else "none"
    return (f'<ellipse cx="0" cy="0" rx="{rx}" ry="{ry}" fill="{fill}" stroke="{DARK}" stroke-width="{stroke}" '
            f'transform="translate({cx},{cy}) rotate(-20)"/>\n')


def stem(x, top, bottom, width=1.2):
    return f'<rect x="{x - width / 2:.2f}" y="{top}" width="{width}" height="{bottom - top}" fill="{DARK}"/>\n'


def eighth_flag(x, top, scale=1.0):
    return (f'<path d="M{x},{top} c{1 * scale},{4 * scale} {6 * scale},{5 * scale} {5 * scale},{11 * scale} '
            f'c-{0.5 * scale},-{4 * scale} -{3 * scale},-{5 * scale} -{5 * scale},-{6 * scale} z" fill="{DARK}"/>\n')


def note_length_picture(code):
    """32 x 32: whole, half, quarter, then beamed pairs of eighths, sixteenths, thirty-seconds."""
    s = ""
    if code == 0:
        s += note_head(16, 18, rx=5.5, ry=3.8, filled=False, stroke=2.2)
    elif code in (1, 2):
        s += note_head(13, 24, rx=4.2, ry=3.0, filled=(code == 2), stroke=1.6)
        s += stem(16.8, 5, 23.5, 1.4)
    else:
        beams = code - 2
        s += note_head(8, 26, rx=3.6, ry=2.6)
        s += note_head(23, 24, rx=3.6, ry=2.6)
        s += stem(11.2, 6, 25.5, 1.3)
        s += stem(26.2, 4, 23.5, 1.3)
        for b in range(beams):
            y = 5 + b * 4.2
            s += f'<polygon points="10.6,{y + 2} 26.8,{y} 26.8,{y + 2.6} 10.6,{y + 4.6}" fill="{DARK}"/>\n'
    return s


# ----------------------------------------------------------------------------------------
# Distribution curves

def preset_shapes():
    """(button number, function name) of every row of kPresetShapes, the program's one list."""
    with open(os.path.join(os.path.dirname(ROOT), "presets", "PresetShapes.h"), encoding="ascii") as f:
        text = f.read()
    rows = re.findall(r'\{(\d+), "[^"]*", "[^"]*", "[^"]*", &DistributionPreset::(\w+)\}', text)
    if not rows:
        raise SystemExit("no preset shapes found in presets/PresetShapes.h")
    return [(int(number), name) for number, name in rows]


def shape_points(name, n=40):
    pts = []
    for i in range(n + 1):
        t = i / n
        if name == "Linear":
            v = 1 - t
        elif name == "Gaussian":
            v = math.exp(-((t - 0.5) ** 2) / (2 * 0.14 ** 2))
        elif name == "Uniform":
            v = 0.6
        elif name == "Exponential":
            v = math.exp(-4 * t)
        elif name == "Cauchy":
            # Drawn whole: a sharp peak with tails that stay above the axis, unlike the bell.
            v = 1 / (1 + ((t - 0.5) / 0.09) ** 2)
        pts.append((t, v))
    return pts


def preset_curve(name, pressed):
    """36 x 30 button with a small plot of the shape inside a sunken white chart."""
    w, h = 36, 30
    cx0, cy0, cw, ch = 5, 4, 26, 21
    c = bevel(cx0 - 1, cy0 - 1, cw + 2, ch + 2, raised=False, depth=1, face="#ffffff")
    left, right, top, bottom = cx0 + 2, cx0 + cw - 2, cy0 + 3, cy0 + ch - 2
    c += f'<polyline points="{left},{top - 1} {left},{bottom} {right + 1},{bottom}" fill="none" stroke="{SHADOW}" stroke-width="1"/>\n'
    colour = "#000080"
    if name == "Poisson":
        # Bars of a Poisson mass with mean 3.
        lam = 3.0
        masses = [math.exp(-lam) * lam ** k / math.factorial(k) for k in range(8)]
        peak = max(masses)
        bw = (right - left - 1) / 8
        for k, m in enumerate(masses):
            bh = (bottom - top) * m / peak
            c += (f'<rect x="{left + 1 + k * bw + 0.5:.1f}" y="{bottom - bh:.1f}" width="{bw - 1:.1f}" '
                  f'height="{bh:.1f}" fill="{colour}"/>\n')
    else:
        pts = shape_points(name)
        coords = " ".join(f"{left + 1 + t * (right - left - 1):.1f},{bottom - 0.5 - v * (bottom - top - 1):.1f}"
                          for t, v in pts)
        c += f'<polyline points="{coords}" fill="none" stroke="{colour}" stroke-width="1.6"/>\n'
    return button(w, h, c, pressed)


# ----------------------------------------------------------------------------------------
# Bitmap buttons of the track dialogs (64 x 40)

def toggle_face(pressed):
    c = ""
    # A rocker switch: one half up, one half down.
    c += f'<rect x="22" y="5" width="20" height="16" fill="{DARK}"/>\n'
    c += f'<rect x="23" y="6" width="9" height="14" fill="#ffffff"/>\n'
    c += f'<rect x="32" y="6" width="9" height="14" fill="{SHADOW}"/>\n'
    c += label(27.5, 16, "50", size=6, underline=None)
    c += label(36.5, 16, "0", size=6, underline=None, color="#ffffff")
    c += label(32, 33, "Toggle", size=10, underline=0)
    return button(64, 40, c, pressed)


def rhythm_face(pressed):
    c = ""
    # Quarter, two eighths, quarter: a rhythm.
    c += note_head(15, 19, rx=2.8, ry=2.0)
    c += stem(17.3, 5, 18.5, 1.1)
    c += note_head(27, 19, rx=2.8, ry=2.0)
    c += note_head(37, 19, rx=2.8, ry=2.0)
    c += stem(29.3, 5, 18.5, 1.1)
    c += stem(39.3, 5, 18.5, 1.1)
    c += f'<rect x="28.8" y="5" width="11" height="2.4" fill="{DARK}"/>\n'
    c += note_head(49, 19, rx=2.8, ry=2.0)
    c += stem(51.3, 5, 18.5, 1.1)
    c += label(32, 33, "Rhythm", size=10, underline=0)
    return button(64, 40, c, pressed)


def standard_face(kind):
    """OK, Cancel and Help faces, 64 x 40."""
    c = ""
    if kind == "ok":
        c += '<polyline points="20,12 27,19 42,5" fill="none" stroke="#008000" stroke-width="4"/>\n'
        c += label(32, 33, "OK", size=10, underline=0)
    elif kind == "cancel":
        c += '<line x1="24" y1="5" x2="40" y2="19" stroke="#c00000" stroke-width="4"/>\n'
        c += '<line x1="40" y1="5" x2="24" y2="19" stroke="#c00000" stroke-width="4"/>\n'
        c += label(32, 33, "Cancel", size=10, underline=0)
    else:
        c += '<circle cx="32" cy="12" r="8.5" fill="#000080"/>\n'
        c += label(32, 16.5, "?", size=13, underline=None, color="#ffffff")
        c += label(32, 33, "Help", size=10, underline=0)
    return button(64, 40, c)


# ----------------------------------------------------------------------------------------
# The piano keyboard behind the key fields: 29 white keys of 20 px, 581 x 46, black on white.

def keyboard():
    w, h = 581, 46
    s = f'<rect x="0" y="0" width="{w}" height="{h}" fill="#ffffff"/>\n'
    for k in range(30):
        x = 20 * k
        s += f'<rect x="{x}" y="0" width="1" height="{h}" fill="{DARK}"/>\n'
    s += f'<rect x="0" y="0" width="{w}" height="1" fill="{DARK}"/>\n'
    s += f'<rect x="0" y="{h - 1}" width="{w}" height="1" fill="{DARK}"/>\n'
    # A black key straddles the line after the white keys C, D, F, G and A.
    for white in range(28):
        if white % 7 in (0, 1, 3, 4, 5):
            x = 20 * (white + 1) - 6
            s += f'<rect x="{x}" y="0" width="13" height="28" fill="{DARK}"/>\n'
    return w, h, s


# ----------------------------------------------------------------------------------------
# Staff pictures

TREBLE = ("M{x},{y} c-4,-3 -4,-9 0,-10 c4,-1 5,5 1,7 c-5,3 -9,-2 -7,-7 c2,-5 7,-9 7,-15 "
          "c0,-3 -2,-3 -3,0 c-1,3 0,10 1,16 l2,14 c0,3 -3,4 -4,2")


def staff(x0, y0, width, gap, notes, stroke=1):
    s = ""
    for i in range(5):
        s += f'<rect x="{x0}" y="{y0 + i * gap}" width="{width}" height="{stroke}" fill="{DARK}"/>\n'
    s += f'<rect x="{x0}" y="{y0}" width="1" height="{4 * gap + 1}" fill="{DARK}"/>\n'
    s += f'<rect x="{x0 + width - 1}" y="{y0}" width="1" height="{4 * gap + 1}" fill="{DARK}"/>\n'
    s += (f'<path d="{TREBLE.format(x=x0 + 10, y=y0 + 3 * gap)}" fill="none" stroke="{DARK}" '
          f'stroke-width="1.3" transform="translate(0,0)"/>\n')
    for nx, step, kind in notes:
        ny = y0 + 4 * gap - step * gap / 2
        r = gap * 0.55
        if kind == "bar":
            s += f'<rect x="{nx}" y="{y0}" width="1" height="{4 * gap + 1}" fill="{DARK}"/>\n'
            continue
        s += note_head(nx, ny, rx=r * 1.25, ry=r * 0.9, filled=(kind != "half"), stroke=1.1)
        up = step < 4
        sx = nx + r * 1.15 if up else nx - r * 1.15
        top, bottom = (ny - 3.3 * gap, ny) if up else (ny, ny + 3.3 * gap)
        s += stem(sx, top, bottom, 1)
        if kind == "eighth":
            if up:
                s += eighth_flag(sx, top, scale=gap / 6)
            else:
                s += (f'<path d="M{sx},{bottom} c1,-3 5,-4 4,-8 c-0.5,3 -2.5,4 -4,5 z" fill="{DARK}"/>\n')
    return s


def music_page():
    """302 x 151, black and white; the middle is left clear for the caption written over it."""
    w, h = 302, 151
    s = f'<rect x="0" y="0" width="{w}" height="{h}" fill="#ffffff"/>\n'
    s += f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="{DARK}"/>\n'
    rows = [
        (8, [(40, 2, "q"), (58, 4, "q"), (76, 6, "eighth"), (92, 5, "eighth"), (108, 0, "bar"), (124, 3, "half"),
             (150, 7, "q"), (168, 5, "q"), (186, 0, "bar"), (202, 4, "eighth"), (218, 6, "eighth"),
             (236, 8, "q"), (256, 0, "bar"), (272, 2, "half")]),
        (36, [(40, 5, "half"), (66, 3, "q"), (84, 0, "bar"), (100, 1, "q"), (118, 3, "eighth"),
              (134, 5, "eighth"), (152, 7, "q"), (170, 0, "bar"), (188, 6, "q"), (206, 4, "q"),
              (224, 2, "q"), (242, 0, "bar"), (262, 3, "half")]),
        (96, [(40, 4, "q"), (58, 6, "q"), (76, 0, "bar"), (94, 8, "eighth"), (110, 7, "eighth"),
              (126, 5, "q"), (146, 3, "half"), (172, 0, "bar"), (190, 2, "q"), (208, 4, "eighth"),
              (224, 6, "eighth"), (242, 0, "bar"), (262, 5, "half")]),
        (124, [(40, 3, "eighth"), (56, 5, "eighth"), (72, 7, "q"), (92, 0, "bar"), (110, 6, "half"),
               (138, 4, "q"), (158, 0, "bar"), (176, 2, "q"), (194, 1, "q"), (212, 3, "q"), (232, 0, "bar"),
               (252, 2, "half")]),
    ]
    for y0, notes in rows:
        s += staff(10, y0, 282, 5, notes)
    return w, h, s


def icon():
    """The program icon: a staff with notes on a coloured field."""
    s = ('<defs><linearGradient id="field" x1="0" y1="0" x2="1" y2="1">'
         '<stop offset="0" stop-color="#2e7fd9"/><stop offset="1" stop-color="#123f8c"/></linearGradient></defs>\n')
    s += '<rect x="1" y="1" width="46" height="46" rx="7" fill="url(#field)" stroke="#0a2550" stroke-width="1.5"/>\n'
    for i in range(5):
        s += f'<rect x="5" y="{14 + i * 5}" width="38" height="1.2" fill="#ffffff"/>\n'
    notes = [(13, 31, False), (24, 23.5, True), (35, 18.5, True)]
    for x, y, hollow in notes:
        s += (f'<ellipse cx="0" cy="0" rx="3.6" ry="2.7" fill="{"#ffe14d" if not hollow else "#ffe14d"}" '
              f'stroke="#1a1a1a" stroke-width="1" transform="translate({x},{y}) rotate(-20)"/>\n')
        s += f'<rect x="{x + 2.8:.1f}" y="{y - 14}" width="1.4" height="14" fill="#1a1a1a"/>\n'
    s += '<polygon points="26.8,9.5 39.2,4.5 39.2,7.5 26.8,12.5" fill="#1a1a1a"/>\n'
    return 48, 48, s


def busy_cursor():
    """32 x 32, hot spot top left: an eighth note above the word Busy!."""
    s = ""
    for colour, grow in (("#ffffff", 1.3), (DARK, 0)):
        if grow:
            s += (f'<g stroke="#ffffff" stroke-width="2.6" fill="#ffffff">\n'
                  f'<ellipse cx="0" cy="0" rx="4.2" ry="3.1" transform="translate(13,17) rotate(-20)"/>\n'
                  f'<line x1="16.6" y1="3" x2="16.6" y2="16"/>\n'
                  f'<path d="M16.6,3 c1,4 6,5 5,11"/>\n</g>\n')
            s += (f'<text x="16" y="29" {FONT} font-size="9" font-weight="bold" fill="#ffffff" stroke="#ffffff" '
                  f'stroke-width="2.4" text-anchor="middle">Busy!</text>\n')
        else:
            s += note_head(13, 17, rx=4.2, ry=3.1)
            s += stem(16.6, 3, 16.5, 1.4)
            s += eighth_flag(16.6, 3, scale=1.0)
            s += (f'<text x="16" y="29" {FONT} font-size="9" font-weight="bold" fill="{DARK}" '
                  f'text-anchor="middle">Busy!</text>\n')
    return 32, 32, s


# ----------------------------------------------------------------------------------------
# Colour picture of the conditional track dialog and the More About pictures

def die(x, y, size, pips, angle, colour="#d01818"):
    s = f'<g transform="translate({x},{y}) rotate({angle})">\n'
    s += (f'<rect x="{-size / 2}" y="{-size / 2}" width="{size}" height="{size}" rx="{size / 6:.1f}" '
          f'fill="{colour}" stroke="#400000" stroke-width="1.2"/>\n')
    q = size / 4
    places = {1: [(0, 0)], 2: [(-q, -q), (q, q)], 3: [(-q, -q), (0, 0), (q, q)],
              4: [(-q, -q), (q, -q), (-q, q), (q, q)], 5: [(-q, -q), (q, -q), (0, 0), (-q, q), (q, q)],
              6: [(-q, -q), (q, -q), (-q, 0), (q, 0), (-q, q), (q, q)]}
    for px, py in places[pips]:
        s += f'<circle cx="{px:.1f}" cy="{py:.1f}" r="{size / 11:.1f}" fill="#ffffff"/>\n'
    return s + "</g>\n"


def coloured_note(x, y, colour, scale=1.0):
    s = (f'<ellipse cx="0" cy="0" rx="{4.5 * scale}" ry="{3.3 * scale}" fill="{colour}" stroke="#202020" '
         f'stroke-width="1" transform="translate({x},{y}) rotate(-20)"/>\n')
    sx = x + 3.9 * scale
    s += f'<rect x="{sx - 0.8:.1f}" y="{y - 17 * scale:.1f}" width="1.6" height="{17 * scale:.1f}" fill="#202020"/>\n'
    s += (f'<path d="M{sx:.1f},{y - 17 * scale:.1f} c{1.2 * scale:.1f},{4 * scale:.1f} {6 * scale:.1f},{5 * scale:.1f} '
          f'{5 * scale:.1f},{11 * scale:.1f} c-{0.5 * scale:.1f},-{4 * scale:.1f} -{3 * scale:.1f},-{5 * scale:.1f} '
          f'-{5 * scale:.1f},-{6 * scale:.1f} z" fill="#202020"/>\n')
    return s


def chance_picture():
    """240 x 140 colour: dice thrown, the notes they pick flying off along a staff."""
    w, h = 240, 140
    s = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#1d3f91"/><stop offset="1" stop-color="#5b8fe0"/></linearGradient>'
         '<linearGradient id="felt" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#1f8a3c"/><stop offset="1" stop-color="#0e5a24"/></linearGradient></defs>\n')
    s += bevel(0, 0, w, h, raised=False, depth=2)
    s += f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" fill="url(#sky)"/>\n'
    s += f'<rect x="2" y="96" width="{w - 4}" height="{h - 98}" fill="url(#felt)"/>\n'
    # A staff rising across the picture.
    for i in range(5):
        y = 30 + i * 6
        s += f'<path d="M8,{y + 40} C70,{y + 30} 150,{y - 10} 232,{y - 18}" fill="none" stroke="#ffffff" stroke-opacity="0.85" stroke-width="1"/>\n'
    s += coloured_note(48, 66, "#ffd23c")
    s += coloured_note(86, 52, "#ff7a2e")
    s += coloured_note(124, 46, "#ff4fa3")
    s += coloured_note(160, 34, "#7dff6b")
    s += coloured_note(198, 30, "#6bf3ff")
    # Dotted path from the dice to the notes: each throw picks the next note.
    for i in range(7):
        s += f'<circle cx="{60 + i * 8}" cy="{100 - i * 4}" r="1.4" fill="#ffffff"/>\n'
    s += die(40, 112, 26, 5, -14)
    s += die(74, 116, 22, 3, 18, colour="#f4f4f4").replace("#ffffff\"/>", "#202020\"/>")
    s += label(172, 124, "by chance", size=13, underline=None, color="#ffffff", weight="bold")
    return w, h, s


def framed(w, h, inner):
    s = bevel(0, 0, w, h, raised=False, depth=2, face="#ffffff")
    return s + inner


def about_pictures():
    pics = {}
    # 1264: two dice (88 x 64).
    s = die(30, 34, 30, 6, -12) + die(60, 30, 26, 2, 16, colour="#1e5fc8")
    pics[1264] = (88, 64, framed(88, 64, s))
    # 1263: a beamed pair of eighths (66 x 64).
    s = note_head(20, 46, rx=6, ry=4.3) + note_head(44, 42, rx=6, ry=4.3)
    s += stem(25.3, 14, 45, 2) + stem(49.3, 10, 41, 2)
    s += '<polygon points="24.3,14 50.3,10 50.3,15 24.3,19" fill="#000000"/>\n'
    pics[1263] = (66, 64, framed(66, 64, s))
    # 1265: a chain of chances, three states with arrows (88 x 64).
    s = ""
    nodes = [(20, 40, "#ffd23c"), (44, 20, "#ff7a2e"), (68, 40, "#6bb8ff")]
    for a, b in ((0, 1), (1, 2), (2, 0)):
        (x1, y1, _), (x2, y2, _) = nodes[a], nodes[b]
        dx, dy = x2 - x1, y2 - y1
        d = math.hypot(dx, dy)
        ux, uy = dx / d, dy / d
        sx, sy, ex, ey = x1 + ux * 10, y1 + uy * 10, x2 - ux * 11, y2 - uy * 11
        s += f'<line x1="{sx:.1f}" y1="{sy:.1f}" x2="{ex:.1f}" y2="{ey:.1f}" stroke="#000000" stroke-width="1.6"/>\n'
        px, py = -uy, ux
        s += (f'<polygon points="{ex + ux * 4:.1f},{ey + uy * 4:.1f} {ex + px * 3:.1f},{ey + py * 3:.1f} '
              f'{ex - px * 3:.1f},{ey - py * 3:.1f}" fill="#000000"/>\n')
    for x, y, colour in nodes:
        s += f'<circle cx="{x}" cy="{y}" r="9" fill="{colour}" stroke="#000000" stroke-width="1.4"/>\n'
        s += note_head(x - 1, y + 3, rx=2.4, ry=1.7) + stem(x + 1, y - 5, y + 2.5, 0.9)
    pics[1265] = (88, 64, framed(88, 64, s))
    # 1266: a MIDI plug seen from the front (66 x 64).
    s = '<circle cx="33" cy="33" r="22" fill="#303030" stroke="#000000" stroke-width="1.5"/>\n'
    s += '<circle cx="33" cy="33" r="17" fill="#d8d8d8"/>\n'
    for ang in (-180, -135, -90, -45, 0):
        a = math.radians(ang)
        s += f'<circle cx="{33 + 11 * math.cos(a):.1f}" cy="{35 + 11 * math.sin(a):.1f}" r="2.4" fill="#000000"/>\n'
    s += '<rect x="30" y="47" width="6" height="4" fill="#303030"/>\n'
    pics[1266] = (66, 64, framed(66, 64, s))
    return pics


def main():
    for code in range(6):
        write(f"bitmaps/{1255 + code}.svg", 32, 32, note_length_picture(code))
    # A new shape needs its curve in shape_points (or a picture of its own in preset_curve).
    for number, name in preset_shapes():
        write(f"bitmaps/{1000 + number}.svg", 36, 30, preset_curve(name, False))
        write(f"bitmaps/{3000 + number}.svg", 36, 30, preset_curve(name, True))
    write("bitmaps/1267.svg", 64, 40, toggle_face(False))
    write("bitmaps/3267.svg", 64, 40, toggle_face(True))
    write("bitmaps/1251.svg", 64, 40, rhythm_face(False))
    write("bitmaps/3251.svg", 64, 40, rhythm_face(True))
    write("bitmaps/1262.svg", *keyboard())
    write("bitmaps/1277.svg", *music_page())
    write("bitmaps/1278.svg", *chance_picture())
    for number, (w, h, body) in about_pictures().items():
        write(f"bitmaps/{number}.svg", w, h, body)
    for kind in ("ok", "cancel", "help"):
        write(f"faces/{kind}.svg", 64, 40, standard_face(kind))
    write("icons/1000.svg", *icon())
    write("cursors/1234.svg", *busy_cursor())
    write_resource_list()


def write_resource_list():
    """resources.qrc lists every picture written, so a new one is loaded without further edits."""
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '    <qresource prefix="/">']
    bitmaps = sorted(rel for rel in WRITTEN if rel.startswith("bitmaps/"))
    others = [rel for rel in WRITTEN if not rel.startswith("bitmaps/")]
    lines += [f"        <file>{rel}</file>" for rel in bitmaps + others]
    lines += ["    </qresource>", "</RCC>", ""]
    with open(os.path.join(ROOT, "resources.qrc"), "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
