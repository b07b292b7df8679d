#!/usr/bin/env python3
"""Writes the client's icon set from its line drawings.

Every icon is drawn once, in lucide/ (line icons of the Lucide set, ISC licence,
see licenses/lucide-ISC.txt), and written three times under visual/icons/, one
folder per variant, differing only in the stroke colour. All icons share one
drawing rule: a 24 x 24 canvas, strokes only, width 1.75, round caps and joins.

    make_icons.py           write visual/icons/{light,white,disabled}/*.svg
    make_icons.py --check   exit 1 unless the written files are exactly what
                            the sources give (same names, same content)
"""
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "lucide")
TARGET = os.path.normpath(os.path.join(HERE, "..", "..", "icons"))

# Stroke colour of each variant: "light" is the ink colour for light surfaces,
# "white" sits on filled accent or danger surfaces, "disabled" on disabled controls.
VARIANTS = {
    "light": "#13273F",
    "white": "#FFFFFF",
    "disabled": "#8695A5",
}

# Icon name -> drawing it is made from.
ICONS = {
    "arrow-down": "arrow-down",
    "arrow-up": "arrow-up",
    "barcode": "barcode",
    "bell": "bell",
    "calendar": "calendar",
    "cart": "shopping-cart",
    "check": "check",
    "chevron-down": "chevron-down",
    "chevron-left": "chevron-left",
    "chevron-right": "chevron-right",
    "chevron-up": "chevron-up",
    "clock": "clock",
    "close": "x",
    "copy": "copy",
    "currency-try": "turkish-lira",
    "customers": "users",
    "dashboard": "layout-dashboard",
    "delete": "trash-2",
    "download": "download",
    "edit": "pencil",
    "error": "circle-x",
    "eye": "eye",
    "filter": "funnel",
    "help": "circle-question-mark",
    "info": "info",
    "inventory": "boxes",
    "link": "link",
    "lock": "lock",
    "logout": "log-out",
    "mail": "mail",
    "menu": "menu",
    "minus": "minus",
    "moon": "moon",
    "package-check": "package-check",
    "pdf": "file-text",
    "plus": "plus",
    "print": "printer",
    "quote": "receipt-text",
    "refresh": "refresh-cw",
    "reports": "chart-column",
    "save": "save",
    "scan": "scan-line",
    "search": "search",
    "send": "send",
    "settings": "settings",
    "sort": "arrow-up-down",
    "stock-in": "package-plus",
    "stock-out": "package-minus",
    "success": "circle-check",
    "sun": "sun",
    "supplier": "truck",
    "tag": "tag",
    "transfer": "arrow-left-right",
    "upload": "upload",
    "warehouse": "warehouse",
    "warning": "triangle-alert",
}

SVG_NS = "http://www.w3.org/2000/svg"
SHAPES = {"path", "circle", "ellipse", "line", "polyline", "polygon", "rect"}
# Attributes a shape may carry: its geometry only, so that nothing overrides
# the stroke and fill set once for the whole drawing.
GEOMETRY = {"d", "cx", "cy", "r", "rx", "ry", "x", "y", "x1", "y1", "x2", "y2",
            "width", "height", "points"}


def shapes_of(source_name):
    path = os.path.join(SOURCES, source_name + ".svg")
    root = ET.parse(path).getroot()
    if root.get("viewBox") != "0 0 24 24":
        raise SystemExit(f"{path}: the drawing is not on a 24 x 24 canvas")
    out = []
    for element in root:
        tag = element.tag.replace("{%s}" % SVG_NS, "")
        if tag not in SHAPES or len(element):
            raise SystemExit(f"{path}: <{tag}> is not a plain line shape")
        extra = set(element.attrib) - GEOMETRY
        if extra:
            raise SystemExit(f"{path}: <{tag}> carries {sorted(extra)}")
        attrs = " ".join(f'{k}="{element.get(k)}"' for k in element.attrib)
        out.append(f"    <{tag} {attrs}/>")
    if not out:
        raise SystemExit(f"{path}: the drawing is empty")
    return out


def render(name, colour):
    style = (f'fill="none" stroke="{colour}" stroke-width="1.75" '
             'stroke-linecap="round" stroke-linejoin="round"')
    lines = [
        f'<svg xmlns="{SVG_NS}" width="24" height="24" viewBox="0 0 24 24" {style}>',
        f'  <g {style}>',
        *shapes_of(ICONS[name]),
        "  </g>",
        "</svg>",
        "",
    ]
    return "\n".join(lines)


def expected():
    files = {}
    for variant, colour in VARIANTS.items():
        for name in ICONS:
            files[os.path.join(variant, name + ".svg")] = render(name, colour)
    return files


def main():
    check = "--check" in sys.argv[1:]
    files = expected()
    if check:
        problems = []
        for variant in VARIANTS:
            folder = os.path.join(TARGET, variant)
            present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
            wanted = {name + ".svg" for name in ICONS}
            for extra in sorted(present - wanted):
                problems.append(f"{variant}/{extra}: not an icon of the set")
            for missing in sorted(wanted - present):
                problems.append(f"{variant}/{missing}: missing")
        for relative, text in files.items():
            path = os.path.join(TARGET, relative)
            if os.path.isfile(path):
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        problems.append(f"{relative}: differs from its source")
        for p in problems:
            print(p)
        print(f"{len(ICONS)} icons in {len(VARIANTS)} variants: "
              f"{'ok' if not problems else str(len(problems)) + ' problems'}")
        return 1 if problems else 0
    for relative, text in files.items():
        path = os.path.join(TARGET, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"wrote {len(files)} files under {TARGET}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
