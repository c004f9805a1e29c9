#!/usr/bin/env python3
"""Cuts Noto Sans CJK SC (regular and bold, from fonts-noto-cjk's collections) down to the
characters the game can show: every character of its assets, sources and translations (po/),
printable ASCII and the digits, so the page loads a few hundred kilobytes instead of two 20 MB
collections.

Usage: subset_fonts.py FONT_DIR OUT_DIR TEXT_DIR...
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

FAMILY = "Noto Sans CJK SC"
FACES = {"Regular": "NotoSansCJK-Regular.ttc", "Bold": "NotoSansCJK-Bold.ttc"}


def characters(dirs):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("，。：；！？、（）《》“”‘’…—·～％＋－×÷")
    for d in dirs:
        for f in pathlib.Path(d).rglob("*"):
            if f.suffix in (".json", ".cpp", ".h", ".txt", ".po") and f.is_file():
                chars.update(f.read_text(encoding="utf-8", errors="ignore"))
    return "".join(sorted(c for c in chars if c.isprintable()))


def face_of(collection, family):
    for font in collection.fonts:
        if font["name"].getDebugName(1) == family:
            return font
    raise SystemExit(f"{family} is not in the collection")


def main():
    font_dir, out_dir, *text_dirs = sys.argv[1:]
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    text = characters(text_dirs)
    for weight, file in FACES.items():
        font = face_of(TTCollection(pathlib.Path(font_dir) / file), FAMILY)
        options = subset.Options()
        options.name_IDs = ["*"]
        options.layout_features = ["*"]
        options.hinting = True
        sub = subset.Subsetter(options)
        sub.populate(text=text)
        sub.subset(font)
        font.save(out / f"NotoSansCJKsc-{weight}.otf")


if __name__ == "__main__":
    main()
