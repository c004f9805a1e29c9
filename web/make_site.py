#!/usr/bin/env python3
"""Assembles the browser build's site from the linked game and web/: the big files named by their
content hash, the icons rendered from the desktop icon, the manifests, the service worker that
caches exactly this site, and .br/.gz copies beside every file worth compressing.

    make_site.py --link DIR --web DIR --icon SVG --out DIR
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys

# Files the site is made of: (where they come from, their name before hashing).
GAME = ["tingli.js", "tingli.wasm", "tingli.data"]
PAGE = ["shell.js", "loader.js", "storage.js"]
ICON_SIZES = [192, 512]
COMPRESSED = (".js", ".wasm", ".data", ".html", ".webmanifest")
THEME = "#10141c"
BIG_FILE = 8 << 20
NAMES = {"zh-CN": "听力训练", "en": "Ear Training"}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{digest(data)}{ext}"


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def manifest(lang, icons):
    return {
        "name": NAMES[lang], "short_name": NAMES[lang], "lang": lang, "dir": "ltr",
        "id": "./", "start_url": "./", "scope": "./",
        "display": "fullscreen", "orientation": "any",
        "theme_color": THEME, "background_color": THEME,
        "icons": [{"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for size, name in icons],
    }


def compress(path):
    """Writes path.gz and path.br; keeps each only where it is smaller than the file."""
    size = os.path.getsize(path)
    # The data file (mostly sounds) gains under 3 % from brotli's top levels, which take minutes
    # on it: a middle level there, the best for the rest. The largest window everywhere.
    quality = "11" if size < BIG_FILE else "6"
    for ext, cmd in ((".gz", ["gzip", "-9", "-n", "-c", path]),
                     (".br", ["brotli", "-q", quality, "--lgwin=24", "-c", path])):
        out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
        if len(out) < size:
            write(path + ext, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--link", required=True, help="where emscripten wrote tingli.js/.wasm/.data")
    ap.add_argument("--web", required=True, help="the page's sources (web/)")
    ap.add_argument("--icon", required=True, help="the desktop icon (SVG)")
    ap.add_argument("--extra", help="a folder whose files the site holds as they are (the timbres' packs)")
    ap.add_argument("--out", required=True, help="the site's folder, made anew")
    args = ap.parse_args()

    out = args.out
    os.makedirs(out, exist_ok=True)
    for entry in os.listdir(out):  # the folder holds only the site: no old version stays behind
        p = os.path.join(out, entry)
        shutil.rmtree(p) if os.path.isdir(p) and not os.path.islink(p) else os.remove(p)

    if args.extra and os.path.isdir(args.extra):
        shutil.copytree(args.extra, out, dirs_exist_ok=True)

    files = {}  # the page's table: name before hashing -> {url, size}
    for folder, names in ((args.link, GAME), (args.web, PAGE)):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            url = hashed_name(name, data)
            write(os.path.join(out, url), data)
            files[name] = {"url": url, "size": len(data)}

    icons = []
    for size in ICON_SIZES:
        png = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), args.icon],
                             check=True, stdout=subprocess.PIPE).stdout
        url = hashed_name(f"icon-{size}.png", png)
        write(os.path.join(out, url), png)
        icons.append((size, url))

    # One manifest per language: the page links the one for the browser's language.
    manifests = {"zh-CN": "manifest.webmanifest", "en": "manifest.en.webmanifest"}
    for lang, name in manifests.items():
        text = json.dumps(manifest(lang, icons), ensure_ascii=False, indent=1) + "\n"
        write(os.path.join(out, name), text.encode())

    with open(os.path.join(args.web, "index.html"), encoding="utf-8") as f:
        html = f.read()
    with open(os.path.join(args.web, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    # The service worker caches this version's files under the name of the version: the hash of
    # everything the site is made of, so any change to it is a new cache. The page puts the big
    # files it has just downloaded into that cache itself, so the worker need not fetch them.
    cached = ["./", "manifest.webmanifest", "manifest.en.webmanifest"]
    cached += [f["url"] for f in files.values()] + [url for _, url in icons]
    version = digest("\0".join([html, sw] + cached).encode() +
                     b"".join(open(os.path.join(out, m), "rb").read() for m in manifests.values()))
    table = json.dumps({"files": files, "manifests": manifests, "cache": "tingli-" + version},
                       ensure_ascii=False)
    for old, new in (('src="shell.js"', f'src="{files["shell.js"]["url"]}"'),
                     ('src="loader.js"', f'src="{files["loader.js"]["url"]}"'),
                     ('src="storage.js"', f'src="{files["storage.js"]["url"]}"'),
                     ("<!--TINGLI_FILES-->", table.replace("</", "<\\/"))):
        if old not in html:
            sys.exit(f"make_site.py: web/index.html lacks {old}")
        html = html.replace(old, new)
    write(os.path.join(out, "index.html"), html.encode())

    for old, new in (('"@VERSION@"', json.dumps(version)), ('["@FILES@"]', json.dumps(cached))):
        if old not in sw:
            sys.exit(f"make_site.py: web/sw.js lacks {old}")
        sw = sw.replace(old, new)
    write(os.path.join(out, "sw.js"), sw.encode())
    write(os.path.join(out, "version.txt"), (version + "\n").encode())

    todo = [os.path.join(out, n) for n in sorted(os.listdir(out)) if n.endswith(COMPRESSED)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(compress, todo))
    print(f"make_site.py: site {version} in {out}")


if __name__ == "__main__":
    main()
