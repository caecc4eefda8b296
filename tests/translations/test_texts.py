#!/usr/bin/env python3
"""The translation catalogue's extractor: which literals it takes from C++ sources, and what it refuses in a
translation."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "translations"))
import texts  # noqa: E402


class Literals(unittest.TestCase):
    def test_source_forms(self):
        cases = [
            ('x = "Модем";', ["Модем"]),
            # Adjacent literals are one text, across lines.
            ('k = "Первая часть, "\n    "вторая часть";', ["Первая часть, вторая часть"]),
            # Escapes come out as the characters they stand for.
            (r'k = "строка\nвторая \"кавычки\" \\ \r\n";', ['строка\nвторая "кавычки" \\ \r\n']),
            # Comments are no texts, and a comment does not join two literals.
            ('// "Не текст"\n/* "и это" */ a("Текст");', ["Текст"]),
            ('f("один", "два");', ["один", "два"]),
            # A character literal holding a quote does not open a string.
            ("c = '\"'; s = \"после\";", ["после"]),
            ('s = u8"юникод";', ["юникод"]),
            ('s = R"(сырой "текст")";', ['сырой "текст"']),
        ]
        for source, wanted in cases:
            with self.subTest(source=source):
                self.assertEqual([v for _, v in texts.literals(source)], wanted)

    def test_line_of_each_text(self):
        self.assertEqual(texts.literals('\n\na = "x";\n/*\n*/ b = "y";'), [(3, "x"), (5, "y")])


class Problems(unittest.TestCase):
    def test_refused_translations(self):
        cases = [
            ("Радиомодем с ID=%04X уже подключен", "Modem ID=%04X is already connected", []),
            ("Радиомодем с ID=%04X уже подключен", "Modem ID=%X is already connected", ["placeholders"]),
            ("%1 занят программой %2.", "%2 holds %1.", []),  # Qt arguments may move
            ("%s (%i)", "(%i) %s", ["order"]),  # printf conversions may not
            ("&Файл", "File", ["accelerator"]),
            ("строка\nвторая", "one line", ["line count"]),
            ("Модем", "Модем", ["target language"]),
            ("Модем", "", ["empty"]),
        ]
        for source, tr, wanted in cases:
            with self.subTest(source=source, tr=tr):
                found = texts.problems(source, tr)
                self.assertEqual(len(found), len(wanted), found)
                for word, problem in zip(wanted, found):
                    self.assertIn(word, problem)

    def test_carriage_return_survives_the_file(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t_en.ts")
            with open(path, "w", encoding="utf-8") as f:
                f.write(texts.render({"а\r\nб": ["x.h"]}, {"а\r\nб": "a\r\nb"}, "en"))
            read, _ = texts.read_ts(path)
            self.assertEqual(read, {"а\r\nб": "a\r\nb"})


if __name__ == "__main__":
    unittest.main()
