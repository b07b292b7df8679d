#!/usr/bin/env python3
"""Names every text of the module that could draw data as markup.

Qt Quick reads a text in the format "AutoText" unless told otherwise: a record
name such as "<b>Kalın</b>" is then drawn in bold, and a crafted one can show
other markup or images. Every text that shows something other than a fixed
sentence of the client is drawn as plain text:

- a Text or Label (or a module component built on one) whose `text` is not a
  fixed string sets `textFormat: Text.PlainText`;
- the attached `ToolTip.text` takes fixed strings only, because the style's
  shared tool tip reads its text as AutoText; a text that carries data shows
  in a PlainToolTip;
- a ToolTip object, and a control whose label the style draws (Button,
  CheckBox, MenuItem, ItemDelegate, TabButton and the like), whose `text` is
  not a fixed string draws it with a content item of its own.

A fixed string is a string literal, a sum of literals, or a condition whose
branches are fixed strings.

    check_plain_texts.py FOLDER ...    every .qml file below each folder
    check_plain_texts.py --self-test   the check's own cases

Prints one line per finding ("file:line: ...") and exits 1 when there is any;
0 when there is none.
"""

import sys

import check_layout_repeaters as qml

TEXTS = {"Text", "Label"}
TOOL_TIPS = {"ToolTip"}
# Controls of the style that draw their `text` through a label of their own
# (an IconLabel or a Text in the format AutoText).
STYLED_LABELS = {"AbstractButton", "Button", "ToolButton", "RoundButton", "DelayButton",
                 "CheckBox", "RadioButton", "Switch", "MenuItem", "MenuBarItem",
                 "ItemDelegate", "CheckDelegate", "RadioDelegate", "SwitchDelegate",
                 "SwipeDelegate", "TabButton"}
PLAIN_FORMATS = {"Text.PlainText", "Label.PlainText"}


class Parser(qml.Parser):
    """The layout check's reader, keeping the tokens of every binding."""

    def parse_value(self, obj, name):
        start = self.i
        super().parse_value(obj, name)
        if not hasattr(obj, "bindings"):
            obj.bindings = {}
        obj.bindings[name] = [t for t in self.t[start:self.i]
                              if not (t.kind == "punct" and t.text == ";")]


def bindings(obj):
    return getattr(obj, "bindings", {})


def outside_brackets(tokens):
    """The (index, token) pairs of `tokens` that lie outside any bracket."""
    depth = 0
    for i, tok in enumerate(tokens):
        if tok.kind == "punct" and tok.text in "([{":
            depth += 1
        elif tok.kind == "punct" and tok.text in ")]}":
            depth -= 1
        elif depth == 0:
            yield i, tok


def split_top(tokens, text):
    """Index of the first `text` token outside brackets, or -1."""
    return next((i for i, tok in outside_brackets(tokens)
                 if tok.text == text and tok.kind in ("punct", "op")), -1)


def fixed(tokens):
    """Whether an expression always gives one of the client's own strings."""
    while len(tokens) >= 2 and tokens[0].text == "(" and tokens[-1].text == ")" \
            and split_top(tokens[1:-1], ")") < 0:
        tokens = tokens[1:-1]
    if not tokens:
        return False
    question = split_top(tokens, "?")
    if question >= 0:
        # The branches count; the condition only chooses between them.
        rest = tokens[question + 1:]
        nested = 0
        for i, tok in outside_brackets(rest):
            if tok.text == "?":
                nested += 1
            elif tok.text == ":":
                if nested == 0:
                    return fixed(rest[:i]) and fixed(rest[i + 1:])
                nested -= 1
        return False
    return all(t.kind in ("string", "number") or t.text in ("+", "(", ")") for t in tokens)


class Module:
    """The module's files by name, to follow a component to the Qt type it is built on."""

    def __init__(self, files):
        self.files = {f.name: f for f in files}

    def chain(self, type_name, module_file, depth=0):
        """The objects a declaration of `type_name` is built on, nearest first,
        and the Qt type at the end."""
        name = qml.local_name(type_name)
        if name is None or depth > 20:
            return [], None
        root = None
        owner = module_file
        if "." not in type_name and name in module_file.components:
            root = module_file.components[name]
        elif "." not in type_name or type_name.startswith("Yarnelit."):
            other = self.files.get(name)
            if other is not None and other is not module_file:
                root, owner = other.root, other
        if root is None:
            return [], name
        objects, base = self.chain(root.type_name, owner, depth + 1)
        return [root] + objects, base


def findings(module, module_file):
    found = []

    def note(line, message):
        found.append((module_file.path, line, message))

    for obj in module_file.objects:
        own = bindings(obj)
        tip = own.get("ToolTip.text")
        if tip is not None and not fixed(tip):
            note(tip[0].line, "ToolTip.text shows data in the style's shared tool tip, which reads "
                      "markup; show it in a PlainToolTip")
        if obj.type_name is None or "text" not in own or fixed(own["text"]):
            continue
        built_on, base = module.chain(obj.type_name, module_file)
        layers = [own] + [bindings(o) for o in built_on]
        if base in TEXTS:
            formats = ["".join(t.text for t in layer["textFormat"])
                       for layer in layers if "textFormat" in layer]
            if not formats or formats[0] not in PLAIN_FORMATS:
                note(obj.line, f"{obj.type_name} shows data without textFormat: Text.PlainText")
        elif base in TOOL_TIPS or base in STYLED_LABELS:
            if not any("contentItem" in layer for layer in layers):
                note(obj.line, f"{obj.type_name} shows data in the style's own label, which reads "
                          "markup; give it a plain-text content item")
    return found


def check(paths):
    return qml.check(paths, Parser, Module, findings)


# -- Self test ---------------------------------------------------------------

SELF_TEST_CASES = [
    # (name, {file name: source}, expected findings as (file, line))
    ("texts: fixed strings, plain data and data in AutoText", {"A.qml": """import QtQuick
import QtQuick.Controls
Column {
    property string name
    Text { text: "Kayıt" }
    Text { text: "Satır " + 3 }
    Text { text: busy ? "Yükleniyor" : ("Hazır") }
    Text { text: name; textFormat: Text.PlainText }
    Label {
        text: name
    }
    Text { text: busy ? "Yükleniyor" : name }
    Text { text: name; textFormat: Text.StyledText }
}
"""}, [("A.qml", 9), ("A.qml", 12), ("A.qml", 13)]),
    ("attached tool tips", {"A.qml": """import QtQuick
import QtQuick.Controls
Item {
    Text {
        text: record.name
        textFormat: Text.PlainText
        ToolTip.text: text
        ToolTip.visible: false
    }
    Button {
        ToolTip.text: "Takvim · Alt+↓ / F4"
    }
    Button {
        ToolTip.text: "Önceki ekran: " + title
    }
}
"""}, [("A.qml", 7), ("A.qml", 14)]),
    ("tool tip objects and styled labels", {"A.qml": """import QtQuick
import QtQuick.Controls
Item {
    ToolTip { text: record.name }
    ToolTip {
        id: tip
        text: record.name
        contentItem: Text { text: tip.text; textFormat: Text.PlainText }
    }
    MenuItem { text: modelData.title }
    MenuItem { text: "Çek / senet ekle" }
    TabButton {
        id: tab
        text: modelData
        contentItem: Text { text: tab.text; textFormat: Text.PlainText }
    }
}
"""}, [("A.qml", 4), ("A.qml", 10)]),
    ("module components follow what they are built on", {
        "Caption.qml": """import QtQuick
Text {
    textFormat: Text.PlainText
}
""",
        "Loose.qml": """import QtQuick
Text {
    font.pixelSize: 12
}
""",
        "Plain.qml": """import QtQuick.Controls
Button {
    id: control
    contentItem: Text { text: control.text; textFormat: Text.PlainText }
}
""",
        "User.qml": """import QtQuick
import QtQuick.Controls
import Yarnelit
Item {
    component Heading: Loose {}
    Caption { text: record.name }
    Loose { text: record.name }
    Heading { text: record.name }
    Plain { text: record.name }
    Yarnelit.Loose { text: record.name; textFormat: Text.PlainText }
}
"""}, [("User.qml", 7), ("User.qml", 8)]),
]


if __name__ == "__main__":
    sys.exit(qml.main(sys.argv, check, SELF_TEST_CASES, __doc__,
                      "texts that could draw data as markup"))
