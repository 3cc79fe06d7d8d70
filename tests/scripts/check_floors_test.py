#!/usr/bin/env python3
"""The floor check (scripts/check-floors.py) on small trees made here.

Each case starts from one clean tree of three floors (low, mid, top) and a
test folder, changes one file and names the fault the check must report; the
clean tree itself must pass. A check that passes everything, or fails a
clean tree, is what this catches.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-floors.py')

MAP = """# Architecture

<!-- floors:begin -->
| folder | what it holds | links |
| --- | --- | --- |
| `host/` | the lowest floor, over the platform libraries | — |
| `model/` | the middle | `host` |
| `side/` | beside the middle | `host` |
| `app/` | the program | `model`¹ |
<!-- floors:end -->

<!-- test-floors:begin -->
| tests | may also include | why |
| --- | --- | --- |
| `tests/model/gui/` | `app` | end to end |
<!-- test-floors:end -->
"""

CLEAN = {
    'ARCHITECTURE.md': MAP,
    'host/CMakeLists.txt': 'spirelle_library(host PRIVATE_DEPS PkgConfig::DRAWING)\nadd_subdirectory(gtk)\n',
    'host/Host.h': '#pragma once\n#include <zlib.h>\n#include <vector>\n',
    'host/Drawing.cpp': '#include <cairo.h>\n#include "host/Host.h"\n',
    'host/gtk/CMakeLists.txt': 'spirelle_library(host_gtk DEPS spirelle_host PRIVATE_DEPS PkgConfig::GTK3)\n',
    'host/gtk/Window.cpp': '#include <gtk/gtk.h>\n#include "host/Host.h"\n',
    'model/CMakeLists.txt': '# spirelle_side is named in a comment only\nspirelle_library(model DEPS spirelle_host)\n',
    'model/Model.h': '#pragma once\n#include "host/Host.h"\n#include "Local.h"\n#include <tiffio.h>\n',
    'side/CMakeLists.txt': 'spirelle_library(side DEPS spirelle_host)\n',
    'side/Side.h': '#pragma once\n#include "host/Host.h"\n',
    'app/CMakeLists.txt': 'add_library(spirelle_program STATIC App.cpp)\n'
                          'target_link_libraries(spirelle_program PUBLIC spirelle_model)\n'
                          'add_executable(program main.cpp)\ntarget_link_libraries(program PRIVATE spirelle_program)\n',
    'app/App.cpp': '#include "model/Model.h"\n#include "host/Host.h"\n',
    'tests/CMakeLists.txt': 'add_subdirectory(model)\n',
    'tests/model/CMakeLists.txt': 'spirelle_tests(model LIBS spirelle_model spirelle_host_gtk)\n'
                                  'target_link_libraries(test_gui_model PRIVATE spirelle_program spirelle_testsupport)\n',
    'tests/model/ModelTest.cpp': '#include "model/Model.h"\n#include "tests/host/HostHelper.h"\n'
                                 '#include "tests/support/TempDir.h"\n#include "fuzz/support/MemoryText.h"\n'
                                 '#include <cairo.h>\n',
    'tests/model/gui/EndToEnd.cpp': '#include "app/App.h"\n',
    'tests/host/HostHelper.h': '#pragma once\n',
    'tests/support/Any.h': '#include "app/App.h"\n',
    'bench/Anchor.cpp': '#include <gtk/gtk.h>\n#include "app/App.h"\n',
}

ADD, SET = 'add', 'set'
# (what the case is, file, ADD a line or SET its whole text, a text the report must hold)
CASES = [
    ('an include one floor up', 'host/Host.h', ADD, '#include "model/Model.h"\n',
     'host/Host.h:4: includes "model/Model.h": host/ may not include model/'),
    ('an include sideways', 'model/Model.h', ADD, '#include "side/Side.h"\n', 'model/ may not include side/'),
    ('an include from a subfolder two floors up', 'host/gtk/Window.cpp', ADD, '#include "app/App.h"\n',
     'host/gtk/Window.cpp:3: includes "app/App.h": host/ may not include app/'),
    ('product code including a test helper', 'model/Model.h', ADD, '#include "tests/support/TempDir.h"\n',
     'product code never includes tests/'),
    ('a link the map does not give', 'model/CMakeLists.txt', SET, 'spirelle_library(model DEPS spirelle_host spirelle_side)\n',
     'model/CMakeLists.txt: links spirelle_side, which the map does not give model/'),
    ('a link the map gives and the CMakeLists lack', 'model/CMakeLists.txt', SET, 'spirelle_library(model)\n',
     'the map says model/ links host/, its CMakeLists do not'),
    ('the program linking past its row', 'app/CMakeLists.txt', ADD,
     'target_link_libraries(spirelle_program PUBLIC spirelle_side)\n',
     'links spirelle_side, which the map does not give app/'),
    ('a backend linking above its folder', 'host/gtk/CMakeLists.txt', SET,
     'spirelle_library(host_gtk DEPS spirelle_host spirelle_model)\n', 'links spirelle_model, which host/ may not link'),
    ('a toolkit header outside its backend', 'host/Drawing.cpp', ADD, '#include <gtk/gtk.h>\n',
     'host/Drawing.cpp:3: includes <gtk/gtk.h>: only host/gtk/ includes GTK'),
    ('a platform header above the host', 'model/Model.h', ADD, '#include <pango/pangocairo.h>\n',
     'includes <pango/pangocairo.h>: only host/ includes'),
    ('a test including above its floor', 'tests/model/ModelTest.cpp', ADD, '#include "app/App.h"\n',
     'the tests of model/ may not include app/'),
    ('a test including a higher folder\'s test helper', 'tests/model/ModelTest.cpp', ADD,
     '#include "tests/side/Helper.h"\n', 'a test helper of side/, above the tests of model/'),
    ('a test linking above its floor', 'tests/model/CMakeLists.txt', SET,
     'spirelle_tests(model LIBS spirelle_model spirelle_side)\n', 'links spirelle_side, which the tests of model/ may not link'),
    ('a test linking above its floor through another CMake function', 'tests/model/CMakeLists.txt', ADD,
     'spirelle_gui_test(test_gui_other gui/Other.cpp LIBS spirelle_side)\n',
     'links spirelle_side, which the tests of model/ may not link'),
    ('a test including a platform header', 'tests/model/ModelTest.cpp', ADD, '#include <glib.h>\n',
     'includes <glib.h>: tests reach'),
    ('a folder the map leaves out', 'extra/CMakeLists.txt', SET, 'spirelle_library(extra DEPS spirelle_host)\n',
     'extra/: a folder with a CMakeLists.txt that the floors table does not list'),
    ('a row linking a floor above it', 'ARCHITECTURE.md', SET,
     MAP.replace('| `host/` | the lowest floor, over the platform libraries | — |',
                 '| `host/` | the lowest floor, over the platform libraries | `model` |'),
     'host/ links model/, which is not a floor below it'),
    ('a map without its table', 'ARCHITECTURE.md', SET, '# Architecture\n', 'has no floors table'),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as out:
            out.write(text)


def run(root):
    done = subprocess.run([sys.executable, SCRIPT, '--root', root], capture_output=True, text=True)
    return done.returncode, done.stderr


class CheckFloorsTest(unittest.TestCase):
    def tree(self, changes=None):
        root = tempfile.mkdtemp(prefix='floors-')
        self.addCleanup(lambda: subprocess.run(['rm', '-rf', root]))
        files = dict(CLEAN)
        files.update(changes or {})
        make_tree(root, files)
        return root

    def test_the_clean_tree_passes(self):
        status, report = run(self.tree())
        self.assertEqual((status, report), (0, ''))

    def test_each_fault_is_reported_with_its_place(self):
        for what, path, how, text, expected in CASES:
            with self.subTest(what):
                changed = CLEAN.get(path, '') + text if how == ADD else text
                status, report = run(self.tree({path: changed}))
                self.assertEqual(status, 1, report)
                self.assertIn(expected, report)

    def test_the_real_tree_passes(self):
        status, report = run(os.path.join(os.path.dirname(SCRIPT), '..'))
        self.assertEqual((status, report), (0, ''))


if __name__ == '__main__':
    unittest.main()
