#!/usr/bin/python3
"""Makes the client's embedded faces of Google Sans Flex.

The published static faces (Regular 400, Medium 500, SemiBold 600, Bold 700)
become one family, "Google Sans Flex", with three changes and nothing else:

- Tabular figures by default: every character whose glyph has a tabular form
  (the glyph of the same name with ".tf") is mapped to that form, so digits
  and figure punctuation line up in columns without an OpenType feature,
  which Qt 6.4 cannot request.
- One family: every face carries the family name "Google Sans Flex" and its
  own style name and weight, so a text asking for Medium, DemiBold or Bold
  finds a drawn face instead of a faked one.
- Interface symbols: each non-ASCII character of the client's strings that
  the faces lack (arrows, stars, check marks, ...) is copied from an OFL font
  that Debian packages (fonts-noto-core), scaled to this family's 2000 units
  per em. The client draws no text with a system font, not even as fallback.

    make_fonts.py [--source DIR]   write fonts/GoogleSansFlex-<Style>.ttf
    make_fonts.py --check          exit 1 unless every written face has every
                                   non-ASCII character of the client's
                                   strings, belongs to the one family with its
                                   weight, and draws tabular digits

Needs Debian's python3-fonttools; writing also needs fonts-noto-core. The
source folder defaults to the shared assets beside the repository
(../shared/assets/fonts/source).
"""
import argparse
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TARGET = os.path.join(ROOT, "fonts")
DEFAULT_SOURCE = os.path.normpath(os.path.join(ROOT, "..", "shared", "assets", "fonts", "source"))

FAMILY = "Google Sans Flex"
# Output style -> (published source file, weight class).
FACES = {
    "Regular": ("GoogleSansFlex_400Regular.ttf", 400),
    "Medium": ("GoogleSansFlex_500Medium.ttf", 500),
    "SemiBold": ("GoogleSansFlex_600SemiBold.ttf", 600),
    "Bold": ("GoogleSansFlex_700Bold.ttf", 700),
}

# Fonts the missing symbols are taken from, first match wins (SIL OFL 1.1,
# see licenses/Noto-OFL.txt).
DONORS = [
    "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
]

# Symbols of the interface that every face carries even before a text uses
# them: disclosure and sort marks, favourites, check marks, arrows, menus.
INTERFACE_SYMBOLS = "▾▴☆★✓↗⋮⌄⌃↑↓←→⌘•…·×−–—‹›"

# Where the client's strings live, and the file types read there.
STRING_FOLDERS = ["qml", "app", "core", "controllers", "server"]
STRING_SUFFIXES = (".qml", ".js", ".cpp", ".h")


def string_characters(text):
    """The characters inside the string literals of QML, JavaScript or C++
    source text, escapes decoded. Comments are left out."""
    found = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c in "\"'`":
            i += 1
            while i < n and text[i] != c:
                if text[i] == "\\" and i + 1 < n:
                    value, i = _escape(text, i + 1)
                    if value is not None:
                        found.append(value)
                    continue
                found.append(text[i])
                i += 1
            i += 1
        else:
            i += 1
    return found


def _escape(text, i):
    """Decodes the escape that starts after a backslash at `i`; returns the
    character (or None) and the index after the escape."""
    kind = text[i]
    if kind == "u" and text.startswith("{", i + 1):
        end = text.find("}", i + 2)
        return chr(int(text[i + 2:end], 16)), end + 1
    for letter, width in (("u", 4), ("U", 8)):
        digits = text[i + 1:i + 1 + width]
        if kind == letter and len(digits) == width and all(d in "0123456789abcdefABCDEF" for d in digits):
            return chr(int(digits, 16)), i + 1 + width
    return None, i + 1


def client_characters(root=ROOT):
    """Every non-ASCII character of the client's strings, with the interface
    symbols, sorted."""
    chars = set(INTERFACE_SYMBOLS)
    for folder in STRING_FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(STRING_SUFFIXES):
                    with open(os.path.join(base, name), encoding="utf-8") as source:
                        chars.update(c for c in string_characters(source.read()) if ord(c) > 0x7E)
    return sorted(chars)


def face_path(style):
    return os.path.join(TARGET, "GoogleSansFlex-%s.ttf" % style)


def freeze_tabular_figures(font):
    names = set(font.getGlyphOrder())
    for table in font["cmap"].tables:
        if table.isUnicode():
            for code, glyph in table.cmap.items():
                if glyph + ".tf" in names:
                    table.cmap[code] = glyph + ".tf"


def set_family(font, style, weight):
    name = font["name"]
    for record in list(name.names):
        if record.nameID in (1, 2, 4, 16, 17):
            name.removeNames(nameID=record.nameID)
    full = FAMILY if style == "Regular" else "%s %s" % (FAMILY, style)
    for name_id, value in ((1, FAMILY), (2, style), (4, full), (16, FAMILY), (17, style)):
        name.setName(value, name_id, 3, 1, 0x409)
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    bold, regular = 1 << 5, 1 << 6
    os2.fsSelection &= ~(bold | regular)
    os2.fsSelection |= bold if weight == 700 else regular if weight == 400 else 0
    font["head"].macStyle = 1 if weight == 700 else 0


class SymbolDonors:
    """The donor fonts, opened once, and the glyphs taken from them."""

    def __init__(self, paths):
        self.fonts = [TTFont(path) for path in paths]

    def find(self, char):
        for font in self.fonts:
            glyph = font.getBestCmap().get(ord(char))
            if glyph is not None:
                return font, glyph
        return None, None


def add_symbols(font, chars, donors, target_upm):
    """Copies each character of `chars` that `font` lacks from the first donor
    that has it; returns the characters that no donor has and the donors
    that gave glyphs."""
    cmap = font.getBestCmap()
    missing = []
    used = []
    copied = {}
    for char in chars:
        if ord(char) in cmap:
            continue
        donor, glyph = donors.find(char)
        if donor is None:
            missing.append(char)
            continue
        if donor not in used:
            used.append(donor)
        name = _copy_glyph(font, donor, glyph, target_upm / donor["head"].unitsPerEm, copied)
        for table in font["cmap"].tables:
            if table.isUnicode() and (ord(char) <= 0xFFFF or table.format in (12, 13)):
                table.cmap[ord(char)] = name
    return missing, used


def _copy_glyph(font, donor, glyph_name, scale, copied):
    key = (id(donor), glyph_name)
    if key in copied:
        return copied[key]
    source = donor["glyf"][glyph_name]
    glyph = Glyph()
    if source.isComposite():
        glyph.numberOfContours = -1
        glyph.components = []
        for part in source.components:
            component = GlyphComponent()
            component.glyphName = _copy_glyph(font, donor, part.glyphName, scale, copied)
            component.x = round(part.x * scale)
            component.y = round(part.y * scale)
            component.flags = part.flags & ~0x0100  # instructions are dropped
            if hasattr(part, "transform"):
                component.transform = part.transform
            glyph.components.append(component)
    elif source.numberOfContours > 0:
        coordinates = source.getCoordinates(donor["glyf"])[0].copy()
        coordinates.scale((scale, scale))
        coordinates.toInt()
        glyph.numberOfContours = source.numberOfContours
        glyph.coordinates = coordinates
        glyph.endPtsOfContours = list(source.endPtsOfContours)
        glyph.flags = bytearray(flag & 0x01 for flag in source.flags)
    else:
        glyph.numberOfContours = 0
    # Hinting of the donor does not fit the scaled outline.
    glyph.program = ttProgram.Program()
    glyph.program.fromBytecode(b"")

    order = list(font.getGlyphOrder())
    name = "sym.%s" % glyph_name
    while name in font["glyf"].glyphs:
        name += ".1"
    font["glyf"].glyphs[name] = glyph
    order.append(name)
    font.setGlyphOrder(order)
    font["glyf"].glyphOrder = order
    glyph.recalcBounds(font["glyf"])
    advance = round(donor["hmtx"][glyph_name][0] * scale)
    font["hmtx"][name] = (advance, getattr(glyph, "xMin", 0))
    copied[key] = name
    return name


def copyright_notice(font, donors):
    """The face's own copyright followed by those of the donors used."""
    notices = [font["name"].getDebugName(0) or ""]
    for donor in donors:
        notice = donor["name"].getDebugName(0) or ""
        if notice and notice not in notices:
            notices.append(notice)
    if len(notices) == 1:
        return notices[0]
    return "%s Interface symbols from Noto: %s" % (notices[0], " ".join(notices[1:]))


def make(source_folder):
    chars = client_characters()
    donors = SymbolDonors(DONORS)
    for style, (file_name, weight) in FACES.items():
        font = TTFont(os.path.join(source_folder, file_name), recalcTimestamp=False)
        freeze_tabular_figures(font)
        set_family(font, style, weight)
        missing, used = add_symbols(font, chars, donors, font["head"].unitsPerEm)
        if missing:
            sys.exit("No donor font has: " + " ".join("U+%04X" % ord(c) for c in missing))
        font["name"].setName(copyright_notice(font, used), 0, 3, 1, 0x409)
        font.save(face_path(style))
        print("wrote", os.path.relpath(face_path(style), ROOT))


def check():
    chars = client_characters()
    problems = []
    for style, (_, weight) in FACES.items():
        path = face_path(style)
        if not os.path.exists(path):
            problems.append("%s is missing" % os.path.relpath(path, ROOT))
            continue
        font = TTFont(path)
        cmap = font.getBestCmap()
        lacking = [c for c in chars if ord(c) not in cmap]
        if lacking:
            problems.append("%s lacks %s" % (style, " ".join("%s (U+%04X)" % (c, ord(c)) for c in lacking)))
        name = font["name"]
        if name.getDebugName(1) != FAMILY or name.getDebugName(16) != FAMILY:
            problems.append("%s is not of the family %s" % (style, FAMILY))
        if font["OS/2"].usWeightClass != weight:
            problems.append("%s has weight %d, not %d" % (style, font["OS/2"].usWeightClass, weight))
        advances = {font["hmtx"][cmap[ord(d)]][0] for d in "0123456789"}
        if len(advances) != 1:
            problems.append("%s draws proportional digits" % style)
    for problem in problems:
        print(problem)
    if problems:
        print("Run fonts/tools/make_fonts.py to write the faces again.")
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    args = parser.parse_args()
    if args.check:
        sys.exit(0 if check() else 1)
    make(args.source)


if __name__ == "__main__":
    main()
