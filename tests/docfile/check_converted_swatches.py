#!/usr/bin/env python3
"""Reads the '%Color' records of a written colour list and checks them
against the swatches a document should hold after its colours were made
spot colours and its unused swatches removed.

The expected values are worked out here from the original colours, apart
from the program: the tint is multiplied into the components (into 1 - c for
RGB), grey level g becomes CMYK black 1 - g, then CMYK is rounded to whole
per cent and RGB to 1/255, halves downward.

Usage: check_converted_swatches.py FILE
Exit status 0 when every record matches, 1 with a message otherwise.
"""
import sys
from decimal import Decimal, ROUND_HALF_DOWN

# The document's swatches before the conversion: name, model (0 CMYK,
# 1 RGB, 2 grey), components, tint, used by an element.
ORIGINAL = [
    ("Ink A", 0, [0.333, 0.5, 0.777, 0.111], 0.5, True),
    ("Unused 1", 1, [0.1, 0.2, 0.3], 1.0, False),
    ("Grey", 2, [0.437], 1.0, True),
    ("Unused 2", 1, [0.5, 0.5, 0.5], 1.0, False),
    ("Unused 3", 0, [0.1, 0.1, 0.1, 0.1], 1.0, False),
    ("Screen", 1, [0.1234, 0.25, 0.81], 1.0, True),
]

# What a colour record leaves out equals the reader's reset colour.
DEFAULTS = {"_System:": 2, "_IsSpot:": 0, "_R:": 0.0, "_G:": 0.0, "_B:": 0.0, "_K:": 0.0, "_T:": 0.0}


def round_to(value, steps):
    scaled = Decimal(repr(value)) * steps
    return float(scaled.quantize(Decimal(1), rounding=ROUND_HALF_DOWN)) / steps


def expected_spot(model, components, tint):
    if model == 2:
        return 0, [0.0, 0.0, 0.0, round_to(1 - components[0], 100)]
    if model == 1:
        return 1, [round_to(1 - (1 - c) * tint, 255) for c in components]
    return 0, [round_to(c * tint, 100) for c in components]


def read_records(path):
    text = open(path, "rb").read().decode("utf-8", "replace")
    tokens = text.replace("\r", "\n").split("\n")
    records, current = [], None
    for line in tokens:
        line = line.strip()
        if line == "%Color":
            current = dict(DEFAULTS)
        elif line == "%ColorEnd":
            if current is not None:
                records.append(current)
            current = None
        elif current is not None and line.startswith("%Color_"):
            key, _, value = line[len("%Color"):].partition(" ")
            if key in DEFAULTS:
                current[key] = float(value)
            elif key in ("_spotName:", "_swatchName:"):
                current[key] = value.strip()[1:-1]
    return records


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    records = read_records(sys.argv[1])
    kept = [s for s in ORIGINAL if s[4]]
    if len(records) != len(kept):
        print("expected %d records, found %d" % (len(kept), len(records)))
        return 1
    for record, (name, model, components, tint, _) in zip(records, kept):
        want_model, want = expected_spot(model, components, tint)
        problems = []
        if int(record["_System:"]) != want_model:
            problems.append("model %s" % record["_System:"])
        if int(record["_IsSpot:"]) != 1:
            problems.append("not a spot colour")
        if abs(record["_T:"] - 1) > 1e-9:
            problems.append("tint %s" % record["_T:"])
        keys = ["_R:", "_G:", "_B:", "_K:"][: len(want)]
        for key, value in zip(keys, want):
            if abs(record[key] - value) > 1e-9:
                problems.append("%s %r, expected %r" % (key, record[key], value))
        for key in ("_spotName:", "_swatchName:"):
            if record.get(key) != name:
                problems.append("%s %r" % (key, record.get(key)))
        if problems:
            print("%s: %s" % (name, "; ".join(problems)))
            return 1
    print("%d records as expected" % len(records))
    return 0


if __name__ == "__main__":
    sys.exit(main())
