#!/usr/bin/env python3
"""The operator's guides (docs/guide/ru.md and en.md) show pictures that exist and explain every message
the window can show.

Messages are the texts a person sees in a message box, a yes/no question or the status bar, and the
port texts that say why a port does not open. They are read from the program itself:

- every constant of src/core/transport/SerialTexts.h except the captions (names ending in "Caption");
- the constants named in MESSAGES below, from the window's texts headers;
- and, so that the list cannot fall behind the program, every texts constant that a .cpp file under src/
  hands straight to ShowMessage, AskYesNo, Show or warn_ (the statement up to its semicolon).

A message is found when one row of the guide's troubleshooting table (the last "## " section) has it as
its first cell. Placeholders (%04X, %s, %i, %1, ...) stand for any text on both sides, so the guide may
write "…" or an example there; runs of white space, line breaks included, count as one space.

The English guide quotes the English interface: each message's English is its <translation> in
translations/tavik-setup_en.ts, and a message without a finished translation there is a failure.

Usage: check_guides.py ROOT   (the repository's top folder)
"""
import html
import os
import re
import sys

# The window's texts are read the way the translation catalogue reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "translations"))
import texts  # noqa: E402

# Window texts that are messages, by header (the other constants there are labels, captions, buttons).
MESSAGES = {
    "src/gui/app/AppTexts.h": [
        # Status bar: what the port and the modem are doing.
        "kNoLink", "kAuthFailed", "kPortOkFormat", "kPortErrorFormat", "kServiceModeMark",
        # Message boxes.
        "kProfileInvalid", "kWrongPassword", "kNoTestModeRemote", "kProfileOpenFailed", "kProfileSaveFailed",
        "kProfileTextFormQuestion", "kProfileImportFailed", "kProfileShortFile", "kProfileLongFile",
        # Start dialog: its text and the box of a port that does not open.
        "kNotDetected", "kPortOpenFailed",
        # Why a port does not open, under "Выбранный COM-порт не найден или занят." and in the start dialog.
        "kPortMissing", "kPortNoAccess", "kPortNewLogin", "kPortGroup", "kPortBusy", "kPortHeldBy",
        "kPortNotSerial", "kPortOther", "kPortOwnerAndGroup", "kPortOwnerOnly", "kPortNobody", "kPortOfGroup",
        "kPortPseudoTerminal", "kPortUdevRule",
    ],
    # A settings file that could not be read, said once at start.
    "src/core/data/Settings.h": ["kSetAsideFormat", "kReadOnlyFormat"],
    # The write's check, local and remote: refused fields, and a change of band.
    "src/gui/link/WriteCheckTexts.h": ["kRefusedFormat", "kBandChangeFormat"],
    "src/gui/app/BackupTexts.h": ["kNone", "kConfirm", "kLinkCutFormat", "kUnreadable", "kBackupFailed", "kRestored"],
    "src/gui/access/AccessTexts.h": [
        "kWrongCurrent", "kMismatch", "kRemoveQuestion", "kSameName", "kSameId", "kListSaveFailedFormat",
        "kListDamagedFormat", "kListUnreadableFormat", "kWrongListPasswordFormat",
    ],
    "src/gui/remote/RemoteTexts.h": [
        "kKeyMismatch", "kRebootWarning", "kProfileInvalid", "kWrongPassword", "kSessionNoLink",
        "kSessionWrongPassword", "kLinkCutQuestionFormat", "kReadBackFailedFormat", "kReadBackDiffersFormat",
    ],
    "src/gui/service/ServiceTexts.h": [
        "kUpdateDone", "kNotConfirmed", "kSameVersion", "kUpdateStoppedFormat", "kFileNotFound", "kFileError", "kJournalEmpty", "kLogWriteError",
        "kCsvSaveFailed",
    ],
    "src/gui/service/CalibrationTexts.h": ["kNotStorable", "kTooLongFormat", "kWarning", "kNoModem", "kNoTestModeRemote"],
}
SERIAL_TEXTS = "src/core/transport/SerialTexts.h"
TRANSLATIONS = "translations/tavik-setup_en.ts"
GUIDES = {"ru": "docs/guide/ru.md", "en": "docs/guide/en.md"}
# Where each guide's pictures live: the English guide shows the English windows.
PICTURES = {"ru": "docs/screenshots", "en": "docs/screenshots/en"}

CONSTANT = re.compile(r'inline\s+constexpr\s+char\s+(k\w+)\s*\[\]\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);')
NAMESPACE = re.compile(r'^namespace\s+([\w:]+)\s*\{', re.M)
ALIAS = re.compile(r'namespace\s+(\w+)\s*=\s*([\w:]+)\s*;')
SHOWN = re.compile(r'\b(?:ShowMessage|AskYesNo|Show|warn_)\(')
QUALIFIED = re.compile(r'\b(\w+)::(k\w+)\b')
IMAGE = re.compile(r'!\[[^\]]*\]\(([^)\s]+)[^)]*\)|<img\s[^>]*src="([^"]+)"')


def read(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        return f.read()


def constants(text):
    return {name: "".join(value for _, value in texts.literals(block)) for name, block in CONSTANT.findall(text)}


def texts_headers(root):
    """Every *Texts.h under src/, by the namespace it declares (last component, e.g. "app_text")."""
    headers = {}
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            if name.endswith("Texts.h"):
                rel = os.path.relpath(os.path.join(folder, name), root)
                text = read(root, rel)
                for space in NAMESPACE.findall(text):
                    headers[space.split("::")[-1]] = rel
    return headers


def shown_constants(root, headers):
    """(header, constant, where) for every texts constant handed straight to a message call."""
    found = []
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if not name.endswith(".cpp"):
                continue
            rel = os.path.relpath(os.path.join(folder, name), root)
            text = read(root, rel)
            aliases = {a: target.split("::")[-1] for a, target in ALIAS.findall(text)}
            for call in SHOWN.finditer(text):
                end = text.find(";", call.end())
                statement = text[call.start():end if end >= 0 else len(text)]
                line = text.count("\n", 0, call.start()) + 1
                for space, constant in QUALIFIED.findall(statement):
                    space = aliases.get(space, space)
                    if space in headers:
                        found.append((headers[space], constant, f"{rel}:{line}"))
    return found


def program_messages(root, listed_messages=MESSAGES):
    """The Russian messages: a list of (where, text), without repeats of the same text."""
    messages = []
    serial = constants(read(root, SERIAL_TEXTS))
    for name, value in serial.items():
        if not name.endswith("Caption"):
            messages.append((f"{SERIAL_TEXTS} {name}", value))
    problems = []
    header_constants = {}
    for header, names in listed_messages.items():
        header_constants[header] = constants(read(root, header))
        for name in names:
            if name not in header_constants[header]:
                problems.append(f"{header}: no constant {name} (the list of messages in this test is out of date)")
                continue
            messages.append((f"{header} {name}", header_constants[header][name]))
    headers = texts_headers(root)
    for header, name, where in shown_constants(root, headers):
        listed = header == SERIAL_TEXTS and not name.endswith("Caption")
        listed = listed or name in listed_messages.get(header, [])
        if not listed and not name.endswith("Caption"):
            problems.append(f"{where} shows {header} {name}, which is not among the messages of this test")
    unique, seen = [], set()
    for where, value in messages:
        if value not in seen:
            seen.add(value)
            unique.append((where, value))
    return unique, problems


def pattern_of(message):
    """A regular expression that a table cell holding the message matches in full."""
    parts = texts.PLACEHOLDER.split(message)
    words = [r"\s+".join(re.escape(word) for word in part.split()) for part in parts]
    body = r".+?".join(words)
    # A placeholder next to a space on one side only leaves an empty word: let white space be optional there.
    body = body.replace(r".+?\s+", r".+?\s*").replace(r"\s+.+?", r"\s*.+?")
    return re.compile(r"\s*" + body + r"\s*", re.S)


def table_cells(guide_text):
    """The first cells of the rows of the guide's last "## " section (its troubleshooting table)."""
    sections = re.split(r"^## ", guide_text, flags=re.M)
    last = sections[-1] if len(sections) > 1 else ""
    cells = []
    for line in last.splitlines():
        line = line.strip()
        if not line.startswith("|") or re.match(r"^\|[\s|:-]+\|?$", line):
            continue
        cell = re.split(r"(?<!\\)\|", line)[1]
        cell = cell.replace("\\|", "|").replace("`", "").replace("<br>", " ")
        cells.append(html.unescape(cell).strip())
    return cells


def missing_messages(messages, cells):
    patterns = [(where, text, pattern_of(text)) for where, text in messages]
    return [(where, text) for where, text, pattern in patterns if not any(pattern.fullmatch(c) for c in cells)]


def english(messages, table):
    """The English messages, and the Russian ones that have no finished translation in table."""
    result, untranslated = [], []
    for where, text in messages:
        found = table.get(text)
        if found:
            result.append((where, found))
        else:
            untranslated.append((where, text))
    return result, untranslated


def image_problems(root, language, guide_rel, guide_text):
    problems = []
    folder = os.path.dirname(os.path.join(root, guide_rel))
    pictures = os.path.normpath(os.path.join(root, PICTURES[language]))
    for match in IMAGE.finditer(guide_text):
        target = match.group(1) or match.group(2)
        if re.match(r"^[a-z]+://", target):
            continue
        path = os.path.normpath(os.path.join(folder, target))
        if not os.path.isfile(path):
            problems.append(f"{guide_rel}: the picture {target} does not exist")
        elif os.path.dirname(path) != pictures:
            problems.append(f"{guide_rel}: the picture {target} is not one of {PICTURES[language]}/")
    return problems


def check(root, listed_messages=MESSAGES):
    problems = []
    messages, list_problems = program_messages(root, listed_messages)
    problems += list_problems
    for language, guide_rel in GUIDES.items():
        if not os.path.isfile(os.path.join(root, guide_rel)):
            problems.append(f"{guide_rel} does not exist")
            continue
        guide_text = read(root, guide_rel)
        problems += image_problems(root, language, guide_rel, guide_text)
        wanted = messages
        if language != "ru":
            if not os.path.isfile(os.path.join(root, TRANSLATIONS)):
                problems.append(f"{TRANSLATIONS} does not exist: the English messages are unknown")
                continue
            wanted, untranslated = english(messages, texts.read_ts(os.path.join(root, TRANSLATIONS))[0])
            for where, text in untranslated:
                problems.append(f"{TRANSLATIONS}: no translation of {text!r} ({where})")
        cells = table_cells(guide_text)
        for where, text in missing_messages(wanted, cells):
            problems.append(f"{guide_rel}: the messages table has no row for {text!r} ({where})")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
