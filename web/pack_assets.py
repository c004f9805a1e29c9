#!/usr/bin/env python3
"""The browser's assets: what goes into the page's data package, and the folders fetched later.

  pack_assets.py ASSETS DATA SITE PARENT...

Copies a desktop build's ASSETS into DATA/assets, the sound clips as their compressed .ogg only
(the .wav beside one is left out), except the subfolders of each PARENT (as 音感: the other
timbres), which become SITE/PARENT/NAME.pack, fetched when the game asks for them
(engine/backend/web/asset_folders_web.cpp reads the format: "TLPK", then per file a little-endian
u32 name length, the name, a u32 data length, the data)."""
import os
import shutil
import struct
import sys


def wanted(folder, name):
    # A clip's WAV is left out when its Ogg is there; the .ogg is what the page decodes.
    if name.endswith(".wav") and os.path.exists(os.path.join(folder, name[:-4] + ".ogg")):
        return False
    return not name.endswith(".tmp")


def write_pack(folder, pack):
    os.makedirs(os.path.dirname(pack), exist_ok=True)
    tmp = pack + ".tmp"
    with open(tmp, "wb") as out:
        out.write(b"TLPK")
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path) or not wanted(folder, name):
                continue
            data = open(path, "rb").read()
            raw = name.encode("utf-8")
            out.write(struct.pack("<I", len(raw)) + raw + struct.pack("<I", len(data)) + data)
    os.replace(tmp, pack)


def main():
    assets, data, site, parents = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    dest = os.path.join(data, "assets")
    shutil.rmtree(dest, ignore_errors=True)
    separate = set()
    for parent in parents:
        top = os.path.join(assets, parent)
        for name in sorted(os.listdir(top)):
            if os.path.isdir(os.path.join(top, name)):
                rel = os.path.join(parent, name)
                separate.add(rel)
                write_pack(os.path.join(assets, rel), os.path.join(site, rel + ".pack"))
    for folder, dirs, files in os.walk(assets):
        rel = os.path.relpath(folder, assets)
        dirs[:] = [d for d in dirs if os.path.normpath(os.path.join(rel, d)) not in separate]
        os.makedirs(os.path.join(dest, rel), exist_ok=True)
        for name in files:
            if wanted(folder, name):
                shutil.copy2(os.path.join(folder, name), os.path.join(dest, rel, name))


if __name__ == "__main__":
    main()
