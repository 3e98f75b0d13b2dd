#!/usr/bin/env python3
"""Generates src/platform/FontData.cc: the CP437 bitmap fonts of the virtual
display (8x8, 8x14, 8x16) and the CP437-to-Unicode table.

The glyphs come from the PC/VGA console fonts of Debian's console-setup-linux
package (/usr/share/consolefonts). Each CP437 code is mapped to its Unicode
character and that character is looked up in the font's Unicode table, so the
result does not depend on the order in which a font stores its glyphs.

A font's glyph counts for a code only when it has pixels and stands for no
other CP437 code (the Unicode tables list approximations: a single-line
corner for a double-line one, an arrow for a triangle); a few plainly wrong
entries are excluded by name (EXCLUDED). A code whose character a font
lacks is looked up, in turn:
  1. under alternative Unicode characters that mean the same glyph
     (U+25B6 for U+25BA, U+03B2 for U+00DF, ...),
  2. in the next font of the same height in the list below,
  3. for the 8- and 14-line fonts, in the 16-line font, fitted to the
     smaller height (blank rows cropped, or rows merged in pairs),
  4. otherwise the font's replacement glyph (U+FFFD), or a hollow box.

Usage: python3 tools/make_font.py [CONSOLEFONTS_DIR] > src/platform/FontData.cc
"""
import codecs
import gzip
import os
import struct
import sys

FONT_DIR = "/usr/share/consolefonts"
PACKAGE = "console-setup-linux"
LICENCE = ("console fonts: public domain (\"All console fonts are public domain "
           "by nature\", /usr/share/doc/console-setup-linux/copyright); the "
           "VGA 8x16 glyphs derive from u_vga16.bdf, (c) 2000, 2001 Dmitry "
           "Bolkhovityanov, MIT-style permission notice in "
           "/usr/share/doc/console-setup-linux/copyright.fonts.gz")

# Fonts per height, first choice first.
# Uni2 comes first for its Latin letters; FullGreek adds the double-line box
# drawings, triangles and symbols that Uni2 lacks or lists only as
# approximations.
FONTS = {
    16: ["Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz"],
    14: ["Uni2-VGA14.psf.gz", "FullGreek-VGA14.psf.gz"],
    8: ["Uni2-VGA8.psf.gz", "FullGreek-VGA8.psf.gz"],
}

# Font entries that are plainly wrong: (font, CP437 code).
EXCLUDED = {
    ("FullGreek-VGA14.psf.gz", 0xAC),  # its U+00BC glyph is an OE ligature
    ("FullGreek-VGA14.psf.gz", 0xFC),  # its U+207F glyph is a copyright sign
}
# The 8-line fonts hold other glyphs under most Greek letters of CP437
# (U+03B1 shows a sharp s, U+03C0 an identity sign, ...).
for _name in ("Uni2-VGA8.psf.gz", "FullGreek-VGA8.psf.gz"):
    for _code in (0xE0, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xEE):
        EXCLUDED.add((_name, _code))

# CP437 0x00..0x1F drawn as graphic symbols (0x00 is shown as a blank).
CONTROL_SYMBOLS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]

# Other Unicode characters a font may list for the same CP437 glyph.
ALTERNATIVES = {
    0x07: [0x25CF], 0x10: [0x25B6], 0x11: [0x25C0], 0x16: [0x2582],
    0xE1: [0x03B2], 0xE3: [0x220F], 0xE4: [0x2211], 0xE6: [0x03BC],
    0xEA: [0x2126], 0xEB: [0x00F0], 0xED: [0x0278, 0x2205, 0x2300, 0x00F8],
    0xEE: [0x2208], 0xF9: [0x00B7], 0xFA: [0x2219],
}

BLANK_CODES = {0x00, 0x20, 0xFF}


def cp437_unicode(code):
    if code < 0x20:
        return CONTROL_SYMBOLS[code]
    if code == 0x7F:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


class PsfFont:
    """A PSF1 or PSF2 console font with its Unicode table."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if path.endswith(".gz"):
            data = gzip.decompress(data)
        self.name = os.path.basename(path)
        self.by_unicode = {}
        if data[:2] == b"\x36\x04":
            self._read_psf1(data)
        elif data[:4] == b"\x72\xb5\x4a\x86":
            self._read_psf2(data)
        else:
            raise SystemExit(f"{path}: not a PSF font")

    def _read_psf1(self, data):
        mode, self.height = data[2], data[3]
        self.width, count, offset = 8, 512 if mode & 1 else 256, 4
        self.glyphs = [list(data[offset + i * self.height:offset + (i + 1) * self.height])
                       for i in range(count)]
        pos = offset + count * self.height
        if not mode & 6:
            raise SystemExit(f"{self.name}: no Unicode table")
        glyph, in_sequence = 0, False
        while glyph < count and pos + 1 < len(data):
            (u,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if u == 0xFFFF:
                glyph, in_sequence = glyph + 1, False
            elif u == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                self.by_unicode.setdefault(u, glyph)

    def _read_psf2(self, data):
        (_, _, header, flags, count, size, self.height, self.width) = struct.unpack_from(
            "<4sIIIIIII", data, 0)
        if self.width > 8:
            raise SystemExit(f"{self.name}: glyphs wider than 8 pixels")
        self.glyphs = [list(data[header + i * size:header + (i + 1) * size])
                       for i in range(count)]
        if not flags & 1:
            raise SystemExit(f"{self.name}: no Unicode table")
        pos, glyph = header + count * size, 0
        while glyph < count and pos < len(data):
            end = pos
            while data[end] != 0xFF:
                end += 1
            entry = data[pos:end].split(b"\xfe")[0]
            for ch in entry.decode("utf-8"):
                self.by_unicode.setdefault(ord(ch), glyph)
            pos, glyph = end + 1, glyph + 1

    def lookup(self, code):
        """Index of the glyph for a CP437 code, or None."""
        for u in [cp437_unicode(code)] + ALTERNATIVES.get(code, []):
            if u in self.by_unicode:
                return self.by_unicode[u]
        return None

    def distinct_glyphs(self):
        """CP437 code -> glyph index for the codes whose glyph stands for no
        other CP437 code. A glyph shared by two codes is an approximation
        (a single-line corner listed for a double-line one, an arrow for a
        triangle) or a broken table entry, so it is not used for either;
        nor is an empty glyph."""
        index = {c: self.lookup(c) for c in range(256) if c not in BLANK_CODES}
        users = {}
        for c, g in index.items():
            if g is not None:
                users.setdefault(g, []).append(c)
        return {c: g for c, g in index.items()
                if g is not None and len(users[g]) == 1 and any(self.glyphs[g])
                and (self.name, c) not in EXCLUDED}


def fit_height(glyph, height):
    """Fits a 16-line glyph to a smaller height: crops blank rows first,
    evenly from top and bottom, and merges rows in pairs for 8 lines."""
    rows = list(glyph)
    while len(rows) > height:
        if rows[0] == 0 and (rows[-1] != 0 or len(rows) % 2 == 0):
            rows.pop(0)
        elif rows[-1] == 0:
            rows.pop()
        else:
            break
    if len(rows) > height:
        rows = list(glyph)
        if height * 2 == len(rows):
            rows = [rows[i] | rows[i + 1] for i in range(0, len(rows), 2)]
        else:
            rows = rows[(len(rows) - height) // 2:][:height]
    return rows


def hollow_box(height):
    rows = [0] * height
    for r in range(1, height - 1):
        rows[r] = 0x42
    rows[1] = rows[height - 2] = 0x7E
    return rows


def build(font_dir):
    """Chooses one glyph per CP437 code and height: from the first font in
    FONTS that has a distinct glyph for it; for the 8- and 14-line heights
    otherwise the 16-line glyph fitted to the height."""
    tables, notes = {}, []
    for height in (16, 14, 8):
        fonts = [PsfFont(os.path.join(font_dir, n)) for n in FONTS[height]]
        usable = [(f, f.distinct_glyphs()) for f in fonts]
        table = []
        for code in range(256):
            if code in BLANK_CODES:
                table.append([0] * height)
                continue
            source, glyph = None, None
            for font, glyphs in usable:
                if code in glyphs:
                    source, glyph = font.name, list(font.glyphs[glyphs[code]][:height])
                    break
            if glyph is None and height != 16:
                source, glyph = "fitted from the 16-line glyph", fit_height(tables[16][code], height)
            if glyph is None:
                replacement = fonts[0].by_unicode.get(0xFFFD)
                glyph = (list(fonts[0].glyphs[replacement][:height])
                         if replacement is not None else hollow_box(height))
                source = "replacement glyph"
            if source != FONTS[height][0]:
                notes.append((height, source, code))
            table.append(glyph)
        tables[height] = table
    return tables, notes


def emit(tables, notes, out):
    w = out.write
    w("// Generated by tools/make_font.py -- do not edit by hand.\n")
    w("// Regenerate: python3 tools/make_font.py > src/platform/FontData.cc\n//\n")
    w(f"// Glyphs from the console fonts of the Debian package {PACKAGE}\n")
    w(f"// ({FONT_DIR}):\n")
    for h in (16, 14, 8):
        w(f"//   {h} lines: {', '.join(FONTS[h])}\n")
    w("// Licence: ")
    words, line = LICENCE.split(), ""
    for word in words:
        if len(line) + len(word) > 66:
            w(line + "\n//   ")
            line = ""
        line += ("" if not line else " ") + word
    w(line + "\n//\n")
    w("// Codes not taken from the first font of their height:\n")
    groups = {}
    for height, source, code in notes:
        groups.setdefault((height, source), []).append(code)
    for (height, source), codes in groups.items():
        text = f"{height} lines, {source}:"
        for code in codes:
            if len(text) + 3 > 76:
                w(f"//   {text}\n")
                text = "   "
            text += f" {code:02X}"
        w(f"//   {text}\n")
    w("\n#include \"platform/FontData.h\"\n\nnamespace zentrack::fontdata {\n\n")
    w("const std::uint16_t cp437Unicode[256] = {\n")
    for base in range(0, 256, 8):
        w("    " + " ".join(f"0x{cp437_unicode(c) if c else 0x20:04X}," for c in range(base, base + 8)) + "\n")
    w("};\n")
    for h in (8, 14, 16):
        w(f"\nconst std::uint8_t glyphs8x{h}[256][{h}] = {{\n")
        for code, glyph in enumerate(tables[h]):
            w(f"    {{{', '.join(f'0x{b:02X}' for b in glyph)}}},  // 0x{code:02X}\n")
        w("};\n")
    w("\n}  // namespace zentrack::fontdata\n")


def main():
    font_dir = sys.argv[1] if len(sys.argv) > 1 else FONT_DIR
    tables, notes = build(font_dir)
    emit(tables, notes, sys.stdout)


if __name__ == "__main__":
    main()
