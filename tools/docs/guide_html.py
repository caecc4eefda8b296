#!/usr/bin/env python3
"""Turns an operator's guide (Markdown) into the HTML page the package installs beside it.

Headings get the anchors the guide's table of contents links to (lower case, words joined by "-", the
Cyrillic kept), tables and code blocks are kept, and the page needs nothing from the network. The guides
indent what goes on a list item by the width of its marker ("1. " three spaces, "- " two), as the sites
that show them read it; the converter wants four, so such lines are indented again first.

Usage: guide_html.py GUIDE.md PAGE.html
"""
import html
import re
import sys

import markdown
from markdown.extensions.toc import slugify_unicode

STYLE = """body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #999; padding: 0.25em 0.5em; vertical-align: top; text-align: left; }
th { background: #eee; }
code, pre { font-family: monospace; background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
img { max-width: 100%; }"""


ITEM = re.compile(r"^(\d+\. |[-*] )")


def list_indents(text):
    """The text with what goes on a top-level list item indented by four spaces, and a blank line before an
    item that follows a paragraph's line."""
    lines, width = [], None
    for line in text.splitlines():
        item = ITEM.match(line)
        if item:
            # An item right under a paragraph's line starts a list there, as it does on those sites.
            if lines and lines[-1].strip() and not ITEM.match(lines[-1]):
                lines.append("")
            width = len(item.group(1))
        elif line.strip() and not line.startswith(" "):
            width = None
        elif width and line.strip():
            spaces = len(line) - len(line.lstrip(" "))
            if width <= spaces < 4:
                line = " " * 4 + line[width:]
        lines.append(line)
    return "\n".join(lines) + "\n"


def page(text, language):
    text = list_indents(text)
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"],
                             extension_configs={"toc": {"slugify": slugify_unicode}}, output_format="html")
    title = re.search(r"^#\s+(.+)$", text, re.M)
    title = html.escape(title.group(1).strip()) if title else "Tavik-Setup"
    return (f'<!DOCTYPE html>\n<html lang="{language}">\n<head>\n<meta charset="utf-8">\n<title>{title}</title>\n'
            f"<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = f.read()
    language = "en" if argv[1].endswith("en.md") else "ru"
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(page(text, language))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
