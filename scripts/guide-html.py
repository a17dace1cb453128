#!/usr/bin/env python3
"""Writes the user guide as HTML pages (Debian's python3-markdown), links between chapters and
pictures kept, for reading it outside the program or rendering it to pictures.
Usage: scripts/guide-html.py OUT_DIR"""
import os
import re
import shutil
import sys

import markdown

GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "guide")
STYLE = ("body{font-family:sans-serif;max-width:60em;margin:2em auto;line-height:1.4}"
         "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.2em .5em}"
         "code,pre{background:#f4f4f4}img{max-width:100%}")


def main(out):
    os.makedirs(out, exist_ok=True)
    if os.path.isdir(os.path.join(GUIDE, "images")):
        shutil.copytree(os.path.join(GUIDE, "images"), os.path.join(out, "images"),
                        dirs_exist_ok=True)
    for name in sorted(os.listdir(GUIDE)):
        if not name.endswith(".md"):
            continue
        with open(os.path.join(GUIDE, name), encoding="utf-8") as source:
            text = source.read()
        body = markdown.markdown(text, extensions=["tables", "fenced_code"])
        body = re.sub(r'href="([\w-]+)\.md(#[^"]*)?"', r'href="\1.html\2"', body)
        title = text.splitlines()[0].lstrip("# ") if text else name
        page = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title>"
                "<style>%s</style></head><body>%s</body></html>" % (title, STYLE, body))
        with open(os.path.join(out, name[:-3] + ".html"), "w", encoding="utf-8") as target:
            target.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
