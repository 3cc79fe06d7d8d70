#!/usr/bin/env python3
"""The reading of string_pairs.py: each way a source can ask for a text is
found, with the pairs worked out by hand, and a call it cannot read, a text
that is missing and a stale entry of the dynamic list each fail the check.
Each case is a small source written into a tree of its own."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import string_pairs  # noqa: E402

# (what the case shows, the source, the pairs it asks for)
CASES = [
    ("a number", """
void F(xCFStringHandler* s) { s->SetResString(2200, 5); }
""", {(2200, 5)}),
    ("a named constant and both branches of ?:", """
constexpr int32_t kList = 2022;
void F(bool b) { xCFStringHandler s; s.SetResString(kList, b ? 3 : 4); }
""", {(2022, 3), (2022, 4)}),
    ("a wrapper, and the wrapper's callers", """
void Help(CView* pane, int32_t item) { xCFStringHandler s; s.SetResString(2200, item + 1); }
void G(CView* v) { Help(v, 7); Help(v, 8); }
""", {(2200, 8), (2200, 9)}),
    ("a table: the list and the item of one row pair up", """
struct Row { int32_t command; int32_t list, item; };
const Row kRows[] = {{1, 2200, 1}, {2, 2202, 2}};
void F() { for (const Row& r : kRows) { xCFStringHandler s; s.SetResString(r.list, r.item); } }
""", {(2200, 1), (2202, 2)}),
    ("fields stored by a setter and read elsewhere", """
struct State { int32_t titleList = 0, titleItem = 0; };
void Title(State* s, int32_t list, int32_t item) { s->titleList = list; s->titleItem = item; }
class Menu { State itsState; void Draw(); void Update(); };
void Menu::Draw() { xCFStringHandler t; t.SetResString(itsState.titleList, itsState.titleItem); }
void Menu::Update() { Title(&itsState, 2005, 9); }
""", {(2005, 9)}),
    ("a loop's counter", """
void F() { for (int32_t k = 7; k <= 9; ++k) { xCFStringHandler s; s.AppendResString(2002, k); } }
""", {(2002, 7), (2002, 8), (2002, 9)}),
    ("what a called function returns", """
int32_t ItemOf(int32_t kind) { if (kind == 1) return 74; return 76; }
void F(int32_t kind) { xCFStringHandler s; s.SetResString(2022, ItemOf(kind)); }
""", {(2022, 74), (2022, 76)}),
    ("a lambda that hands its parameter on, and a variable assigned again", """
void F(bool b) {
  int32_t item = 3;
  if (b) item = 5;
  auto text = [&](int32_t which) { xCFStringHandler s; s.SetResString(2410, which); };
  text(item);
}
""", {(2410, 3), (2410, 5)}),
    ("a data member's default is not taken for its value", """
class Pane { int32_t itsItem = 4; void SetItem(int32_t item); void Draw(); };
void Pane::SetItem(int32_t item) { itsItem = item; }
void Pane::Draw() { xCFStringHandler s; s.SetResString(2200, itsItem); }
void Make(Pane* p) { p->SetItem(12); }
""", {(2200, 12)}),
]


def write_tree(root, source, texts):
    os.makedirs(os.path.join(root, "document"))
    with open(os.path.join(root, "document", "Case.cpp"), "w", encoding="utf-8") as f:
        f.write(source)
    os.makedirs(os.path.join(root, "resources", "strings"))
    for table, lines in texts.items():
        with open(os.path.join(root, "resources", "strings", table + ".strings"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


def check(source, texts=None, dynamic=()):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, source, texts or {})
        return string_pairs.check(root, list(dynamic))


class ReadingTheSources(unittest.TestCase):
    def test_every_way_of_asking_gives_its_pairs(self):
        for what, source, expected in CASES:
            with self.subTest(what):
                pairs, failures = check(source)
                self.assertEqual(set(pairs), expected)
                self.assertFalse([f for f in failures if f.startswith("cannot tell")], failures)

    def test_a_call_it_cannot_read_fails_unless_listed_with_its_pairs(self):
        source = "void F(XDoc* d) { xCFStringHandler s; s.SetResString(2200, d->Count()); }\n"
        _, failures = check(source)
        self.assertEqual(failures, ["cannot tell which texts SetResString(2200,d->Count()) asks for at "
                                    "document/Case.cpp:1"])
        entry = ("document/Case.cpp", "SetResString(2200, d->Count())", [(2200, 1)], "the counts of a document")
        pairs, failures = check(source, dynamic=[entry])
        self.assertEqual(set(pairs), {(2200, 1)})
        self.assertEqual(failures, ["no text for {2200-1}, asked for at document/Case.cpp:0"])

    def test_a_listed_call_that_is_gone_fails(self):
        entry = ("document/Case.cpp", "SetResString(2200, d->Count())", [], "gone")
        _, failures = check("void F() {}\n", dynamic=[entry])
        self.assertEqual(failures, ["no call SetResString(2200, d->Count()) in document/Case.cpp any more"])

    def test_texts_are_found_in_the_table_of_their_list(self):
        source = "void F() { xCFStringHandler s; s.SetResString(3001, 1); s.SetResString(2200, 3); " \
                 "s.SetResString(2200, 4); s.SetResString(2200, 5); }\n"
        texts = {
            # A framework list is read from its own table only.
            "VUduriri": ["{3001-1} = untitled"],
            # An empty Product text falls through to Application; an escape
            # alone is a text.
            "Product": ["{2200-3} =", "{2200-4} = \\s", "{3001-2} = not read here"],
            "Application": ["{2200-3} = Saves.", "{2200-5} = "],
        }
        _, failures = check(source, texts)
        self.assertEqual(failures, ["no text for {2200-5}, asked for at document/Case.cpp:1"])


if __name__ == "__main__":
    unittest.main()
