#!/usr/bin/env python3
"""The window's texts and their translations.

The Russian texts in the sources are the originals. Every string literal with a Cyrillic letter in the
window's and the core's sources is a text the window may show; this collects them (adjacent literals
joined, comments skipped) into the translation file translations/tavik-setup_<lang>.ts, which the
linguist tools turn into the .qm the window loads.

  texts.py update [TS...]   bring the translation files up to date with the sources: new texts are
                            added unfinished, translations of texts still there are kept, texts gone
                            from the sources are dropped
  texts.py check [TS...]    exit 1 when a file is not up to date, a text is not translated, or a
                            translation does not keep its text's placeholders, accelerator or line count
"""

import os
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOURCE_DIRS = ["src/gui", "src/core"]
DEFAULT_TS = ["translations/tavik-setup_en.ts"]
CONTEXT = "tavik"
CYRILLIC = re.compile("[\u0400-\u04FF]")
# printf conversions and Qt's numbered arguments.
PLACEHOLDER = re.compile(r"%%|%[-+ #0]*\d*(?:\.\d+)?(?:ll|l|h|hh|z)?[diouxXsScfegp]|%\d+")

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0", "a": "\a",
           "?": "?"}


def literals(text):
    """(line, value) of each run of adjacent string literals in C++ source text."""
    out = []
    i, n, line = 0, len(text), 1
    run, run_line = None, 0
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == '"' or (c in "uULR" and re.match(r'(?:u8|u|U|L)?R?"', text[i:i + 4])
                          and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            m = re.match(r'(u8|u|U|L)?(R)?"', text[i:])
            if m.group(2):  # raw string
                k = text.index("(", i + m.end())
                delim = text[i + m.end():k]
                end = text.index(")" + delim + '"', k)
                value = text[k + 1:end]
                line_here = line
                line += value.count("\n")
                i = end + len(delim) + 2
            else:
                j = i + m.end()
                chars = []
                while text[j] != '"':
                    if text[j] == "\\":
                        e = text[j + 1]
                        if e == "x":
                            h = re.match(r"[0-9a-fA-F]+", text[j + 2:]).group(0)
                            chars.append(chr(int(h, 16)))
                            j += 2 + len(h)
                            continue
                        chars.append(ESCAPES.get(e, e))
                        j += 2
                    else:
                        chars.append(text[j])
                        j += 1
                value = "".join(chars)
                line_here = line
                i = j + 1
            if run is None:
                run, run_line = value, line_here
            else:
                run += value
            continue
        elif c == "'":
            j = i + 1
            while text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            i += 1
        if run is not None and not c.isspace():
            out.append((run_line, run))
            run = None
    if run is not None:
        out.append((run_line, run))
    return out


def collect():
    """{text: [where, ...]} of every Cyrillic text in the sources, in source order."""
    found = {}
    for d in SOURCE_DIRS:
        for root, dirs, files in os.walk(os.path.join(TOP, d)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                rel = os.path.relpath(path, TOP)
                with open(path, encoding="utf-8") as f:
                    source = f.read()
                for line, value in literals(source):
                    if CYRILLIC.search(value):
                        where = found.setdefault(value, [])
                        if rel not in where:
                            where.append(rel)
    return found


def read_ts(path):
    """{source: translation or None when unfinished}, and the file's language."""
    if not os.path.exists(path):
        return {}, None
    root = ET.parse(path).getroot()
    out = {}
    for message in root.iter("message"):
        source = message.findtext("source") or ""
        tr = message.find("translation")
        done = tr is not None and tr.get("type") not in ("unfinished", "vanished", "obsolete")
        out[source] = (tr.text or "") if done else None
    return out, root.get("language")


def language_of(path):
    m = re.search(r"_([a-z]{2}(?:_[A-Z]{2})?)\.ts$", path)
    return m.group(1) if m else "en"


def xml_text(text):
    # A carriage return would come back from the parser as a bare line feed.
    return escape(text).replace("\r", "&#13;")


def render(texts, translations, language):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           f'<TS version="2.1" language="{language}" sourcelanguage="ru">', "<context>",
           f"    <name>{CONTEXT}</name>"]
    for source, where in texts.items():
        tr = translations.get(source)
        out.append("    <message>")
        out.append(f"        <extracomment>{escape(', '.join(where[:3]))}</extracomment>")
        out.append(f"        <source>{xml_text(source)}</source>")
        if tr is None:
            out.append('        <translation type="unfinished"></translation>')
        else:
            out.append(f"        <translation>{xml_text(tr)}</translation>")
        out.append("    </message>")
    out += ["</context>", "</TS>", ""]
    return "\n".join(out)


def placeholders(text):
    return sorted(p for p in PLACEHOLDER.findall(text) if p != "%%")


def accelerator(text):
    return bool(re.search(r"&[^&\s]", text))


def problems(source, tr):
    out = []
    if placeholders(source) != placeholders(tr):
        out.append(f"placeholders {placeholders(source)} became {placeholders(tr)}")
    elif [p for p in PLACEHOLDER.findall(source) if not re.fullmatch(r"%\d+", p)] != \
            [p for p in PLACEHOLDER.findall(tr) if not re.fullmatch(r"%\d+", p)]:
        out.append("printf conversions change order")
    if accelerator(source) != accelerator(tr):
        out.append("the & accelerator is lost or added")
    if source.count("\n") != tr.count("\n"):
        out.append("line count differs")
    if CYRILLIC.search(tr):
        out.append("translation is not in the target language")
    if source.strip() and not tr.strip():
        out.append("translation is empty")
    return out


def main(argv):
    if len(argv) < 2 or argv[1] not in ("update", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    files = [os.path.join(TOP, p) if not os.path.isabs(p) else p for p in (argv[2:] or DEFAULT_TS)]
    texts = collect()
    failed = False
    for path in files:
        translations, _ = read_ts(path)
        wanted = render(texts, translations, language_of(path))
        if argv[1] == "update":
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(wanted)
            missing = sum(1 for s in texts if translations.get(s) is None)
            print(f"{os.path.relpath(path, TOP)}: {len(texts)} texts, {missing} to translate")
            continue
        rel = os.path.relpath(path, TOP)
        new = [s for s in texts if s not in translations]
        gone = [s for s in translations if s not in texts]
        if new or gone:
            print(f"{rel}: not up to date with the sources ({len(new)} new texts, {len(gone)} gone); "
                  f"run tools/translations/texts.py update", file=sys.stderr)
            for s in new[:10]:
                print(f"  new: {s!r} ({', '.join(texts[s][:2])})", file=sys.stderr)
            for s in gone[:10]:
                print(f"  gone: {s!r}", file=sys.stderr)
            failed = True
        for source, where in texts.items():
            tr = translations.get(source)
            if tr is None:
                print(f"{rel}: not translated: {source!r} ({', '.join(where[:2])})", file=sys.stderr)
                failed = True
                continue
            for p in problems(source, tr):
                print(f"{rel}: {source!r} -> {tr!r}: {p}", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
