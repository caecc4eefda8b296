#!/usr/bin/env python3
"""The guides' check finds the faults it is there for, on a small tree of its own: a message without a
row, a message without an English translation, a missing picture, an English guide that shows a Russian
window, a message the program shows that the check's list does not know, and a command line naming a
subcommand or an option that the program does not accept (asked of stand-in programs through --help)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_guides  # noqa: E402

SERIAL = '''namespace tavik::serial_text {
inline constexpr char kNoAnswer[] = "Радиомодем не отвечает.";
inline constexpr char kLinkErrorCaption[] = "Ошибка связи";
// printf format: the ID in four upper-case hexadecimal digits.
inline constexpr char kAlreadyLocalFormat[] = "Радиомодем с ID=%04X уже подключен "
                                              "локально!";
}
'''
APP = '''namespace tavik::gui::app_text {
inline constexpr char kProfileInvalid[] = "Профиль заполнен неверно!";
inline constexpr char kJournalEmpty[] = "Журнал работы пуст";
inline constexpr char kOpen[] = "Открыть...";
// Qt arguments: %1 the device, %2 the program holding it.
inline constexpr char kPortHeldBy[] = "%1 занят программой %2.";
inline constexpr char kNoLink[] = "Нет связи с контроллером";
inline constexpr char kPortOpenFormat[] = "%1: открыт";
}
'''
COMMANDS = '''namespace t = app_text;
void Commands::Write() {
    person.ShowMessage(t::kProfileInvalid, "", MessageIcon::Error);
}
'''
TS = '''<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context><name>x</name>
<message><source>Радиомодем не отвечает.</source><translation>The radio modem does not answer.</translation></message>
<message><source>Радиомодем с ID=%04X уже подключен локально!</source><translation>The radio modem ID=%04X is already connected locally!</translation></message>
<message><source>Профиль заполнен неверно!</source><translation>The profile is filled in wrongly!</translation></message>
<message><source>%1 занят программой %2.</source><translation>%1 is in use by %2.</translation></message>
<message><source>Нет связи с контроллером</source><translation>No link to the controller</translation></message>
<message><source>%1: открыт</source><translation>%1: open</translation></message>
</context>
</TS>
'''
RU = '''# Руководство

![Окно](../screenshots/main.png)

| часть | текст | значение |
|---|---|---|
| связь | Нет связи с контроллером | модем молчит |
| порт | COM3 (ttyUSB0): открыт | порт открыт |

## Сообщения программы

| сообщение | что значит |
|---|---|
| Радиомодем не отвечает. | нет ответа |
| Радиомодем с ID=… уже подключен локально! | свой адрес |
| Профиль заполнен неверно! | ошибка |
| /dev/ttyUSB0 занят программой ModemManager (PID 812). | порт занят |
'''
EN = '''# Guide

![Window](../screenshots/en/main.png)

| part | text | meaning |
|---|---|---|
| link | No link to the controller | the modem is silent |
| port | COM3 (ttyUSB0): open | the port is open |

## Messages

| message | meaning |
|---|---|
| The radio modem does not answer. | no answer |
| The radio modem ID=0203 is already connected locally! | own address |
| The profile is filled in wrongly! | error |
| … is in use by …. | busy |
'''
LISTED = {"src/gui/app/AppTexts.h": ["kProfileInvalid", "kPortHeldBy"]}
STATUS = {"src/gui/app/AppTexts.h": ["kNoLink", "kPortOpenFormat"]}


def edit(text, old, new):
    assert old in text, old
    return text.replace(old, new)


# Each case: a name, the change to the sound tree, and the words that the one problem reported must hold.
CASES = [
    ("sound tree", {}, None),
    ("row left out of the Russian table",
     {"docs/guide/ru.md": lambda t: edit(t, "| Профиль заполнен неверно! | ошибка |\n", "")},
     "ru.md: the messages table has no row for 'Профиль заполнен неверно!'"),
    ("message only mentioned in the text, not as a row",
     {"docs/guide/en.md": lambda t: edit(t, "| The radio modem does not answer. | no answer |\n",
                                         "") + "\nThe radio modem does not answer.\n"},
     "en.md: the messages table has no row for 'The radio modem does not answer.'"),
    ("message without a translation",
     {"translations/tavik-setup_en.ts": lambda t: edit(t, "<translation>%1 is in use by %2.</translation>",
                                                       '<translation type="unfinished"></translation>')},
     "no translation of '%1 занят программой %2.'"),
    ("picture that does not exist",
     {"docs/guide/ru.md": lambda t: edit(t, "main.png", "mian.png")},
     "ru.md: the picture ../screenshots/mian.png does not exist"),
    ("English guide showing a Russian window",
     {"docs/guide/en.md": lambda t: edit(t, "../screenshots/en/main.png", "../screenshots/main.png")},
     "en.md: the picture ../screenshots/main.png is not one of docs/screenshots/en/"),
    ("message shown by the program but not listed",
     {"src/gui/app/Commands.cpp": lambda t: t + 'void Commands::Read() {\n    person.ShowMessage(\n'
                                               '        t::kJournalEmpty, "", MessageIcon::Warning);\n}\n'},
     "src/gui/app/Commands.cpp:6 shows src/gui/app/AppTexts.h kJournalEmpty"),
    ("status-bar row the status bar never says",
     {"docs/guide/ru.md": lambda t: edit(t, "| порт | COM3 (ttyUSB0): открыт | порт открыт |\n",
                                         "| порт | COM3 (ttyUSB0): открыт | порт открыт |\n| порт | COM3: ОК | всё хорошо |\n")},
     "ru.md: the status-bar table shows 'COM3: ОК', which the status bar never says"),
    ("status-bar text without a row",
     {"docs/guide/en.md": lambda t: edit(t, "| link | No link to the controller | the modem is silent |\n", "")},
     "en.md: the status-bar table has no row for 'No link to the controller'"),
]


class CheckGuidesTest(unittest.TestCase):
    def build(self, root, changes):
        files = {
            "src/core/transport/SerialTexts.h": SERIAL,
            "src/gui/app/AppTexts.h": APP,
            "src/gui/app/Commands.cpp": COMMANDS,
            "translations/tavik-setup_en.ts": TS,
            "docs/guide/ru.md": RU,
            "docs/guide/en.md": EN,
            "docs/screenshots/main.png": "",
            "docs/screenshots/en/main.png": "",
        }
        for rel, change in changes.items():
            files[rel] = change(files[rel])
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    def test_cases(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                self.build(root, changes)
                problems = check_guides.check(root, LISTED, STATUS)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])


# Stand-ins for the programs: their --help in the two forms the real ones print (tavikctl's parser with
# subcommands, the window's with options only).
FAKE_CTL = r'''#!/usr/bin/env python3
import sys
path = tuple(w for w in sys.argv[1:] if w != "--help")
HELP = {
    (): """Usage: tavikctl [OPTIONS] SUBCOMMAND

Options:
  -h,--help                   Print this help message and exit
  --port TEXT                 COMn or a device path
  --json                      machine-readable output

Subcommands:
  scan                        which ports have a modem that answers
  profile                     read and write profiles
""",
    ("scan",): """Usage: tavikctl scan [OPTIONS]

Options:
  -h,--help                   Print this help message and exit
""",
    ("profile",): """Usage: tavikctl profile [OPTIONS] SUBCOMMAND

Options:
  -h,--help                   Print this help message and exit

Subcommands:
  read                        read the modem's profile
  write                       write a profile file
""",
    ("profile", "read"): """Usage: tavikctl profile read [OPTIONS]

Options:
  -h,--help                   Print this help message and exit
  -o,--output TEXT            the file
""",
    ("profile", "write"): """Usage: tavikctl profile write [OPTIONS] FILE

Positionals:
  FILE TEXT REQUIRED          the profile file

Options:
  -h,--help                   Print this help message and exit
  --dry-run                   only show what would change
""",
}
if path not in HELP:
    sys.exit("no such subcommand")
print(HELP[path])
'''
FAKE_SETUP = r'''#!/usr/bin/env python3
print("""Usage: tavik-setup [options]
Configurator

Options:
  -h, --help           Displays help on commandline options.
  --port <PATH>        Open the modem on device PATH.
  --lang <LANG>        The interface's language.
  --service            Start in service mode.
""")
'''
DOC = '''# Guide

    tavikctl scan
    tavikctl profile read -o office.tvk      # comment --nothing
    tavikctl profile write --dry-run office.tvk
    tavikctl profile write --port COM3 --json office.tvk
    tavik-setup --port /dev/ttyUSB0 --lang=en
    tavik-setup --service 2> trace.txt

```
PORT=/dev/ttyUSB0
if tavikctl --port "$PORT" profile write \\
        --dry-run new.tvk; then echo ok; fi
sudo apt install ./tavik-setup_1.0.deb
```

Run `tavikctl scan` first; the folder is `~/.config/tavik-setup/`.
'''

# Each case: a name, the change to the document, and the words of the one problem reported (None: none).
COMMAND_CASES = [
    ("sound document", lambda t: t, None),
    ("unknown subcommand", lambda t: edit(t, "tavikctl scan\n", "tavikctl scna\n"),
     "README.md:3: tavikctl scna: 'scna' is not a subcommand (there are: profile, scan)"),
    ("unknown nested subcommand", lambda t: edit(t, "profile read -o", "profile load -o"),
     "'load' is not a subcommand of 'profile'"),
    ("option of another subcommand", lambda t: edit(t, "profile read -o office.tvk", "profile read --dry-run"),
     "option --dry-run is not accepted by 'profile read'"),
    ("window option misspelt", lambda t: edit(t, "--lang=en", "--language=en"),
     "tavik-setup --port /dev/ttyUSB0 --language=en: option --language is not accepted"),
    ("window given a word it does not take", lambda t: edit(t, "--lang=en", "en"),
     "'en' is more than the program takes"),
    ("option before a redirection", lambda t: edit(t, "--service 2>", "--servce 2>"),
     "tavik-setup --servce: option --servce is not accepted"),
    ("option on a continued line inside a shell if", lambda t: edit(t, "--dry-run new.tvk", "--dryrun new.tvk"),
     "README.md:12: tavikctl --port $PORT profile write --dryrun new.tvk: option --dryrun is not accepted"),
    ("inline code", lambda t: edit(t, "`tavikctl scan`", "`tavikctl scan --all`"),
     "README.md:17: tavikctl scan --all: option --all is not accepted by 'scan'"),
]


class CommandLinesTest(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as programs:
            grammars = {}
            for name, text in (("tavikctl", FAKE_CTL), ("tavik-setup", FAKE_SETUP)):
                path = os.path.join(programs, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                os.chmod(path, 0o755)
                grammars[name] = check_guides.HelpGrammar(path)
            for name, change, expected in COMMAND_CASES:
                with self.subTest(name), tempfile.TemporaryDirectory() as root:
                    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
                        f.write(change(DOC))
                    problems = check_guides.command_problems(root, grammars)
                    if expected is None:
                        self.assertEqual(problems, [])
                    else:
                        self.assertEqual(len(problems), 1, problems)
                        self.assertIn(expected, problems[0])


if __name__ == "__main__":
    unittest.main()
