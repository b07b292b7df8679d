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

import re
import sys

from check_dialog_frames import line_findings, report

QT_FRAME_WAIT = re.compile(r"\bwaitForRendering\s*\(")


def findings(path):
    return line_findings(path, QT_FRAME_WAIT, "waitForRendering; wait with Frames.next instead")


def main(folders):
    if not folders:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return report(folders, lambda name: name.endswith((".qml", ".js")), findings)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
