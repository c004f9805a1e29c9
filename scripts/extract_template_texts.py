#!/usr/bin/env python3
"""Prints a gettext template (.pot) of the texts that templates and scenes show: the "text" of
every Text component under ASSETS/UI and ASSETS/scenes, except empty ones and bare numbers
(digits read the same in every language). Usage: extract_template_texts.py ASSETS"""
import json
import os
import sys


def texts(node, path, out):
    for c in node.get("components", []):
        if c.get("type") == "Text":
            t = c.get("text", "")
            if t.strip() and not t.strip().isdigit():
                out.setdefault(t, []).append(path)
    for child in node.get("children", []):
        texts(child, path, out)


def quote(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = s.split("\n")
    if len(lines) == 1:
        return '"' + s + '"'
    parts = [l + "\\n" for l in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    return '""\n' + "\n".join('"' + p + '"' for p in parts)


def main():
    root = sys.argv[1]
    found = {}
    for folder in ("UI", "scenes"):
        for dirpath, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(".json"):
                    continue
                file = os.path.join(dirpath, name)
                rel = os.path.relpath(file, os.path.dirname(os.path.abspath(root)))
                with open(file, encoding="utf-8") as f:
                    data = json.load(f)
                for node in data.get("objects", [data]):
                    texts(node, rel, found)
    print('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
    for text, places in found.items():
        refs = " ".join(dict.fromkeys(p.replace(" ", "_") for p in places))
        print("#: " + refs)
        print("msgid " + quote(text))
        print('msgstr ""\n')


main()
