#!/usr/bin/env python3
"""Reads the ThreadSanitizer logs of a test run and fails when a report has a frame of our own code on
either side. Reports that lie wholly inside the toolkit or the C++ runtime are counted, not failed: the
toolkit is not built for ThreadSanitizer, so its own hand-overs look like races to it."""
import os
import re
import sys

FRAME = re.compile(r"^\s+#\d+ ")


OURS = re.compile(r"(^|/)src/(core|gui|cli|sim)/| tavik::")


def ours(line):
    return OURS.search(line) is not None


def main(log_dir):
    reports = []
    if os.path.isdir(log_dir):
        for name in sorted(os.listdir(log_dir)):
            with open(os.path.join(log_dir, name), errors="replace") as f:
                text = f.read()
            for chunk in text.split("==================")[1:]:
                if "WARNING: ThreadSanitizer" in chunk:
                    reports.append((name, chunk.strip()))
    failing = [(n, r) for n, r in reports
               if any(FRAME.match(l) and ours(l) for l in r.splitlines())]
    for name, report in failing:
        print(f"--- {name}\n{report}\n")
    print(f"ThreadSanitizer: {len(reports)} reports, {len(failing)} with our code in them")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
