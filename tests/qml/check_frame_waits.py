#!/usr/bin/env python3
"""Names every Qt Quick test that waits for a frame with TestCase's own wait.

`TestCase.waitForRendering` counts the window's frames in a signal spy on the
test thread's stack, connected directly. In a real window (the threaded render
loop) frames are swapped on the render thread, which then writes into the spy
with no lock while the test's thread reads it, and can still be calling into
it after the wait has returned and freed it: a rare heap corruption that
aborts the test much later. Tests wait with `Frames.next(item)` from `import
YarnelitTest` instead.

    check_frame_waits.py FOLDER ...    every .qml and .js file below each folder

Prints one line per finding ("file:line: ...") and exits 1 when there is any;
0 when there is none.
"""

import re
import sys

from check_dialog_frames import line_findings, report

QT_FRAME_WAIT = re.compile(r"\bwaitForRendering\s*\(")


def findings(path):
    return line_findings(path, QT_FRAME_WAIT, "waitForRendering; wait with Frames.next instead")


if __name__ == "__main__":
    sys.exit(report(sys.argv[1:], lambda name: name.endswith((".qml", ".js")), findings, __doc__))
