#!/usr/bin/env python3
"""Checks the folder graph against the map in ARCHITECTURE.md.

The map's floors table (between "<!-- floors:begin -->" and
"<!-- floors:end -->") lists every subsystem folder, lowest first, with the
folders it links. A folder may include its own headers, those of the folders
it links and, since the links are public, everything those may include; the
tests table (between "<!-- test-floors:begin -->" and "<!-- test-floors:end
-->") names what a test folder may include beyond its own folder's floor.

Fails (exit status 1, one line per fault) when
- a link in the table goes to a folder not listed above it;
- a folder's CMakeLists link other subsystem libraries than its row says;
- a source of a folder includes "<folder>/..." of a folder it may not
  include, or includes test, bench or fuzz code;
- a test source includes a folder, or a test helper of a folder, its test
  folder may not include, or a test folder's CMakeLists link such a library;
- a header of a platform library (GTK, GLib, cairo, Pango and the others;
  zlib and libtiff excepted) is included outside host/, or GTK's and GDK's
  outside host/gtk/ (tests may draw with cairo).

Usage: scripts/check-floors.py [--root DIR]   (DIR defaults to the checkout)
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.inc')
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
BACKTICKED = re.compile(r'`([a-z_]+)/?`')

# Headers of the platform libraries that only host/ wraps. zlib and libtiff
# are called directly by the foundation and the image code.
PLATFORM_HEADERS = re.compile(
    r'^(gtk/|gdk/|glib|gio/|gobject/|cairo|pango/|fontconfig/|lcms2|png\.h|pngconf|jpeglib|jerror|'
    r'openjpeg|poppler|curl/|hb\.h|hb-|harfbuzz/|expat|ft2build|freetype/|X11/)')
TOOLKIT_HEADERS = re.compile(r'^(gtk/|gdk/)')
TEST_DRAWING_HEADERS = re.compile(r'^cairo')
# Code that product folders never include.
NOT_PRODUCT = ('tests', 'bench', 'fuzz')
# Libraries of the build that are no subsystem folder's.
NOT_FLOORS = {'spirelle_options', 'spirelle_testsupport', 'spirelle_testpch', 'spirelle_toolkit_program_options',
              'spirelle_fuzzsupport'}
# Libraries named otherwise than their folder.
LIBRARY_FOLDER = {'spirelle_program': 'app', 'spirelle_host_gtk': 'host', 'spirelle_host_headless': 'host'}


def table_rows(text, mark):
    """The cells of each row of the table between the marks."""
    begin, end = '<!-- %s:begin -->' % mark, '<!-- %s:end -->' % mark
    if begin not in text or end not in text:
        raise SystemExit('check-floors: ARCHITECTURE.md has no %s table (%s ... %s)' % (mark, begin, end))
    block = text.split(begin, 1)[1].split(end, 1)[0]
    rows = []
    for line in block.splitlines():
        line = line.strip()
        if not line.startswith('|') or set(line) <= set('|- :'):
            continue
        rows.append([cell.strip() for cell in line.strip('|').split('|')])
    return rows[1:]  # the header row


def read_map(root):
    text = open(os.path.join(root, 'ARCHITECTURE.md'), encoding='utf-8').read()
    floors, links, faults = [], {}, []
    for cells in table_rows(text, 'floors'):
        names = BACKTICKED.findall(cells[0])
        if len(names) != 1:
            faults.append('ARCHITECTURE.md: floors row without one folder: %s' % cells[0])
            continue
        folder = names[0]
        below = BACKTICKED.findall(cells[-1])
        for other in below:
            if other not in floors:
                faults.append('ARCHITECTURE.md: %s/ links %s/, which is not a floor below it' % (folder, other))
        floors.append(folder)
        links[folder] = set(below)
    tests = {}
    for cells in table_rows(text, 'test-floors'):
        paths = re.findall(r'`(tests/[^`]+?)/?`', cells[0])
        if len(paths) != 1:
            faults.append('ARCHITECTURE.md: test-floors row without one test folder: %s' % cells[0])
            continue
        extra = set(BACKTICKED.findall(cells[1]))
        for other in extra - set(floors):
            faults.append('ARCHITECTURE.md: %s may include %s/, which is no floor' % (paths[0], other))
        tests[paths[0].rstrip('/') + '/'] = extra & set(floors)
    return floors, links, tests, faults


def closure(links, folders):
    """The folders these may include: themselves and everything below them."""
    seen, todo = set(), list(folders)
    while todo:
        folder = todo.pop()
        if folder in seen:
            continue
        seen.add(folder)
        todo.extend(links.get(folder, ()))
    return seen


def sources(folder):
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as source:
        for number, line in enumerate(source, 1):
            match = QUOTED_INCLUDE.match(line)
            if match:
                yield number, '"', match.group(1)
                continue
            match = ANGLED_INCLUDE.match(line)
            if match:
                yield number, '<', match.group(1)


def cmake_libraries(folder):
    """The spirelle_ libraries a folder's CMake files name, by file: every
    spirelle_ word but the names of calls (spirelle_library( and the like),
    whatever function links them."""
    found = {}
    for base, dirs, files in os.walk(folder):
        if 'CMakeLists.txt' not in files:
            continue
        path = os.path.join(base, 'CMakeLists.txt')
        text = re.sub(r'#[^\n]*', '', open(path, encoding='utf-8').read())
        found[path] = set(re.findall(r'\b(spirelle_\w+)\b(?!\s*\()', text))
    return found


def library_folder(name):
    return LIBRARY_FOLDER.get(name, name[len('spirelle_'):])


def relative(root, path):
    return os.path.relpath(path, root)


def check(root):
    floors, links, test_extras, faults = read_map(root)
    floor_set = set(floors)
    present = sorted(d for d in os.listdir(root) if os.path.isfile(os.path.join(root, d, 'CMakeLists.txt')))
    for folder in present:
        if folder not in floor_set and folder not in NOT_PRODUCT and folder != 'cmake':
            faults.append('%s/: a folder with a CMakeLists.txt that the floors table does not list' % folder)

    # The folders' own sources and CMake links.
    for folder in floors:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            faults.append('ARCHITECTURE.md: %s/ is listed but does not exist' % folder)
            continue
        own = {folder}
        for cmake, names in sorted(cmake_libraries(path).items()):
            linked = {library_folder(n) for n in names if n not in NOT_FLOORS} - own
            if cmake == os.path.join(path, 'CMakeLists.txt'):
                for extra in sorted(linked - links[folder]):
                    faults.append('%s: links spirelle_%s, which the map does not give %s/' %
                                  (relative(root, cmake), extra, folder))
                for missing in sorted(links[folder] - linked):
                    faults.append('%s: the map says %s/ links %s/, its CMakeLists do not' %
                                  (relative(root, cmake), folder, missing))
            else:
                for extra in sorted(linked - links[folder]):
                    faults.append('%s: links spirelle_%s, which %s/ may not link' %
                                  (relative(root, cmake), extra, folder))
        allowed = closure(links, [folder])
        for source in sources(path):
            for number, kind, name in includes(source):
                where = '%s:%d' % (relative(root, source), number)
                top = name.split('/', 1)[0] if '/' in name else None
                if kind == '"' and top in NOT_PRODUCT:
                    faults.append('%s: includes "%s": product code never includes %s/' % (where, name, top))
                elif kind == '"' and top in floor_set and top not in allowed:
                    faults.append('%s: includes "%s": %s/ may not include %s/' % (where, name, folder, top))
                elif kind == '<' and PLATFORM_HEADERS.match(name):
                    if folder != 'host':
                        faults.append('%s: includes <%s>: only host/ includes the platform libraries' % (where, name))
                    elif TOOLKIT_HEADERS.match(name) and not source.startswith(os.path.join(path, 'gtk') + os.sep):
                        faults.append('%s: includes <%s>: only host/gtk/ includes GTK' % (where, name))

    # The tests of each folder.
    tests_root = os.path.join(root, 'tests')
    for folder in floors:
        path = os.path.join(tests_root, folder)
        if not os.path.isdir(path):
            continue
        base = closure(links, [folder])

        def allowed_for(source):
            extra = set()
            rel = relative(root, source).replace(os.sep, '/')
            for prefix, folders in test_extras.items():
                if rel.startswith(prefix):
                    extra |= folders
            return base | closure(links, extra)

        every_extra = set()
        for prefix, folders in test_extras.items():
            if prefix.startswith('tests/%s/' % folder):
                every_extra |= folders
        for cmake, names in sorted(cmake_libraries(path).items()):
            may = base | closure(links, every_extra)
            for name in sorted(names - NOT_FLOORS):
                if library_folder(name) not in may:
                    faults.append('%s: links %s, which the tests of %s/ may not link' %
                                  (relative(root, cmake), name, folder))
        for source in sources(path):
            allowed = allowed_for(source)
            for number, kind, name in includes(source):
                where = '%s:%d' % (relative(root, source), number)
                parts = name.split('/')
                if kind == '"' and len(parts) > 1 and parts[0] in floor_set and parts[0] not in allowed:
                    faults.append('%s: includes "%s": the tests of %s/ may not include %s/' %
                                  (where, name, folder, parts[0]))
                elif kind == '"' and len(parts) > 2 and parts[0] == 'tests' and parts[1] in floor_set \
                        and parts[1] not in allowed:
                    faults.append('%s: includes "%s": a test helper of %s/, above the tests of %s/' %
                                  (where, name, parts[1], folder))
                elif kind == '"' and parts[0] == 'bench':
                    faults.append('%s: includes "%s": tests never include bench code' % (where, name))
                elif kind == '<' and PLATFORM_HEADERS.match(name) and not TEST_DRAWING_HEADERS.match(name):
                    faults.append('%s: includes <%s>: tests reach the platform libraries through host/ '
                                  '(cairo excepted, for pictures)' % (where, name))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    root = os.path.abspath(parser.parse_args().root)
    faults = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print('check-floors: %d fault(s); the map is the floors table of ARCHITECTURE.md' % len(faults),
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
