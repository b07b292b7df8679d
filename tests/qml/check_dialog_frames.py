#!/usr/bin/env python3
"""Names every plain Qt Quick Controls Dialog declared in the module.

Every dialog of the client is a DialogFrame (or a component built on one): the
frame draws the title, the panel and the footer with the reject button on the
left, and closes itself when the signed-in session ends. A plain `Dialog {}`
draws its own chrome instead, and nothing of that holds for it.

    check_dialog_frames.py FOLDER ...    every .qml file below each folder

Prints one line per finding ("file:line: ...") and exits 1 when there is any;
0 when there is none. DialogFrame.qml itself is the one file that may declare
a Dialog.
"""

import os
import re
import sys

# "Dialog {" or "T.Dialog {", but not "ReviewDialog {" or "DialogFrame {".
PLAIN_DIALOG = re.compile(r"(?<![\w.])(?:[A-Za-z_]\w*\.)?Dialog\s*\{")
FRAME_FILE = "DialogFrame.qml"


def code_lines(source):
    """The lines of `source` with comments and string literals blanked."""
    out = []
    in_block = False
    for line in source.splitlines():
        text = []
        i = 0
        quote = None
        while i < len(line):
            c = line[i]
            if in_block:
                if line.startswith("*/", i):
                    in_block = False
                    i += 2
                    continue
                i += 1
                continue
            if quote:
                if c == "\\":
                    i += 2
                    continue
                if c == quote:
                    quote = None
                text.append(" ")
                i += 1
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            if c in "\"'`":
                quote = c
            text.append(c)
            i += 1
        out.append("".join(text))
    return out


def line_findings(path, pattern, message):
    """One "file:line: message" for each code line of `path` that `pattern` finds."""
    with open(path, encoding="utf-8") as handle:
        lines = code_lines(handle.read())
    for number, line in enumerate(lines, start=1):
        if pattern.search(line):
            yield f"{path}:{number}: {message}"


def report(folders, wanted, findings, usage):
    """Prints the findings of every file below `folders` whose name `wanted`
    accepts; 1 when there is any, else 0. With no folder, prints `usage` and
    returns 2."""
    if not folders:
        print(usage.strip(), file=sys.stderr)
        return 2
    found = []
    for folder in folders:
        for base, _dirs, files in os.walk(folder):
            for name in sorted(files):
                if wanted(name):
                    found.extend(findings(os.path.join(base, name)))
    for line in found:
        print(line)
    return 1 if found else 0


def findings(path):
    return line_findings(path, PLAIN_DIALOG, "a plain Dialog; build it on DialogFrame")


if __name__ == "__main__":
    sys.exit(report(sys.argv[1:], lambda name: name.endswith(".qml") and name != FRAME_FILE,
                    findings, __doc__))
