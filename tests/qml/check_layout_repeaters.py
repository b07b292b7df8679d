#!/usr/bin/env python3
"""Names every Repeater or Instantiator that is a direct child of a Qt Quick layout.

Qt 6.4's layouts (RowLayout, ColumnLayout, GridLayout, StackLayout) can read a
freed item in a real window when a Repeater among their children replaces its
delegates while the layout arranges them; the process then dies inside the
layout engine. Offscreen tests never show it. Repeated items belong in a
positioner (Column, Row, Flow, Grid) that takes one cell of the layout.

    check_layout_repeaters.py [FOLDER ...]    every .qml file below each folder
    check_layout_repeaters.py --self-test     the reader's own cases

A layout is one of Qt's, an inline component or a module file whose root is
one, or a module file whose default property is an alias of a layout's
`data` or `children`. Prints one line per finding ("file:line: ...") and
exits 1 when there is any; 0 when there is none.
"""

import os
import re
import sys

QT_LAYOUTS = {"RowLayout", "ColumnLayout", "GridLayout", "StackLayout"}
GENERATORS = {"Repeater", "Instantiator"}

# -- Tokens ------------------------------------------------------------------

PUNCTUATION = "{}[]():;,.?"
# After one of these a "/" starts a regular expression, not a division.
REGEX_BEFORE = set("(,=:[!&|?{};+-*%<>~^") | {"return", "typeof", "case", "in", "of", ""}


class Token:
    __slots__ = ("kind", "text", "line", "end_line")

    def __init__(self, kind, text, line, end_line):
        self.kind = kind
        self.text = text
        self.line = line
        self.end_line = end_line

    def __repr__(self):
        return f"{self.kind}:{self.text!r}@{self.line}"


def tokenize(source):
    tokens = []
    i = 0
    line = 1
    n = len(source)
    last = ""

    def add(kind, text, start_line):
        nonlocal last
        tokens.append(Token(kind, text, start_line, line))
        last = text if kind in ("punct", "ident", "op") else "value"

    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r\f\v\ufeff":
            i += 1
        elif source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif c in "\"'":
            start = line
            j = i + 1
            while j < n and source[j] != c:
                if source[j] == "\\":
                    j += 1
                elif source[j] == "\n":
                    line += 1
                j += 1
            add("string", source[i:j + 1], start)
            i = j + 1
        elif c == "`":
            start = line
            end = skip_template(source, i)
            line += source.count("\n", i, end)
            add("string", source[i:end], start)
            i = end
        elif c == "/" and last in REGEX_BEFORE:
            start = line
            j = i + 1
            in_class = False
            while j < n and source[j] != "\n":
                if source[j] == "\\":
                    j += 2
                    continue
                if source[j] == "[":
                    in_class = True
                elif source[j] == "]":
                    in_class = False
                elif source[j] == "/" and not in_class:
                    break
                j += 1
            j += 1
            while j < n and (source[j].isalnum() or source[j] == "_"):
                j += 1
            add("regex", source[i:j], start)
            i = j
        elif c.isalpha() or c == "_" or c == "$":
            j = i + 1
            while j < n and (source[j].isalnum() or source[j] in "_$"):
                j += 1
            add("ident", source[i:j], line)
            i = j
        elif c.isdigit():
            j = i + 1
            while j < n and (source[j].isalnum() or source[j] in "._"):
                j += 1
            add("number", source[i:j], line)
            i = j
        elif c in PUNCTUATION:
            add("punct", c, line)
            i += 1
        else:
            add("op", c, line)
            i += 1
    return tokens


def skip_template(source, i):
    """Index just past the template literal that starts at `i`."""
    n = len(source)
    j = i + 1
    while j < n:
        c = source[j]
        if c == "\\":
            j += 2
            continue
        if c == "`":
            return j + 1
        if source.startswith("${", j):
            depth = 1
            j += 2
            while j < n and depth:
                d = source[j]
                if d in "\"'":
                    k = j + 1
                    while k < n and source[k] != d:
                        k += 2 if source[k] == "\\" else 1
                    j = k + 1
                    continue
                if d == "`":
                    j = skip_template(source, j)
                    continue
                if d == "{":
                    depth += 1
                elif d == "}":
                    depth -= 1
                j += 1
            continue
        j += 1
    return n


# -- Objects -----------------------------------------------------------------


class QmlObject:
    def __init__(self, type_name, line, parent, kind):
        self.type_name = type_name  # None for a grouped property block
        self.line = line
        self.parent = parent
        self.kind = kind  # "child", "binding", "component", "root", "group", "list"
        self.children = []  # direct child objects (default property)
        self.ident = None
        self.default_alias = None  # "someId.data" of a default property alias
        self.component_name = None


class ParseError(Exception):
    pass


class Parser:
    MEMBER_WORDS = {"property", "readonly", "required", "default", "signal", "function",
                    "component", "enum", "id"}

    def __init__(self, tokens):
        self.t = tokens
        self.i = 0
        self.objects = []
        self.components = {}  # inline component name -> its root object

    def peek(self, k=0):
        j = self.i + k
        return self.t[j] if j < len(self.t) else None

    def at(self, text, k=0):
        tok = self.peek(k)
        return tok is not None and tok.text == text and tok.kind in ("punct", "ident", "op")

    def next(self):
        tok = self.peek()
        if tok is None:
            raise ParseError("unexpected end of file")
        self.i += 1
        return tok

    def expect(self, text):
        tok = self.next()
        if tok.text != text:
            raise ParseError(f"line {tok.line}: expected {text!r}, found {tok.text!r}")
        return tok

    def parse_file(self):
        # Imports and pragmas, one a line.
        while self.peek() is not None and self.peek().text in ("import", "pragma"):
            first = self.next()
            while self.peek() is not None and self.peek().line == first.end_line:
                self.next()
        name, line = self.qualified_name()
        if not self.at("{"):
            raise ParseError(f"line {line}: the file's object does not open")
        return self.parse_object(name, line, None, "root")

    def qualified_name(self):
        tok = self.next()
        if tok.kind != "ident":
            raise ParseError(f"line {tok.line}: expected a name, found {tok.text!r}")
        parts = [tok.text]
        while self.at(".") and self.peek(1) is not None and self.peek(1).kind == "ident":
            self.next()
            parts.append(self.next().text)
        return ".".join(parts), tok.line

    def parse_object(self, type_name, line, parent, kind):
        obj = QmlObject(type_name, line, parent, kind)
        self.objects.append(obj)
        self.expect("{")
        while not self.at("}"):
            if self.peek() is None:
                raise ParseError(f"line {line}: {type_name} is never closed")
            if self.at(";") or self.at(","):
                self.next()
                continue
            self.parse_member(obj)
        self.next()
        return obj

    def parse_member(self, obj):
        tok = self.peek()
        if tok.kind != "ident":
            raise ParseError(f"line {tok.line}: unexpected {tok.text!r} in {obj.type_name}")
        word = tok.text
        if word == "component" and self.peek(1) is not None and self.peek(1).kind == "ident" \
                and self.at(":", 2):
            self.next()
            name = self.next().text
            self.expect(":")
            type_name, line = self.qualified_name()
            inner = self.parse_object(type_name, line, obj, "component")
            inner.component_name = name
            self.components[name] = inner
            return
        if word in ("property", "readonly", "required", "default") and not self.at(":", 1):
            self.parse_property(obj)
            return
        if word == "signal" and not self.at(":", 1):
            self.next()
            self.next()
            if self.at("("):
                self.skip_balanced()
            return
        if word == "function" and not self.at(":", 1):
            self.next()
            self.next()
            self.skip_balanced()  # parameters
            if self.at(":"):  # a type annotation
                self.next()
                self.qualified_name()
            self.skip_balanced()  # body
            return
        if word == "enum" and not self.at(":", 1):
            self.next()
            self.next()
            self.skip_balanced()
            return
        name, line = self.qualified_name()
        if self.at(":"):
            self.next()
            if name == "id":
                obj.ident = self.next().text
                return
            self.parse_value(obj, name)
            return
        if self.at("{"):
            last = name.split(".")[-1]
            if last[:1].isupper():
                obj.children.append(self.parse_object(name, line, obj, "child"))
            else:
                self.parse_object(None, line, obj, "group")
            return
        if self.at("on"):
            # A value source or interceptor: "Behavior on width { … }".
            self.next()
            self.qualified_name()
            self.parse_object(name, line, obj, "binding")
            return
        raise ParseError(f"line {line}: cannot read the member {name!r}")

    def parse_property(self, obj):
        start = self.peek()
        is_default = False
        while self.peek().text in ("readonly", "required", "default"):
            is_default = is_default or self.peek().text == "default"
            self.next()
        if self.at("property"):
            self.next()
        # The type, "list<Item>" among them, then the name.
        type_name, _ = self.qualified_name()
        if self.at("<"):
            while not self.at(">"):
                self.next()
            self.next()
        name_tok = self.next()
        if self.at(":"):
            self.next()
            value_start = self.i
            self.parse_value(obj, name_tok.text)
            if is_default and type_name == "alias":
                obj.default_alias = "".join(t.text for t in self.t[value_start:self.i]).rstrip(";")
        elif self.at(";") and self.peek().line == start.line:
            self.next()

    def parse_value(self, obj, name):
        tok = self.peek()
        if tok.kind == "ident" and self.is_object_start():
            type_name, line = self.qualified_name()
            if self.at("on"):
                self.next()
                self.qualified_name()
            self.parse_object(type_name, line, obj, "binding")
            return
        if self.at("[") and self.peek(1) is not None and self.peek(1).kind == "ident":
            save = self.i
            self.next()
            if self.is_object_start():
                # A list of objects. Under "data" or "children" they are
                # children of the object.
                kind = "child" if name in ("data", "children") else "binding"
                while True:
                    type_name, line = self.qualified_name()
                    child = self.parse_object(type_name, line, obj, kind)
                    if kind == "child":
                        obj.children.append(child)
                    if self.at(","):
                        self.next()
                        continue
                    self.expect("]")
                    return
            self.i = save
        self.skip_expression()

    def is_object_start(self):
        j = self.i
        tok = self.t[j] if j < len(self.t) else None
        if tok is None or tok.kind != "ident" or not tok.text[:1].isupper():
            return False
        last = tok.text
        j += 1
        while j + 1 < len(self.t) and self.t[j].text == "." and self.t[j + 1].kind == "ident":
            last = self.t[j + 1].text
            j += 2
        if j < len(self.t) and self.t[j].text == "on":
            return True
        return j < len(self.t) and self.t[j].text == "{" and self.t[j].kind == "punct" \
            and last[:1].isupper()

    def skip_balanced(self):
        opener = self.next()
        pairs = {"(": ")", "[": "]", "{": "}"}
        if opener.text not in pairs:
            raise ParseError(f"line {opener.line}: expected a bracket, found {opener.text!r}")
        depth = 1
        while depth:
            tok = self.next()
            if tok.kind != "punct":
                continue
            if tok.text in pairs:
                depth += 1
            elif tok.text in ")]}":
                depth -= 1

    def starts_member(self, k=0):
        """Whether the token at offset `k` can begin a member of an object body."""
        tok = self.peek(k)
        if tok is None:
            return True
        if tok.kind == "punct" and tok.text == "}":
            return True
        if tok.kind != "ident":
            return False
        if tok.text in ("property", "readonly", "required", "default", "signal", "function",
                        "component", "enum"):
            nxt = self.peek(k + 1)
            return nxt is not None and nxt.kind == "ident"
        j = k + 1
        while self.at(".", j) and self.peek(j + 1) is not None and self.peek(j + 1).kind == "ident":
            j += 2
        nxt = self.peek(j)
        if nxt is None:
            return False
        if nxt.text == ":" and nxt.kind == "punct":
            return True
        if nxt.text == "on":
            return tok.text[:1].isupper()
        return nxt.text == "{" and tok.text[:1].isupper()

    def skip_expression(self):
        """Skips a binding's script up to the end of its statement."""
        pairs = {"(": ")", "[": "]", "{": "}"}
        depth = 0
        previous = None
        while True:
            tok = self.peek()
            if tok is None:
                return
            if depth == 0:
                if tok.kind == "punct" and tok.text in ";}":
                    if tok.text == ";":
                        self.next()
                    return
                if previous is not None and tok.line > previous.end_line \
                        and not continues(previous) and self.starts_member():
                    return
            self.next()
            if tok.kind == "punct":
                if tok.text in pairs:
                    depth += 1
                elif tok.text in ")]}":
                    depth -= 1
            previous = tok


def continues(tok):
    """Whether a line ending in `tok` must go on on the next line."""
    return tok.kind == "op" or (tok.kind == "punct" and tok.text in ".,?:([{")


# -- Layout kinds ------------------------------------------------------------


class ModuleFile:
    def __init__(self, path, root, components, objects):
        self.path = path
        self.root = root
        self.components = components  # inline component name -> its root object
        self.objects = objects  # every object of the file, bindings included
        self.name = os.path.splitext(os.path.basename(path))[0]


def local_name(type_name):
    return type_name.split(".")[-1] if type_name else None


class Module:
    def __init__(self, files):
        self.files = {f.name: f for f in files}
        self._cache = {}

    def lays_out(self, type_name, module_file, depth=0):
        """Whether the children given to an object of this type, declared in
        `module_file`, go into a layout."""
        name = local_name(type_name)
        if name is None or depth > 20:
            return False
        if name in QT_LAYOUTS:
            return True
        if "." not in type_name and name in module_file.components:
            return self.root_lays_out(module_file.components[name], module_file, depth + 1)
        if "." in type_name and not type_name.startswith("Yarnelit."):
            return False
        other = self.files.get(name)
        if other is None:
            return False
        if other.path not in self._cache:
            self._cache[other.path] = False  # a cycle counts as no layout
            self._cache[other.path] = self.root_lays_out(other.root, other, depth + 1)
        return self._cache[other.path]

    def root_lays_out(self, root, module_file, depth):
        if root.default_alias:
            match = re.fullmatch(r"([A-Za-z_]\w*)\.(data|children)", root.default_alias)
            if not match:
                return False
            target = next((o for o in module_file.objects if o.ident == match.group(1)), None)
            return target is not None and self.lays_out(target.type_name, module_file, depth + 1)
        return self.lays_out(root.type_name, module_file, depth + 1)


def parse(path, source, reader=Parser):
    parser = reader(tokenize(source))
    root = parser.parse_file()
    return ModuleFile(path, root, parser.components, parser.objects)


def findings(module, module_file):
    found = []
    for obj in module_file.objects:
        if obj.type_name is None or not module.lays_out(obj.type_name, module_file):
            continue
        for child in obj.children:
            if local_name(child.type_name) in GENERATORS:
                found.append((module_file.path, child.line,
                              f"{local_name(child.type_name)} is a direct child of "
                              f"{obj.type_name} (line {obj.line}); put its items in a Column, "
                              f"Row, Flow or Grid inside one cell of the layout"))
    return found


def check(paths, reader=Parser, module=Module, findings=findings):
    """The files that cannot be read, and the findings of `findings` in the
    others, read by `reader` and gathered in a `module`."""
    parsed = []
    problems = []
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            source = handle.read()
        try:
            parsed.append(parse(path, source, reader))
        except ParseError as error:
            problems.append(f"{path}: cannot read: {error}")
    gathered = module(parsed)
    found = []
    for module_file in parsed:
        found.extend(findings(gathered, module_file))
    return problems, sorted(found)


def qml_files(folders):
    paths = []
    for folder in folders:
        for directory, _, names in os.walk(folder):
            paths.extend(os.path.join(directory, name) for name in names if name.endswith(".qml"))
    return sorted(paths)


# -- Self test ---------------------------------------------------------------

SELF_TEST_CASES = [
    # (name, {file name: source}, expected findings as (file, line))
    ("repeater in a row layout", {"A.qml": """import QtQuick
import QtQuick.Layouts
RowLayout {
    Repeater { model: 3; Text { text: index } }
}
"""}, [("A.qml", 4)]),
    ("repeater in a positioner inside a layout", {"A.qml": """import QtQuick
import QtQuick.Layouts
ColumnLayout {
    Column {
        Layout.fillWidth: true
        Repeater { model: 3; Text { text: index } }
    }
}
"""}, []),
    ("delegate and nested layouts", {"A.qml": """import QtQuick
import QtQuick.Layouts
Item {
    ListView {
        delegate: GridLayout {
            columns: width < 640 ? 1
                                 : 2
            Repeater {
                model: 2
            }
        }
    }
    QtObject.onDestroyed: { const x = { a: "}" }; if (x) { return } }
}
"""}, [("A.qml", 8)]),
    ("script with braces, strings and a regular expression", {"A.qml": """import QtQuick
import QtQuick.Layouts
ColumnLayout {
    function f(text) {
        const pattern = /[{"]/g
        return `${text.replace(pattern, "}")} {`
    }
    property var rows: [{ a: 1 }, { b: "{" }]
    Text { text: f("x") }
    Instantiator { model: 1 }
}
"""}, [("A.qml", 10)]),
    ("inline component and module file whose root is a layout", {
        "Holder.qml": """import QtQuick
import QtQuick.Layouts
ColumnLayout {
    property int n: 0
}
""",
        "User.qml": """import QtQuick
Item {
    component Line: RowLayout {
        spacing: 4
    }
    Line {
        Repeater { model: 1 }
    }
    Holder {
        Repeater { model: 1 }
    }
}
"""}, [("User.qml", 7), ("User.qml", 10)]),
    ("default property alias into a layout", {
        "Card.qml": """import QtQuick
import QtQuick.Layouts
Rectangle {
    default property alias content: column.data
    ColumnLayout {
        id: column
    }
}
""",
        "Panel.qml": """import QtQuick
Item {
    default property alias content: plain.data
    Item { id: plain }
}
""",
        "User.qml": """import QtQuick
Item {
    Card {
        Repeater { model: 1 }
    }
    Panel {
        Repeater { model: 1 }
    }
}
"""}, [("User.qml", 4)]),
    ("objects in data lists and bindings", {"A.qml": """import QtQuick
import QtQuick.Layouts
RowLayout {
    data: [
        Repeater { model: 1 },
        Item {}
    ]
    property Component maker: Repeater { model: 1 }
    Behavior on opacity { NumberAnimation {} }
    anchors { fill: parent; margins: 4 }
}
"""}, [("A.qml", 5)]),
]


def self_test(cases=SELF_TEST_CASES, check=check):
    """Runs `check` on each case's files; (name, files, expected findings)."""
    import tempfile
    failures = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as folder:
            for file_name, source in files.items():
                with open(os.path.join(folder, file_name), "w", encoding="utf-8") as handle:
                    handle.write(source)
            problems, found = check(qml_files([folder]))
            got = [(os.path.basename(path), line) for path, line, _ in found]
            if problems or got != sorted(expected):
                failures += 1
                print(f"FAIL {name}: expected {sorted(expected)}, found {got} {problems}")
            else:
                print(f"PASS {name}")
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


def main(argv, check=check, cases=SELF_TEST_CASES, usage=__doc__,
         counted="Repeaters directly in a layout"):
    """A check's command line: its self test, or the files below the folders
    given, with one line per finding and a count of `counted`."""
    if argv[1:] == ["--self-test"]:
        return self_test(cases, check)
    folders = argv[1:]
    if not folders:
        print(usage.strip(), file=sys.stderr)
        return 2
    paths = qml_files(folders)
    if not paths:
        print(f"no .qml file below {' '.join(folders)}", file=sys.stderr)
        return 2
    problems, found = check(paths)
    for problem in problems:
        print(problem)
    for path, line, message in found:
        print(f"{path}:{line}: {message}")
    print(f"{len(paths)} files read, {len(found)} {counted}"
          + (f", {len(problems)} files unreadable" if problems else ""))
    return 1 if found or problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
