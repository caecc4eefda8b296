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

The command lines that the guides and the README show (in code blocks, and in inline code that starts with
the program's name) name only subcommands and options the programs accept. What a program accepts is read
from its own --help, run for each subcommand the lines reach: given --tavikctl PATH and --tavik-setup PATH
(the built programs), the lines of that program are checked; without them, they are not.

Usage: check_guides.py ROOT [--tavikctl PATH] [--tavik-setup PATH]   (ROOT: the repository's top folder)
"""
import html
import os
import re
import shlex
import subprocess
import sys

# The window's texts are read the way the translation catalogue reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "translations"))
import texts  # noqa: E402

# Window texts that are messages, by header (the other constants there are labels, captions, buttons).
MESSAGES = {
    "src/gui/app/AppTexts.h": [
        # Status bar: what the port and the modem are doing.
        "kNoLink", "kAuthFailed", "kPortNotOpen", "kWaitingForPassword", "kPortOpenFormat", "kPortClosedFormat",
        "kProfileDefault", "kProfileFromFileFormat", "kProfileReadFormat", "kProfileWrittenFormat",
        "kProfileWrittenChangedFormat", "kServiceTitleFormat",
        # Message boxes.
        "kProfileInvalid", "kNothingToWrite", "kWrongPassword", "kNoTestModeRemote", "kProfileOpenFailed", "kProfileSaveFailed",
        "kProfileTextFormQuestion", "kProfileImportFailed", "kProfileShortFile", "kProfileLongFile",
        "kGuideMissingFormat", "kGuideNotOpenedFormat",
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
# The status bar's texts, which each guide's status-bar table (columns part, text, meaning) explains: every
# row's text is one of them, and every one of them has a row.
STATUS = {
    "src/gui/app/AppTexts.h": [
        "kVersionFormat", "kNoLink", "kPortNotOpen", "kWaitingForPassword", "kAuthFailed", "kPortOpenFormat",
        "kPortClosedFormat", "kProfileDefault", "kProfileFromFileFormat", "kProfileReadFormat",
        "kProfileWrittenFormat", "kProfileWrittenChangedFormat",
    ],
}
STATUS_HEADERS = {"ru": "часть", "en": "part"}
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


def status_cells(guide_text, first_header):
    """The second cells of the table whose header row starts with first_header; None without one."""
    rows, inside = None, False
    for line in guide_text.splitlines():
        line = line.strip()
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", line)[1:-1]] if line.startswith("|") else []
        if not inside:
            if cells and cells[0] == first_header:
                rows, inside = [], True
            continue
        if not cells:
            break
        if re.match(r"^[\s:-]+$", cells[0]):
            continue
        if len(cells) > 1:
            rows.append(html.unescape(cells[1].replace("`", "")))
    return rows


def status_problems(guide_rel, rows, status_texts):
    if rows is None:
        return [f"{guide_rel}: no status-bar table"]
    problems = []
    patterns = [(where, text, pattern_of(text)) for where, text in status_texts]
    for row in rows:
        if not any(pattern.fullmatch(row) for _, _, pattern in patterns):
            problems.append(f"{guide_rel}: the status-bar table shows {row!r}, which the status bar never says")
    for where, text, pattern in patterns:
        if not any(pattern.fullmatch(row) for row in rows):
            problems.append(f"{guide_rel}: the status-bar table has no row for {text!r} ({where})")
    return problems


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


# The documents whose command lines are checked.
COMMAND_DOCUMENTS = ["docs/guide/ru.md", "docs/guide/en.md", "README.md"]
# Words after which a shell line's next word is a command again.
COMMAND_LEADS = {"if", "then", "else", "do", "while", "until", "sudo", "exec", "time", "!", "env", "{", "("}
HELP_SECTION = re.compile(r"^(options|subcommands|positionals|arguments)\s*:\s*$", re.I)
HELP_OPTION = re.compile(r"^\s+(-[^\s,]+(?:,\s?-[^\s,]+)*)(?:[ =](<[^>]+>|[A-Z][A-Z0-9_]*\b|\[[^\]]*\]))?")
HELP_SUBCOMMAND = re.compile(r"^\s+([a-z][\w-]*)(?:\s{2,}|$)")


class Grammar:
    """What a program accepts at one subcommand: its options (name -> takes a value), its subcommands, and
    whether it takes words of its own (positionals) there."""

    def __init__(self, options, subcommands, positionals):
        self.options, self.subcommands, self.positionals = options, subcommands, positionals


def parse_help(text):
    """A Grammar from a --help text in the form of the programs' parsers: sections headed "Options:",
    "Subcommands:", "Positionals:" or "Arguments:", one entry a line."""
    options, subcommands, positionals, section = {}, set(), False, None
    for line in text.splitlines():
        heading = HELP_SECTION.match(line.strip())
        if heading and not line.startswith(" "):
            section = heading.group(1).lower()
            continue
        if not line.strip() or section is None:
            continue
        if section == "options":
            found = HELP_OPTION.match(line)
            if found:
                for name in re.split(r",\s?", found.group(1)):
                    options[name] = bool(found.group(2))
        elif section == "subcommands":
            found = HELP_SUBCOMMAND.match(line)
            if found:
                subcommands.add(found.group(1))
        else:
            positionals = True
    return Grammar(options, subcommands, positionals)


class HelpGrammar:
    """A program's grammar from its --help, one run for each subcommand path asked for (kept)."""

    def __init__(self, program):
        self.program, self.known = program, {}

    def __call__(self, path):
        if path not in self.known:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
            run = subprocess.run([self.program, *path, "--help"], capture_output=True, text=True, env=env,
                                 timeout=60)
            self.known[path] = parse_help(run.stdout + run.stderr)
        return self.known[path]


def code_lines(markdown):
    """(line number, text) of the shell lines a Markdown text shows: lines of fenced blocks, lines of
    indented blocks, and inline code; a line ending in a backslash goes on in the next."""
    lines, fenced, joined = [], False, None
    rows = markdown.splitlines()
    for number, line in enumerate(rows, 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or (line.startswith("    ") and not line.lstrip().startswith(("|", "-", "*"))):
            text = line.strip()
            if text.startswith("$ "):
                text = text[2:]
            if joined:
                joined = (joined[0], joined[1] + " " + text)
            else:
                joined = (number, text)
            if joined[1].endswith("\\"):
                joined = (joined[0], joined[1][:-1])
                continue
            lines.append(joined)
            joined = None
        else:
            for span in re.findall(r"(?<!`)`([^`]+)`(?!`)", line):
                lines.append((number, span))
    return lines


def invocations(line, program):
    """The argument lists of every call of program in one shell line (its word or a path ending in it)."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars=";&|()")
    lexer.whitespace_split = True
    lexer.commenters = "#"
    try:
        words = list(lexer)
    except ValueError:
        return []
    # Redirections belong to the shell: "2> trace.txt", ">out.txt" and the like are no arguments.
    plain, skip = [], False
    for word in words:
        redirect = re.match(r"^\d*(>>?|<|>&|&>)(.*)$", word)
        if skip:
            skip = False
        elif redirect:
            skip = not redirect.group(2)
        else:
            plain.append(word)
    calls, at_command, current = [], True, None
    for word in plain:
        punctuation = bool(word) and all(c in ";&|()" for c in word)
        if current is not None:
            if punctuation:
                calls.append(current)
                current = None
            else:
                current.append(word)
                continue
        if punctuation:
            at_command = True
        elif at_command and os.path.basename(word) == program:
            current = []
        elif at_command and word not in COMMAND_LEADS and "=" not in word:
            at_command = False
    if current is not None:
        calls.append(current)
    return calls


def argument_problems(arguments, grammar):
    """What in one argument list the program would not accept; an option of a subcommand's parents is
    accepted after it as well."""
    path, problems, words = (), [], iter(arguments)
    levels = [grammar(path)]
    for word in words:
        if word == "--":
            break
        if word.startswith("-") and len(word) > 1 and not re.match(r"^-\d", word):
            name = word.split("=", 1)[0]
            level = next((g for g in reversed(levels) if name in g.options), None)
            if level is None:
                problems.append(f"option {name} is not accepted" + (f" by '{' '.join(path)}'" if path else ""))
            elif level.options[name] and "=" not in word:
                next(words, None)
            continue
        here = levels[-1]
        if word in here.subcommands:
            path += (word,)
            levels.append(grammar(path))
        elif here.subcommands and not here.positionals:
            where = f" of '{' '.join(path)}'" if path else ""
            problems.append(f"'{word}' is not a subcommand{where} (there are: {', '.join(sorted(here.subcommands))})")
            break
        elif not here.positionals:
            problems.append(f"'{word}' is more than " + (f"'{' '.join(path)}'" if path else "the program") + " takes")
            break
    return problems


def command_problems(root, grammars, documents=COMMAND_DOCUMENTS):
    """grammars: program name -> a function from a subcommand path (a tuple) to its Grammar."""
    problems = []
    for rel in documents:
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            continue
        for number, line in code_lines(read(root, rel)):
            for program, grammar in grammars.items():
                for arguments in invocations(line, program):
                    for problem in argument_problems(arguments, grammar):
                        problems.append(f"{rel}:{number}: {program} {' '.join(arguments)}: {problem}")
    return problems


def check(root, listed_messages=MESSAGES, status=STATUS):
    problems = []
    messages, list_problems = program_messages(root, listed_messages)
    problems += list_problems
    status_texts = []
    for header, names in status.items():
        found = constants(read(root, header))
        for name in names:
            if name in found:
                status_texts.append((f"{header} {name}", found[name]))
            else:
                problems.append(f"{header}: no constant {name} (the status-bar texts of this test are out of date)")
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
        shown = status_texts
        if language != "ru":
            shown, _ = english(status_texts, texts.read_ts(os.path.join(root, TRANSLATIONS))[0])
        if status_texts:
            problems += status_problems(guide_rel, status_cells(guide_text, STATUS_HEADERS[language]), shown)
        cells = table_cells(guide_text)
        for where, text in missing_messages(wanted, cells):
            problems.append(f"{guide_rel}: the messages table has no row for {text!r} ({where})")
    return problems


def main(argv):
    arguments, programs = argv[1:], {}
    while len(arguments) >= 3 and arguments[-2] in ("--tavikctl", "--tavik-setup"):
        programs[arguments[-2][2:]] = arguments[-1]
        arguments = arguments[:-2]
    if len(arguments) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(arguments[0])
    problems += command_problems(arguments[0], {name: HelpGrammar(path) for name, path in programs.items()})
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
