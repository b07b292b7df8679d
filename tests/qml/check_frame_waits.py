#!/usr/bin/env python3
"""Names every Qt Quick test that waits for a frame with TestCase's own wait.

`TestCase.waitForRendering` watches the window's frame signal from the test's
thread with a signal spy that the render thread writes into. In a real window
(the threaded render loop) a frame swapped while the wait ends writes into the
spy as it is freed and corrupts the heap, a rare abort long after the wait.
Tests wait with `Frames.next(item)` from `import YarnelitTest` instead.

    check_frame_waits.py FOLDER ...    every .qml and .js file below each folder

Prints one line per finding ("file:line: ...") and exits 1 when there is any;
0 when there is none.
"""

import os
import re
import sys

from check_dialog_frames import code_lines

QT_FRAME_WAIT = re.compile(r"\bwaitForRendering\s*\(")


def findings(path):
    with open(path, encoding="utf-8") as handle:
        lines = code_lines(handle.read())
    for number, line in enumerate(lines, start=1):
        if QT_FRAME_WAIT.search(line):
            yield f"{path}:{number}: waitForRendering; wait with Frames.next instead"


def main(folders):
    if not folders:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = []
    for folder in folders:
        for base, _dirs, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith((".qml", ".js")):
                    found.extend(findings(os.path.join(base, name)))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
