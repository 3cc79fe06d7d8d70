#!/usr/bin/env python3
"""Every (string list, item) pair the program's sources ask for has a text.

The sources are read, not run: a text the program shows only in a rare case
(an alert, a failed export) is found as surely as one it shows at start-up.

What counts as asking:
  - a call of one of the lookups of the string tables (SetResString and its
    kin: PRIMITIVES below) with the list and the item as its arguments;
  - a call of a function that hands its own parameters on to such a call (a
    wrapper: SetHelpTextFromResource, ShowErrorAlert, a lambda ...), found
    from the function's definition, to any depth; and a function that stores
    its parameters in the fields a lookup reads back (`item.titleList =
    list`), found from the assignments;
  - the arguments are worked out from what the source says: numbers, named
    constants (of the file, of the headers it includes, or of the tree when
    the name is unique), local constants, arrays of numbers, ?: (both
    branches), + - * /, casts, the values a called function returns, the
    members of a struct constant, and the columns of a table (an array of a
    struct, the row at hand read as `row.column`; a list and an item read
    from one table pair up row by row).
A call whose list or item cannot be worked out fails the check unless it is
one of the few sites in DYNAMIC below, each with the pairs it reaches and
the reason; an entry there that no longer matches a call fails too, so the
list cannot go stale.

The texts are read from resources/strings/ by the rules of its README (which
table a list lives in, the escapes, the later line winning, an empty Product
text falling through to Application).

Run: string_pairs.py [source root]; exit status 0 when every pair has a text.
"""
import bisect
import os
import re
import sys

# The folders of the program (tests, benches and fuzz targets are not the
# program).
PRODUCT_FOLDERS = [
    "host", "foundation", "colour", "framework", "platform", "geometry", "elements", "element_kinds", "images",
    "document", "docfile", "output", "widgets", "canvas", "docwindow", "inspector", "tools", "app",
]

# The lookups themselves: name -> (position of the list, position of the
# item, fewest arguments, most arguments). CException and SetMessageRef carry
# a pair to the error alert (ShowErrorAlert reads it back).
PRIMITIVES = {
    "SetResString": (0, 1, 2, 2),
    "AppendResString": (0, 1, 2, 2),
    "CutAtResString": (0, 1, 4, 4),
    "HasResSuffix": (0, 1, 3, 3),
    "RemoveResSuffix": (0, 1, 2, 2),
    "AppendResSuffixWithinLength": (0, 1, 5, 5),
    "LoadResString": (1, 2, 3, 3),
    "GetResString": (0, 1, 2, 2),
    "LookUpResString": (0, 1, 3, 3),
    "CException": (2, 3, 2, 4),
    "SetMessageRef": (0, 1, 2, 2),
}

# The readers of a whole list: name -> (position of the list, fewest
# arguments, most arguments). They ask for its first item at least.
WHOLE_LISTS = {
    "GetResStringList": (0, 4, 4),
}

# Items that may be empty on purpose, with the reason (the code asks for
# them and does without when they are empty).
OPTIONAL_ITEMS = {
    (2002, 10): "a credit line of the about box; empty ones are left out",
    (2006, 16): "the second native file type; empty when there is none",
    (4001, 11): "the help menu's update-check item; empty while the item stays in the application menu",
    (4001, 12): "the update service's address, a setting of the installation; empty when it has none",
}

# Calls whose pairs cannot be read from the call: (file, the call as written,
# the pairs it reaches, the reason).
DYNAMIC = [
    ("foundation/ResStrings.cpp", "LookUpResString(listId, k, item)", [],
     "the cache loading the items up to the one asked for; the askers are checked"),
    ("foundation/ResStrings.cpp", "LoadResString(item, listId, k)", [],
     "a whole list read item by item (GetResStringList, checked as such)"),
    ("framework/ApplicationRun.cpp",
     "ShowErrorAlert(exception->GetCode(), exception->GetStringListID(), exception->GetStringIndex())", [],
     "the pair an error carries; CException and SetMessageRef are checked where errors are made"),
    ("document/DocCommands.cpp", "ChangePageSetup(setup, nameItem)",
     [(2022, item) for item in (87, 88, 89, 90, 91, 92, 104)],
     "the step named by the page set-up command's table or by the field the page-size pane read back "
     "(XDocSizeDPane::ReadBackSetup: 89, 90, 91, 92, 104)"),
    ("document/PageSetupChange.cpp", "ChangePageSetup(typed, item)", [(2022, item) for item in (89, 90, 91, 92, 104)],
     "the field the page-size pane read back (XDocSizeDPane::ReadBackSetup)"),
    ("docwindow/CellsPane.cpp", "LookUpResString(kFeatureNames, feature, &name)",
     [(2400, item) for item in (33, 35, 37, 40)],
     "the modulation features GetHoverHelp pushes into the help's list"),
    ("inspector/TabGeneralLayouts.cpp", "ArrangeLineRows(rows)",
     [(2403, item) for item in (27, 29, 33, 35, 37, 49, 51)],
     "the label texts of the rows ArrangeLineForm's rowOf makes (ShowRow reads labelText)"),
    ("inspector/TabGeneral.h", "ShowRow(r)", [(2403, item) for item in (2, 23, 27, 29, 42, 44)],
     "the label texts of the rows tables ShowRows is given by the circle, square and path layouts "
     "(ShowRow reads labelText)"),
]

KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype", "static_assert",
            "new", "delete", "throw", "case", "do", "else", "operator", "defined", "alignas", "noexcept"}
TYPE_WORDS = {"int32_t", "int16_t", "int64_t", "int8_t", "uint32_t", "uint16_t", "uint64_t", "uint8_t", "int", "long",
              "short", "unsigned", "bool", "double", "float", "char", "char16_t", "size_t", "intptr_t", "void",
              "CommandNumber", "ErrorCode"}


# ---------------------------------------------------------------------------
# Reading a source: comments removed, string and character literals emptied,
# lines kept where they were.

def strip_source(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = text[i + 2:k]
            end = text.find(")" + delim + '"', k)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def match_close(text, i):
    """The index just past the bracket closing the one at text[i], or -1."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    stack = []
    j = i
    while j < len(text):
        c = text[j]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")}]":
            if not stack or stack.pop() != c:
                return -1
            if not stack:
                return j + 1
        j += 1
    return -1


def split_top(text, sep=","):
    """Splits at separators outside brackets."""
    parts, depth, start = [], 0, 0
    for j, c in enumerate(text):
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == sep and depth == 0:
            parts.append(text[start:j])
            start = j + 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


def expression_end(text, i):
    """The end of the expression starting at i: a top-level ';' or ','."""
    depth = 0
    j = i
    while j < len(text):
        c = text[j]
        if c in "({[":
            depth += 1
        elif c in ")}]":
            if depth == 0:
                return j
            depth -= 1
        elif c in ";," and depth == 0:
            return j
        j += 1
    return j


def squeeze(text):
    return re.sub(r"\s+", "", text)


class Source:
    def __init__(self, root, rel):
        self.rel = rel
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            self.raw = f.read()
        self.text = strip_source(self.raw)
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.text)]
        self.includes = re.findall(r'#\s*include\s+"([^"]+)"', self.raw)

    def line_of(self, pos):
        return bisect.bisect_right(self.line_starts, pos)


# ---------------------------------------------------------------------------
# What a source declares: functions (and lambdas) with their bodies, structs
# with their fields, tables (arrays of structs, and struct constants), named
# values (constants, enumerators, local variables, arrays of numbers).

HEAD = re.compile(r"\b((?:[A-Za-z_]\w*\s*::\s*)*~?[A-Za-z_]\w*)\s*\(")
QUALIFIERS = re.compile(r"\s*(?:(?:const|override|final|noexcept|mutable)\b\s*|->\s*[\w:<>*&\s]+?(?=\{))*")
LAMBDA = re.compile(r"\b(?:const\s+)?auto\s+([A-Za-z_]\w*)\s*=\s*\[[^\]]*\]\s*\(")


class Function:
    def __init__(self, source, name, qualified, params_text, body_start, body_end, head_start, local=False):
        self.source = source
        self.name = name  # without its class
        self.qualified = qualified
        self.params, self.param_types, self.required = parse_params(params_text)
        self.body_start = body_start
        self.body_end = body_end
        self.head_start = head_start
        self.lambda_local = local
        self.in_local_class = False  # a member function of a class of a .cpp
        self.return_type = None


def parse_params(text):
    names, types, required = [], {}, 0
    if text.strip() in ("", "void"):
        return names, types, 0
    for part in split_top(text):
        decl, _, default = part.partition("=")
        decl = decl.strip()
        m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\)?\s*(?:\[[^\]]*\])?$", decl)
        name = m.group(1) if m and not (m.group(1) in TYPE_WORDS and decl.strip() == m.group(1)) else ""
        names.append(name)
        if not default:
            required = len(names)
        t = re.match(r"(?:const\s+)?(?:struct\s+)?([\w:]+)", decl)
        if t and name:
            types[name] = t.group(1).split("::")[-1]
    return names, types, required


def looks_like_declaration(args):
    """Arguments that declare parameters (`int32_t listId`) rather than pass values."""
    for a in args:
        a = a.split("=")[0].strip()
        if not a:
            continue
        if a.startswith("const ") or a in TYPE_WORDS:
            return True
        if re.fullmatch(r"[\w:<>]+\s+[*&]*\s*[A-Za-z_]\w*(?:\s*\[\s*\w*\s*\])?", a):
            return True
        if re.fullmatch(r"(?:[A-Z]\w*|" + "|".join(TYPE_WORDS) + r")(?:::\w+)*\s*[*&]+\s*(?:[A-Za-z_]\w*)?", a):
            return True
    return False


def find_functions(src):
    text = src.text
    functions = []
    i = 0
    while True:
        m = HEAD.search(text, i)
        if m is None:
            break
        qualified = re.sub(r"\s+", "", m.group(1))
        short = qualified.split("::")[-1]
        open_paren = m.end() - 1
        close = match_close(text, open_paren)
        if close < 0:
            break
        if short in KEYWORDS:
            i = m.end()
            continue
        j = QUALIFIERS.match(text, close).end()
        if j < len(text) and text[j] == ":" and not text.startswith("::", j):
            # A constructor's member initialisers, up to the body.
            k = j + 1
            while 0 <= k < len(text) and text[k] not in "{;":
                if text[k] == "(":
                    k = match_close(text, k)
                    continue
                k += 1
            j = k if 0 <= k < len(text) and text[k] == "{" else -1
        before = text[max(0, m.start() - 2):m.start()].strip()
        if 0 <= j < len(text) and text[j] == "{" and not before.endswith((".", "->", "=", ",", "(", "return")):
            end = match_close(text, j)
            if end < 0:
                break
            f = Function(src, short, qualified, text[open_paren + 1:close - 1], j, end, m.start())
            r = re.search(r"([A-Za-z_]\w*)\s*[*&]?\s*$", text[max(0, m.start() - 80):m.start()])
            f.return_type = r.group(1) if r else None
            functions.append(f)
            i = end
        else:
            i = m.end()
    for m in LAMBDA.finditer(text):
        open_paren = m.end() - 1
        close = match_close(text, open_paren)
        if close < 0:
            continue
        j = QUALIFIERS.match(text, close).end()
        if j < len(text) and text[j] == "{":
            end = match_close(text, j)
            if end > 0:
                functions.append(Function(src, m.group(1), m.group(1), text[open_paren + 1:close - 1], j, end,
                                          m.start(), local=True))
    return functions


def struct_fields(body):
    fields = []
    depth = 0
    statement = []
    for c in body:
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        if c in ";}" and depth == 0:
            s = "".join(statement).strip()
            statement = []
            s = re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", s)
            if not s or "(" in s or re.match(r"(static|using|typedef|enum|friend|template|struct|class)\b", s):
                continue
            first = True
            for piece in split_top(s):
                piece = piece.split("=")[0].split("{")[0].strip()
                if first:
                    first = False
                    m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?$", piece)
                else:
                    m = re.fullmatch(r"[*&\s]*([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?", piece)
                if m:
                    fields.append(m.group(1))
        elif depth == 0 and c == "{":
            statement.append(c)
        else:
            statement.append(c)
    return fields


class Table:
    """An array of a struct (or one constant of it): rows of field -> expression."""

    def __init__(self, source, name, struct, rows, pos):
        self.source = source
        self.name = name
        self.struct = struct
        self.rows = rows
        self.pos = pos


def braced_items(text):
    text = text.strip()
    return [x for x in split_top(text[1:-1]) if x]


def rows_of(fields, text):
    """The rows of a braced list of braced rows, or of one braced row."""
    items = braced_items(text)
    if items and all(x.startswith("{") for x in items):
        groups = items
        # std::array's extra braces: {{ {..}, {..} }}
        if len(groups) == 1:
            inner = braced_items(groups[0])
            if inner and all(x.startswith("{") for x in inner):
                groups = inner
        groups = [braced_items(g) for g in groups]
    else:
        groups = [items]
    rows = []
    for g in groups:
        row = {}
        for k, value in enumerate(g):
            d = re.match(r"\.(\w+)\s*=\s*(.*)$", value, re.S)
            if d:
                row[d.group(1)] = d.group(2)
            elif k < len(fields):
                row[fields[k]] = value
        rows.append(row)
    return rows


VALUE_DECL = re.compile(
    r"(?:(?<=[;{}(\n])|^)\s*(?:(?:static|inline|constexpr|const|volatile)\s+)*"
    r"(?:(?:std::)?(?:u?int(?:8|16|32|64)?_t|int|short|long|unsigned|auto|CommandNumber|ErrorCode|size_t)\b)"
    r"\s*(?:const\s+)?([A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)?(=|\{)", re.M)
NUMBER_VECTOR = re.compile(r"std::(?:vector|array)\s*<\s*(?:u?int(?:8|16|32|64)?_t|int)\s*(?:,[^>]*)?>\s*([A-Za-z_]\w*)\s*(;|=|\{)")
STRUCT_LOCAL = re.compile(r"(?:(?<=[;{}(\n])|^)\s*(?:const\s+)?(?:[A-Z]\w*(?:::\w+)*)\s*&?\s+([a-z]\w*)\s*=(?!=)", re.M)
CONST_DECL = re.compile(r"\b(?:constexpr|const)\s+(?:struct\s+)?([\w:]+)\s+([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*(=\s*)?\{")
PLAIN_ARRAY = re.compile(r"(?:^|[;{}\n])\s*(?:static\s+)?([A-Z]\w*)\s+([A-Za-z_]\w*)\s*\[[^\]]*\]\s*=\s*\{")
STD_ARRAY = re.compile(r"std::array\s*<\s*([\w:]+)\s*,[^>]*>\s*([A-Za-z_]\w*)\s*=?\s*\{")
ENUM = re.compile(r"\benum\s+(?:class\s+|struct\s+)?(?:\w+\s*)?(?::\s*[\w:]+\s*)?\{")
STRUCT = re.compile(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{")
RETURN = re.compile(r"\breturn\b")
STORE = r"(?:([A-Za-z_]\w*)\s*(?:\.|->)\s*|(?<![\w.>]))%s\s*=(?!=)"


class Value:
    """A declared value: where it is, its expression, the function it is in."""

    def __init__(self, rel, pos, expression, is_array):
        self.rel, self.pos, self.expression, self.is_array = rel, pos, expression, is_array
        self.function = None
        self.is_member = False  # a data member of a class: whatever is stored in it
        self.is_const = False


class Index:
    def __init__(self, root):
        self.root = root
        self.sources = {}
        for folder in PRODUCT_FOLDERS:
            for dirpath, _, files in os.walk(os.path.join(root, folder)):
                for f in sorted(files):
                    if f.endswith((".cpp", ".h")):
                        rel = os.path.relpath(os.path.join(dirpath, f), root)
                        self.sources[rel] = Source(root, rel)
        self.functions = {}  # rel -> [Function], widest first
        self.functions_by_name = {}  # name -> [Function]
        self.structs = {}  # name -> fields (the first definition)
        self.values = {}  # name -> [Value]
        self.tables = {}  # name -> [Table]
        self.header_declarations = set()
        for rel, src in self.sources.items():
            found = find_functions(src)
            found.sort(key=lambda f: (f.body_start, -f.body_end))
            self.functions[rel] = found
            for f in found:
                self.functions_by_name.setdefault(f.name, []).append(f)
            for m in STRUCT.finditer(src.text):
                end = match_close(src.text, m.end() - 1)
                if end > 0:
                    self.structs.setdefault(m.group(1), struct_fields(src.text[m.end():end - 1]))
            if rel.endswith(".h"):
                for m in HEAD.finditer(src.text):
                    close = match_close(src.text, m.end() - 1)
                    if close > 0:
                        args = split_top(src.text[m.end():close - 1])
                        if args == [""] or looks_like_declaration(args):
                            self.header_declarations.add((rel, m.group(1).split("::")[-1].strip()))
        for rel, src in self.sources.items():
            self.read_values(src)
        class_bodies = {}
        for rel, src in self.sources.items():
            spans = []
            for m in STRUCT.finditer(src.text):
                end = match_close(src.text, m.end() - 1)
                if end > 0:
                    spans.append((m.end(), end))
            class_bodies[rel] = spans
            if rel.endswith(".cpp"):
                for f in self.functions[rel]:
                    f.in_local_class = any(a <= f.head_start < b for a, b in spans)
        for values in self.values.values():
            for v in values:
                v.function = self.function_at(v.rel, v.pos)
                text = self.sources[v.rel].text
                start = max(text.rfind(";", 0, v.pos), text.rfind("{", 0, v.pos), text.rfind("}", 0, v.pos),
                            text.rfind("(", 0, v.pos))
                v.is_const = bool(re.search(r"\b(const|constexpr)\b", text[start + 1:v.pos]))
                if v.function is None and any(a <= v.pos < b for a, b in class_bodies[v.rel]):
                    text = self.sources[v.rel].text
                    start = max(text.rfind(";", 0, v.pos), text.rfind("{", 0, v.pos), text.rfind("}", 0, v.pos))
                    v.is_member = not re.search(r"\b(static|constexpr)\b", text[start + 1:v.pos])

    def function_at(self, rel, pos):
        """The innermost function (or lambda) whose body holds pos."""
        best = None
        for f in self.functions[rel]:
            if f.body_start > pos:
                break
            if pos < f.body_end:
                best = f
        return best

    def includes_of(self, rel):
        seen, todo = set(), [rel]
        while todo:
            src = self.sources.get(todo.pop())
            if src is None:
                continue
            for inc in src.includes:
                if inc not in seen and inc in self.sources:
                    seen.add(inc)
                    todo.append(inc)
        return seen

    def is_file_local(self, f):
        """A lambda, or a function of a .cpp that no header it includes declares."""
        if f.lambda_local or f.in_local_class:
            return True
        if not f.source.rel.endswith(".cpp") or "::" in f.qualified:
            return False
        return not any((h, f.name) in self.header_declarations for h in self.includes_of(f.source.rel))

    def read_values(self, src):
        text = src.text
        for m in VALUE_DECL.finditer(text):
            self.add_declarators(src, m.start(1), text)
        for m in STRUCT_LOCAL.finditer(text):
            self.add_declarators(src, m.start(1), text)
        for m in NUMBER_VECTOR.finditer(text):
            if m.group(2) == ";":
                self.values.setdefault(m.group(1), []).append(Value(src.rel, m.start(1), "", True))
            else:
                start = m.end() - 1 if m.group(2) == "{" else m.end()
                while text[start].isspace():
                    start += 1
                end = match_close(text, start) if text[start] == "{" else -1
                if end > 0:
                    self.values.setdefault(m.group(1), []).append(
                        Value(src.rel, m.start(1), text[start:end], True))
        for m in ENUM.finditer(text):
            end = match_close(text, m.end() - 1)
            previous = None
            for item in split_top(text[m.end():end - 1]):
                d = re.match(r"([A-Za-z_]\w*)\s*(?:=\s*(.*))?$", item, re.S)
                if not d:
                    continue
                expression = d.group(2) if d.group(2) else ("(%s) + 1" % previous if previous else "0")
                self.values.setdefault(d.group(1), []).append(Value(src.rel, m.start(), expression, False))
                previous = d.group(1)
        for pattern in (CONST_DECL, PLAIN_ARRAY, STD_ARRAY):
            for m in pattern.finditer(text):
                struct = m.group(1).split("::")[-1]
                fields = self.structs.get(struct)
                if fields is None:
                    continue
                brace = m.end() - 1
                end = match_close(text, brace)
                if end < 0:
                    continue
                rows = rows_of(fields, text[brace:end])
                self.tables.setdefault(m.group(2), []).append(Table(src, m.group(2), struct, rows, m.start()))

    def add_declarators(self, src, pos, text):
        """name [= expr][, name = expr]... from the first name on."""
        j = pos
        while True:
            d = re.compile(r"\s*\**\s*([A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)?(=|\{)").match(text, j)
            if not d:
                return
            is_array = d.group(2) is not None
            if d.group(3) == "{":
                end = match_close(text, d.end() - 1)
                if end < 0:
                    return
                expression = text[d.end() - 1:end] if is_array else text[d.end():end - 1]
                j = end
            else:
                start = d.end()
                while start < len(text) and text[start].isspace():
                    start += 1
                if start < len(text) and text[start] == "{":
                    end = match_close(text, start)
                    j = end if end > 0 else len(text)
                else:
                    j = expression_end(text, start)
                expression = text[start:j]
            self.values.setdefault(d.group(1), []).append(Value(src.rel, d.start(1), expression.strip(), is_array))
            if j >= len(text) or text[j] != ",":
                return
            j += 1


# ---------------------------------------------------------------------------
# Working out an expression: a set of values, each (kind, value, row tag):
#   ("n", number, tag)      a number; tag is the table row it was read from,
#                           so that a list and an item of one row pair up
#   ("p", (k, offset, field), tag)
#                           the k-th parameter of the function around the
#                           expression (plus offset, or its member field),
#                           filled in by the function's callers
#   ("s", (field, struct), tag)
#                           whatever is stored in that field (of that
#                           struct, when the source names it) by an object
#                           whose origin the source does not show

TOKEN = re.compile(r"\s*(?:(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][-+]?\d+)?|\d+)[uUlLfF]*|([A-Za-z_]\w*(?:\s*::\s*~?"
                   r"[A-Za-z_]\w*)*|->|==|!=|<=|>=|&&|\|\||<<|>>|[-+*/%?:()\[\].,<>!&|~^{}]))")


class Unknown(Exception):
    pass


def tokens_of(expression):
    out, i = [], 0
    while i < len(expression):
        if expression[i].isspace():
            i += 1
            continue
        m = TOKEN.match(expression, i)
        if not m:
            raise Unknown(expression)
        out.append(re.sub(r"\s+", "", m.group(1) or m.group(2)))
        i = m.end()
    return out


def matching(toks, i):
    """The index of the bracket token closing toks[i]."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    depth = 0
    for j in range(i, len(toks)):
        if toks[j] in pairs:
            depth += 1
        elif toks[j] in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return j
    raise Unknown("bracket")


def top_level_args(toks):
    args, depth, start = [], 0, 0
    for j, t in enumerate(toks):
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
        elif t == "," and depth == 0:
            args.append(" ".join(toks[start:j]))
            start = j + 1
    if toks:
        args.append(" ".join(toks[start:]))
    return args


class Context:
    """Where an expression stands: its source, position and function, and the
    parameters bound by a call being followed into a function."""

    def __init__(self, rel, pos, function, bindings=None):
        self.rel, self.pos, self.function = rel, pos, function
        self.bindings = bindings or {}


class Evaluator:
    def __init__(self, index):
        self.index = index
        self.depth = 0

    def evaluate(self, expression, ctx):
        self.depth += 1
        try:
            if self.depth > 30:
                raise Unknown(expression)
            toks = tokens_of(expression)
            if not toks:
                raise Unknown("empty")
            values, rest = self.ternary(toks, 0, ctx)
            if rest != len(toks):
                raise Unknown(expression)
            return values
        finally:
            self.depth -= 1

    # The condition of ?: is not worked out: both branches count.
    def ternary(self, toks, i, ctx):
        depth, j, question = 0, i, -1
        while j < len(toks):
            t = toks[j]
            if t in ("(", "[", "{"):
                depth += 1
            elif t in (")", "]", "}"):
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and t in (",", ":"):
                break
            elif depth == 0 and t == "?":
                question = j
                break
            j += 1
        if question < 0:
            return self.additive(toks, i, ctx)
        first, k = self.ternary(toks, question + 1, ctx)
        if k >= len(toks) or toks[k] != ":":
            raise Unknown("?:")
        second, k = self.ternary(toks, k + 1, ctx)
        return first | second, k

    def additive(self, toks, i, ctx):
        left, i = self.multiplicative(toks, i, ctx)
        while i < len(toks) and toks[i] in ("+", "-"):
            op = toks[i]
            right, i = self.multiplicative(toks, i + 1, ctx)
            left = combine(left, right, op)
        return left, i

    def multiplicative(self, toks, i, ctx):
        left, i = self.unary(toks, i, ctx)
        while i < len(toks) and toks[i] in ("*", "/"):
            op = toks[i]
            right, i = self.unary(toks, i + 1, ctx)
            left = combine(left, right, op)
        return left, i

    def unary(self, toks, i, ctx):
        if i >= len(toks):
            raise Unknown("end")
        t = toks[i]
        if t == "-":
            v, i = self.unary(toks, i + 1, ctx)
            return combine({("n", 0, None)}, v, "-"), i
        if t == "+":
            return self.unary(toks, i + 1, ctx)
        if t == "(":
            end = matching(toks, i)
            v, k = self.ternary(toks, i + 1, ctx)
            if k != end:
                raise Unknown("paren")
            return self.postfix(v, None, toks, end + 1, ctx)
        if t == "static_cast" and i + 1 < len(toks) and toks[i + 1] == "<":
            k = toks.index(">", i)
            if toks[k + 1] != "(":
                raise Unknown("cast")
            end = matching(toks, k + 1)
            v, j = self.ternary(toks, k + 2, ctx)
            if j != end:
                raise Unknown("cast")
            return v, end + 1
        if t in TYPE_WORDS and i + 1 < len(toks) and toks[i + 1] == "(":
            end = matching(toks, i + 1)
            v, j = self.ternary(toks, i + 2, ctx)
            if j != end:
                raise Unknown("cast")
            return v, end + 1
        if re.fullmatch(r"0[xX][0-9a-fA-F]+|\d+", t):
            return {("n", int(t, 0), None)}, i + 1
        if re.match(r"[A-Za-z_]", t):
            return self.postfix(None, t, toks, i + 1, ctx)
        raise Unknown(t)

    def postfix(self, values, name, toks, i, ctx):
        """A name or value followed by (..), [..], .member, ->member."""
        table = None
        if name is not None and i < len(toks) and toks[i] == "(":
            end = matching(toks, i)
            args = top_level_args(toks[i + 1:end])
            field = None
            i = end + 1
            if i + 1 < len(toks) and toks[i] in (".", "->"):
                field = toks[i + 1]
                i += 2
            values = self.call_value(name, args, field, ctx)
            name = None
        while i < len(toks) and toks[i] in ("[", ".", "->"):
            if toks[i] == "[":
                if name is None:
                    raise Unknown("index")
                table = name
                i = matching(toks, i) + 1
                if not (i < len(toks) and toks[i] in (".", "->")):
                    # An element of an array of numbers: any of them.
                    values = self.array_value(name, ctx)
                    name = table = None
                continue
            member = toks[i + 1]
            i += 2
            if table is not None:
                values = self.table_column(table, member, ctx)
                table = None
            elif name is not None:
                values = self.member_of(name, member, ctx)
            else:
                raise Unknown("member")
            name = None
        if name is not None:
            values = self.name_value(name, ctx)
        if i < len(toks) and toks[i] in ("(", "{"):
            raise Unknown("call")
        if values is None:
            raise Unknown("nothing")
        return values, i

    # -- names

    def local_declaration(self, name, ctx):
        """The nearest declaration of name before ctx.pos in the functions around it."""
        best = None
        for v in self.index.values.get(name, []):
            f = v.function
            if v.rel == ctx.rel and f is not None and f.body_start <= ctx.pos < f.body_end and v.pos < ctx.pos:
                if best is None or v.pos > best.pos:
                    best = v
        return best

    def visible_declarations(self, name, rel):
        """Declarations of name outside functions: this file, its headers, or the tree when all agree."""
        outside = [v for v in self.index.values.get(name, []) if v.function is None]
        found = [v for v in outside if v.rel == rel]
        if found:
            return found
        headers = self.index.includes_of(rel)
        found = [v for v in outside if v.rel in headers]
        if found:
            return found
        if re.match(r"k[A-Z0-9]", name) and outside and len({v.expression for v in outside}) == 1:
            return outside[:1]
        return []

    def value_of(self, v):
        ctx = Context(v.rel, v.pos, v.function)
        if v.function is not None and not v.is_const:
            # A variable: its first value and every value assigned to it.
            name = re.match(r"\w+", self.index.sources[v.rel].text[v.pos:]).group(0)
            text = self.index.sources[v.rel].text
            counted = self.loop_counter(v, name, ctx)
            if counted is not None:
                return counted
            values = self.value_of_declaration(v, ctx) if v.expression else set()
            if v.is_array and re.search(r"(?<![\w.>])%s\s*(?:\.|->)\s*(?:push_back|emplace_back|insert|resize|assign)\b" % name,
                                        text[v.function.body_start:v.function.body_end]):
                raise Unknown(name)
            body = text[v.function.body_start:v.function.body_end]
            if re.search(r"(\+\+|--)\s*%s\b|(?<![\w.>])%s\s*(\+\+|--|[-+*/|&]=)" % (name, name), body):
                raise Unknown(name)
            for m in re.finditer(r"(?<![\w.>&*])%s\s*=(?!=)" % re.escape(name), body):
                pos = v.function.body_start + m.end()
                while text[pos].isspace():
                    pos += 1
                assigned = Context(v.rel, pos, v.function, ctx.bindings)
                if v.is_array and text[pos] == "{":
                    for item in braced_items(text[pos:match_close(text, pos)]):
                        values |= self.evaluate(item, assigned)
                    continue
                end = expression_end(text, pos)
                values |= self.evaluate(text[pos:end], assigned)
            return values
        return self.value_of_declaration(v, ctx)

    def loop_counter(self, v, name, ctx):
        """The values of a for loop's counter: `for (T i = a; i < b; ++i)`
        (or <=, or i++), the body leaving i alone; None for anything else."""
        text = self.index.sources[v.rel].text
        head = text.rfind("for", 0, v.pos)
        paren = text.find("(", head)
        if head < 0 or not re.fullmatch(r"for\s*\(\s*[\w:]+\s*", text[head:v.pos]):
            return None
        close = match_close(text, paren)
        parts = split_top(text[paren + 1:close - 1], ";")
        if len(parts) != 3:
            return None
        limit = re.fullmatch(r"%s\s*(<=?)\s*(.+)" % re.escape(name), parts[1], re.S)
        if not limit or not re.fullmatch(r"(\+\+\s*%s|%s\s*\+\+)" % (name, name), parts[2]):
            return None
        body_start = close
        while text[body_start].isspace():
            body_start += 1
        body_end = match_close(text, body_start) if text[body_start] == "{" else text.find(";", body_start) + 1
        if re.search(r"(\+\+|--)\s*%s\b|(?<![\w.>])%s\s*(\+\+|--|[-+*/|&]?=(?!=))" % (name, name),
                     text[body_start:body_end]):
            raise Unknown(name)
        first = self.value_of_declaration(v, ctx)
        last = self.evaluate(limit.group(2), ctx)
        out = set()
        for fk, fv, ft in first:
            for lk, lv, lt in last:
                if fk != "n" or lk != "n":
                    raise Unknown(name)
                if ft is not None and lt is not None and ft != lt:
                    continue
                end = lv + 1 if limit.group(1) == "<=" else lv
                if end - fv > 1000:
                    raise Unknown(name)
                for k in range(fv, end):
                    out.add(("n", k, ft if ft is not None else lt))
        return out

    def value_of_declaration(self, v, ctx):
        if v.is_array or v.expression.startswith("{"):
            items = braced_items(v.expression) if v.expression.startswith("{") else None
            if items is None:
                raise Unknown(v.expression)
            values = set()
            for item in items:
                values |= self.evaluate(item, ctx)
            return values
        return self.evaluate(v.expression, ctx)

    def name_value(self, name, ctx):
        short = name.split("::")[-1]
        if name in ("true", "false", "nullptr", "this"):
            raise Unknown(name)
        if short in ctx.bindings:
            expression, caller = ctx.bindings[short]
            return self.evaluate(expression, caller)
        local = self.local_declaration(short, ctx)
        loop = self.loop_binding(short, ctx)
        if loop is not None and (local is None or loop[0] > local.pos):
            return loop[1]()
        if local is not None:
            return self.value_of(local)
        f = ctx.function
        while f is not None:
            if short in f.params:
                if f is not ctx.function:
                    raise Unknown(name)  # a parameter of the function around a lambda
                return {("p", (f.params.index(short), 0, None), None)}
            f = self.index.function_at(ctx.rel, f.head_start)
        declared = self.visible_declarations(short, ctx.rel)
        if not declared:
            raise Unknown(name)
        if any(v.is_member for v in declared):
            return {("s", (short, None), None)}
        values = set()
        for v in declared:
            values |= self.value_of(v)
        return values

    def loop_binding(self, name, ctx):
        """A range-for that binds name, nearest before ctx.pos in the function:
        (its position, a thunk giving its values), or None. Over a braced
        list of numbers, or of pairs taken apart (`auto [a, b]`), or over an
        array of numbers."""
        f = ctx.function
        if f is None:
            return None
        text = self.index.sources[ctx.rel].text
        best = None
        pattern = re.compile(r"\bfor\s*\(\s*(?:const\s+)?[\w:]+\s*&?\s*(?:\b%s\b|\[([^\]]*)\])\s*:\s*" %
                             re.escape(name))
        for m in pattern.finditer(text, f.body_start, ctx.pos):
            names = [x.strip() for x in m.group(1).split(",")] if m.group(1) else None
            if names is not None and name not in names:
                continue
            best = (m, names)
        if best is None:
            return None
        m, names = best
        start = m.end()
        where = Context(ctx.rel, m.start(), f, ctx.bindings)

        def values():
            if text[start] == "{":
                end = match_close(text, start)
                out = set()
                for k, item in enumerate(braced_items(text[start:end])):
                    if names is not None:
                        brace = item.find("{")
                        parts = braced_items(item[brace:]) if brace >= 0 else []
                        if len(parts) != len(names):
                            raise Unknown(item)
                        item = parts[names.index(name)]
                    for kind, v, tag in self.evaluate(item, where):
                        out.add((kind, v, tag if tag is not None else (ctx.rel, m.start(), k)))
                return out
            source = re.match(r"\*?\s*([A-Za-z_]\w*)\s*\)", text[start:])
            if names is None and source:
                return self.array_value(source.group(1), where)
            raise Unknown(name)
        return m.start(), values

    def array_value(self, name, ctx):
        short = name.split("::")[-1]
        local = self.local_declaration(short, ctx)
        declared = [local] if local is not None else self.visible_declarations(short, ctx.rel)
        declared = [v for v in declared if v.is_array]
        if not declared:
            raise Unknown(name + "[]")
        values = set()
        for v in declared:
            values |= self.value_of(v)
        return values

    def call_value(self, name, args, field, ctx):
        """What a called function returns: every return statement, its
        parameters bound to the arguments of the call."""
        short = name.split("::")[-1]
        candidates = [f for f in self.index.functions_by_name.get(short, []) if len(f.params) == len(args)]
        same = [f for f in candidates if f.source.rel == ctx.rel]
        candidates = same or [f for f in candidates if not self.index.is_file_local(f)]
        if not candidates:
            raise Unknown(name + "()")
        values = set()
        for f in candidates:
            bindings = {p: (a, ctx) for p, a in zip(f.params, args) if p}
            text = f.source.text
            returns = 0
            for m in RETURN.finditer(text, f.body_start, f.body_end):
                if self.index.function_at(f.source.rel, m.start()) is not f:
                    continue
                end = expression_end(text, m.end())
                expression = text[m.end():end].strip()
                returns += 1
                inner = Context(f.source.rel, m.start(), f, bindings)
                tag = (f.source.rel, f.name, m.start())
                if field is not None and expression.startswith("{"):
                    fields = self.index.structs.get(f.return_type or "", [])
                    items = braced_items(expression)
                    if not items:
                        continue  # {}: none
                    if field not in fields or fields.index(field) >= len(items):
                        raise Unknown(name + "()." + field)
                    for kind, v, t in self.evaluate(items[fields.index(field)], inner):
                        values.add((kind, v, t if t is not None else tag))
                elif field is not None:
                    for kind, v, t in self.member_value(expression, field, inner):
                        values.add((kind, v, t))
                else:
                    values |= self.evaluate(expression, inner)
            if returns == 0:
                raise Unknown(name + "()")
        return values

    def member_value(self, expression, field, ctx):
        if re.fullmatch(r"[A-Za-z_][\w:]*", expression):
            return self.member_of(expression, field, ctx)
        toks = tokens_of(expression)
        if len(toks) > 2 and re.match(r"[A-Za-z_]", toks[0]) and toks[1] == "(" and matching(toks, 1) == len(toks) - 1:
            return self.call_value(toks[0], top_level_args(toks[2:-1]), field, ctx)
        return self.evaluate("(%s).%s" % (expression, field), ctx)

    def tables_named(self, name, rel):
        tables = self.index.tables.get(name, [])
        same = [t for t in tables if t.source.rel == rel]
        if same:
            return same
        headers = self.index.includes_of(rel)
        return [t for t in tables if t.source.rel in headers] or tables

    def table_column(self, name, member, ctx):
        tables = self.tables_named(name, ctx.rel)
        if not tables:
            raise Unknown(name)
        values = set()
        for t in tables:
            if member not in self.index.structs.get(t.struct, []):
                raise Unknown(name + "." + member)
            for k, row in enumerate(t.rows):
                if member not in row:
                    continue  # left to its default: none
                for kind, v, tag in self.evaluate(row[member], Context(t.source.rel, t.pos, None)):
                    values.add((kind, v, tag if tag is not None else (t.source.rel, t.name, k)))
        return values

    def member_of(self, name, member, ctx):
        short = name.split("::")[-1]
        if short in ctx.bindings:
            expression, caller = ctx.bindings[short]
            return self.member_value(expression, member, caller)
        local = self.local_declaration(short, ctx)
        if self.index.tables.get(short) and local is None:
            return self.table_column(short, member, ctx)
        f = ctx.function
        text = self.index.sources[ctx.rel].text
        scope = text[f.head_start if f is not None else 0:ctx.pos]
        # A range-for over a table (or over a parameter), or a row of one.
        for pattern in (r"for\s*\([^:;]*\b%s\s*:\s*\*?\s*([A-Za-z_]\w*)\s*\)" % re.escape(short),
                        r"\b%s\s*=\s*&?\s*([A-Za-z_]\w*)\s*\[" % re.escape(short)):
            found = list(re.finditer(pattern, scope))
            if found:
                source = found[-1].group(1)
                if f is not None and source in f.params and self.local_declaration(source, ctx) is None:
                    return {("p", (f.params.index(source), 0, (member, None)), None)}
                if self.index.tables.get(source):
                    return self.table_column(source, member, ctx)
                return {("s", (member, None), None)}
        if local is not None and local.expression:
            return self.member_value(local.expression, member, Context(local.rel, local.pos, local.function))
        if f is not None and short in f.params:
            return {("p", (f.params.index(short), 0, (member, f.param_types.get(short))), None)}
        return {("s", (member, self.type_of(short, ctx)), None)}

    def type_of(self, name, ctx):
        """The struct type a local or parameter is declared with, when the source shows it."""
        f = ctx.function
        if f is None:
            return None
        if name in f.param_types:
            return f.param_types[name]
        text = self.index.sources[ctx.rel].text
        found = list(re.finditer(r"\b([A-Z]\w*)\s*[&*]*\s*(?:const\s*)?\b%s\b\s*[=;({\[:]" % re.escape(name),
                                 text[f.body_start:ctx.pos]))
        return found[-1].group(1) if found else None


def combine(left, right, op):
    out = set()
    for lk, lv, lt in left:
        for rk, rv, rt in right:
            if lt is not None and rt is not None and lt != rt:
                continue
            tag = lt if lt is not None else rt
            if lk == "n" and rk == "n":
                v = {"+": lv + rv, "-": lv - rv, "*": lv * rv, "/": lv // rv if rv else 0}[op]
                out.add(("n", v, tag))
            elif lk == "p" and rk == "n" and op in "+-" and lv[2] is None:
                out.add(("p", (lv[0], lv[1] + (rv if op == "+" else -rv), None), tag))
            elif lk == "n" and rk == "p" and op == "+" and rv[2] is None:
                out.add(("p", (rv[0], rv[1] + lv, None), tag))
            else:
                raise Unknown(op)
    return out


# ---------------------------------------------------------------------------
# The calls.

class Site:
    def __init__(self, rel, line, text):
        self.rel, self.line, self.text = rel, line, text

    def where(self):
        return "%s:%d" % (self.rel, self.line)


class Template:
    """What a function asks for in terms of its arguments."""

    def __init__(self, scope, lists, items, fewest, most):
        self.scope, self.lists, self.items, self.fewest, self.most = scope, lists, items, fewest, most

    def key(self):
        return (self.scope, self.lists, self.items, self.fewest, self.most)


class Scanner:
    def __init__(self, index, dynamic=None):
        self.index = index
        self.dynamic = DYNAMIC if dynamic is None else dynamic
        self.evaluator = Evaluator(index)
        self.templates = {}
        for name, (l, i, fewest, most) in PRIMITIVES.items():
            self.add_template(name, Template(None, frozenset({("p", (l, 0, None), None)}),
                                             frozenset({("p", (i, 0, None), None)}), fewest, most))
        for name, (l, fewest, most) in WHOLE_LISTS.items():
            self.add_template(name, Template(None, frozenset({("p", (l, 0, None), None)}),
                                             frozenset({("n", 1, None)}), fewest, most))
        self.pairs = {}
        self.unresolved = {}
        self.dynamic_hits = set()
        self.store_cache = {}
        self.changed = False

    def add_template(self, name, template):
        bucket = self.templates.setdefault(name, {})
        if template.key() not in bucket:
            bucket[template.key()] = template
            self.changed = True

    def run(self):
        self.changed = True
        while self.changed:
            self.changed = False
            names = sorted(self.templates, key=len, reverse=True)
            pattern = re.compile(r"(?<![\w~])(%s)\s*\(" % "|".join(map(re.escape, names)))
            for rel, src in self.index.sources.items():
                for m in pattern.finditer(src.text):
                    self.call(src, m)

    def call(self, src, m):
        text = src.text
        name = m.group(1)
        close = match_close(text, m.end() - 1)
        if close < 0:
            return
        args = split_top(text[m.end():close - 1])
        if args == [""]:
            args = []
        if looks_like_declaration(args):
            return
        function = self.index.function_at(src.rel, m.start())
        if function is None:
            return
        if function.head_start == m.start() or (function.name == name and function.body_start > m.start()):
            return
        site = Site(src.rel, src.line_of(m.start()), squeeze(text[m.start(1):close]))
        ctx = Context(src.rel, m.start(), function)
        for template in list(self.templates[name].values()):
            if template.scope is not None and template.scope != src.rel:
                continue
            if not template.fewest <= len(args) <= template.most:
                continue
            try:
                lists = self.instantiate(template.lists, args, ctx)
                items = self.instantiate(template.items, args, ctx)
                self.take(lists, items, site, function)
            except Unknown:
                entry = dynamic_entry(self.dynamic, src.rel, site.text)
                if entry is not None:
                    self.dynamic_hits.add(entry)
                else:
                    self.unresolved[(site.rel, site.line, site.text)] = site

    def instantiate(self, values, args, ctx):
        out = set()
        for kind, v, tag in values:
            if kind != "p":
                out.add((kind, v, tag))
                continue
            k, offset, field = v
            if k >= len(args):
                out.add(("n", 0, None))  # left to its default: none
                continue
            expression = args[k]
            if field is not None:
                try:
                    out |= self.evaluator.member_value(expression, field[0], ctx)
                except Unknown:
                    out.add(("s", field, None))
                continue
            if offset:
                expression = "(%s) + %d" % (expression, offset)
            out |= self.evaluator.evaluate(expression, ctx)
        return out

    def take(self, lists, items, site, function):
        """Pairs for the numbers; a template for the function around the call
        for its parameters; the functions that store the fields for fields."""
        if any(kind == "s" for kind, _, _ in lists | items):
            self.from_stores(lists, items, site)
            lists = {x for x in lists if x[0] != "s"}
            items = {x for x in items if x[0] != "s"}
        if any(x[0] == "p" for x in lists | items):
            scope = function.source.rel if self.index.is_file_local(function) else None
            self.add_template(function.name, Template(scope, frozenset(lists), frozenset(items),
                                                      function.required, len(function.params)))
        for lk, lv, lt in lists:
            for ik, iv, it in items:
                if lk != "n" or ik != "n" or (lt is not None and it is not None and lt != it):
                    continue
                if lv == 0 or iv == 0:
                    continue  # none
                sites = self.pairs.setdefault((lv, iv), [])
                if not any(s.where() == site.where() for s in sites):
                    sites.append(site)

    def store_sites(self, field):
        """Every assignment to a field or data member of that name in a
        function, and every constructor initialiser of it: (source, function,
        the object assigned to or None, position, expression)."""
        cached = self.store_cache.get(field)
        if cached is not None:
            return cached
        cached = []
        assignment = re.compile(STORE % re.escape(field))
        initialiser = re.compile(r"(?<![\w.>])%s\s*[({]" % re.escape(field))
        for rel, src in self.index.sources.items():
            text = src.text
            if field not in text:
                continue
            for m in assignment.finditer(text):
                f = self.index.function_at(rel, m.end())
                if f is not None:
                    end = expression_end(text, m.end())
                    cached.append((rel, f, m.group(1), m.end(), text[m.end():end].strip()))
            for m in initialiser.finditer(text):
                pos = m.end() - 1
                for f in self.index.functions[rel]:
                    if f.head_start + len(f.qualified) < m.start() and pos < f.body_start:
                        if text.rfind(")", f.head_start, m.start()) > 0:
                            close = match_close(text, pos)
                            if close > 0:
                                cached.append((rel, f, None, pos, text[pos + 1:close - 1].strip()))
                        break
        self.store_cache[field] = cached
        return cached

    def from_stores(self, lists, items, site):
        """Each function that assigns the fields read here becomes a template
        of what it assigns."""
        list_fields = {v for k, v, _ in lists if k == "s"}
        item_fields = {v for k, v, _ in items if k == "s"}
        wanted = list_fields | item_fields
        by_function = {}
        for field, struct in wanted:
            for rel, f, obj, pos, expression in self.store_sites(field):
                if struct is not None:
                    declared = obj and self.evaluator.type_of(obj, Context(rel, pos, f))
                    if declared != struct:
                        continue  # not shown to be this struct
                by_function.setdefault(id(f), (f, {}))[1].setdefault((field, struct), []).append(expression)
        found = False
        for f, assigned in by_function.values():
            if not all(field in assigned for field in wanted):
                continue
            found = True
            rel = f.source.rel
            ctx = Context(rel, f.body_end - 1, f)
            lists_here = self.stored(lists, assigned, ctx)
            items_here = self.stored(items, assigned, ctx)
            self.take(lists_here, items_here, Site(rel, self.index.sources[rel].line_of(f.body_start), f.name), f)
        if not found:
            raise Unknown("stores")

    def stored(self, values, assigned, ctx):
        out = set()
        for kind, v, tag in values:
            if kind != "s":
                out.add((kind, v, tag))
                continue
            for expression in assigned[v]:
                out |= self.evaluator.evaluate(expression, ctx)
        return out


def dynamic_entry(dynamic, rel, text):
    for k, entry in enumerate(dynamic):
        if entry[0] == rel and squeeze(entry[1]) == text:
            return k
    return None


# ---------------------------------------------------------------------------
# The string tables.

ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "s": " ", "\\": "\\"}


def read_table(path):
    entries = {}
    if not os.path.exists(path):
        return entries
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    for raw in data.split(b"\n"):
        try:
            line = raw.rstrip(b"\r").decode("utf-8")
        except UnicodeDecodeError:
            continue
        if not line.strip() or line.strip().startswith("#") or "=" not in line:
            continue
        key, value = line.split("=", 1)
        key = key.strip(" \t")
        if not key:
            continue
        value = value.lstrip(" \t")
        out, ok, i = [], True, 0
        while i < len(value):
            if value[i] == "\\":
                if i + 1 < len(value) and value[i + 1] in ESCAPES:
                    out.append(ESCAPES[value[i + 1]])
                    i += 2
                    continue
                ok = False
                break
            out.append(value[i])
            i += 1
        if ok:
            entries[key] = "".join(out)
    return entries


class Texts:
    def __init__(self, root):
        folder = os.path.join(root, "resources", "strings")
        self.tables = {name: read_table(os.path.join(folder, name + ".strings"))
                       for name in ("VUduriri", "Product", "Application")}

    def text(self, list_id, item):
        key = "{%d-%d}" % (list_id, item)
        if list_id < 1000 or 3000 <= list_id <= 3999 or 5000 <= list_id <= 5999:
            return self.tables["VUduriri"].get(key, "")
        return self.tables["Product"].get(key, "") or self.tables["Application"].get(key, "")


def check(root, dynamic=None):
    """The failures of the tree at root: pairs without a text, calls whose
    pairs cannot be told, entries of the dynamic list that match no call."""
    dynamic = DYNAMIC if dynamic is None else dynamic
    scanner = Scanner(Index(root), dynamic)
    scanner.run()
    pairs = dict(scanner.pairs)
    for entry in dynamic:
        for pair in entry[2]:
            pairs.setdefault(pair, []).append(Site(entry[0], 0, entry[1]))
    texts = Texts(root)
    failures = []
    for (list_id, item), sites in sorted(pairs.items()):
        if (list_id, item) in OPTIONAL_ITEMS:
            continue
        if not texts.text(list_id, item):
            failures.append("no text for {%d-%d}, asked for at %s" %
                            (list_id, item, ", ".join(s.where() for s in sites[:3])))
    for site in sorted(scanner.unresolved.values(), key=lambda s: (s.rel, s.line)):
        failures.append("cannot tell which texts %s asks for at %s" % (site.text, site.where()))
    for k, entry in enumerate(dynamic):
        if k not in scanner.dynamic_hits:
            failures.append("no call %s in %s any more" % (entry[1], entry[0]))
    return pairs, failures


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    pairs, failures = check(root)
    for f in failures:
        print(f)
    print("%d pairs asked for, %d failures" % (len(pairs), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
