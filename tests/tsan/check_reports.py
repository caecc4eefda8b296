#!/usr/bin/env python3
"""Reads the ThreadSanitizer logs of a test run and fails when a racing access is made by our own code:
in either access stack of a report, the first frame past the sanitizer's own (allocation, copy) is in
our sources. The toolkit is not built for ThreadSanitizer, so its internal hand-overs (a paint thread, a
queued call) show up as races with our code only far down as the caller; those are counted, not failed."""
import os
import re
import sys

FRAME = re.compile(r"^\s+#(\d+) (.*)$")
ACCESS = re.compile(r"^\s+(Previous )?(atomic )?(read|write) of size", re.I)
OURS = re.compile(r"(^|[ /])(\.\./)*(src|tests)/(core|gui|cli|sim|link|app|pages|controls|access)/| tavik::")
SANITIZER = re.compile(r"libtsan\.so|tsan_|operator new|operator delete|__interceptor_|\bmemcpy\b|\bmemmove\b|"
                       r"\bmemset\b|\bfree\b|\bmalloc\b")


def access_stacks(report):
    stacks, current = [], None
    for line in report.splitlines():
        if ACCESS.match(line):
            current = []
            stacks.append(current)
        elif current is not None and FRAME.match(line):
            current.append(FRAME.match(line).group(2))
        elif current is not None and line.strip() == "":
            current = None
        elif current is not None and not FRAME.match(line):
            current = None
    return stacks


def racing_in_our_code(report):
    for stack in access_stacks(report):
        for frame in stack:
            if SANITIZER.search(frame):
                continue
            if OURS.search(frame):
                return True
            break
    return False


def main(log_dir):
    reports = []
    if os.path.isdir(log_dir):
        for name in sorted(os.listdir(log_dir)):
            with open(os.path.join(log_dir, name), errors="replace") as f:
                text = f.read()
            for chunk in text.split("==================")[1:]:
                if "WARNING: ThreadSanitizer" in chunk:
                    reports.append((name, chunk.strip()))
    failing = [(n, r) for n, r in reports if racing_in_our_code(r)]
    for name, report in failing:
        print(f"--- {name}\n{report}\n")
    print(f"ThreadSanitizer: {len(reports)} reports, {len(failing)} with a racing access in our code")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
