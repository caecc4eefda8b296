#!/usr/bin/env python3
"""The include graph of src/ follows the layers: a file includes headers of its own folder or of folders
below it, never above, and no chain of includes leads back to where it started."""
import os
import re
import sys

# Folders from the ground floor up; folders on one row stand side by side and include none of each other.
LAYERS = [
    ["core/profile"],
    ["core/protocol"],
    ["core/data"],
    ["core/transport"],
    ["core/access"],
    ["core/session"],
    ["core/service"],
    ["sim", "cli"],
    ["gui/controls"],
    ["gui/access"],
    ["gui/pages"],
    ["gui/link"],
    ["gui/remote", "gui/service", "gui/network"],
    ["gui/app"],
    ["tools"],
]
RANK = {folder: i for i, row in enumerate(LAYERS) for folder in row}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(rel):
    parts = rel.split("/")
    for depth in (2, 1):
        key = "/".join(parts[:depth])
        if key in RANK:
            return key
    return None


def main(src):
    problems = []
    graph = {}
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                includes = INCLUDE.findall(f.read())
            graph[rel] = [i for i in includes if os.path.exists(os.path.join(src, i))]
            own = folder_of(rel)
            if own is None:
                continue
            for inc in graph[rel]:
                other = folder_of(inc)
                if other is None or other == own:
                    continue
                if RANK[other] >= RANK[own]:
                    problems.append(f"{rel} includes {inc}: {other} is not below {own}")

    # Loops: a depth-first walk that meets a file still on its own path.
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                loop = path[path.index(nxt):] + [nxt]
                problems.append("include loop: " + " -> ".join(loop))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

    for p in problems:
        print(p)
    print(f"{len(graph)} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
