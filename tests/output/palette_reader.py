#!/usr/bin/env python3
"""An independent reader of the palette fixtures in tests/output/palettes/.

It reads each file's bytes by the rules of its format, on its own (no code
of the program), and gives one row per colour: the file, the name, the
model (0 CMYK, 1 RGB, 2 Gray, 3 Lab) and the components as the program keeps them (CMYK and RGB as fractions 0 to 1,
Lab as they are). With --check it compares its rows with expected.txt (the
table the import test reads) and fails on any difference; without it, it
prints its rows."""
import math
import re
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

HERE = Path(__file__).resolve().parent / "palettes"


def native(data):
    rows = []
    text = data.decode("latin-1")
    for block in re.findall(r"%Color\r(.*?)%ColorEnd", text, re.S):
        keys = dict(re.findall(r"%Color_(\w+): ([^\r]*)", block))
        model = int(keys["System"])
        letters = {0: "CMYK", 1: "RGB", 2: "G", 3: "LAB"}[model]
        comps = [float(keys.get(k, 0)) for k in ({0: ["C", "M", "Y", "K"], 1: ["R", "G", "B"]}[model])]
        name = keys.get("spotName", keys.get("Name", "()"))[1:-1]
        rows.append((name, model, int(keys.get("IsSpot", 0)), comps))
        del letters
    return rows


def swatchbook(data):
    root = ET.fromstring(data)
    pair = [p for p in root.iter("PrefixPostfixPair") if "ID" not in p.attrib][0]
    fmt = root.find("Formats/Format")
    assert fmt.get("Encoding") == "Int8" and fmt.get("ColorSpace") == "CMYK"
    rows = []
    for sp in root.iter("Sp"):
        comps = [int(v) / 255 for v in sp.find("C").text.split()]
        rows.append((pair.get("Prefix") + sp.get("N") + pair.get("Postfix"), 0, 1, comps))
    return rows


def colorbook(data):
    at = [0]

    def u16():
        v = struct.unpack(">H", data[at[0]:at[0] + 2])[0]
        at[0] += 2
        return v

    def text():
        n = struct.unpack(">I", data[at[0]:at[0] + 4])[0]
        at[0] += 4
        s = data[at[0]:at[0] + 2 * n].decode("utf-16-be")
        at[0] += 2 * n
        return s

    assert data[:4] == b"8BCB"
    at[0] = 4
    assert u16() == 1
    u16()
    text()
    prefix, postfix = text(), text()
    text()
    count = u16()
    u16(), u16()
    space = u16()
    assert space == 0  # RGB
    rows = []
    for _ in range(count):
        name = text()
        at[0] += 6
        rgb = data[at[0]:at[0] + 3]
        at[0] += 3
        rows.append((prefix + name + postfix, 1, 1 if data[-8:] != b"spflproc" else 0, [v / 255 for v in rgb]))
    return rows


def strip(tag):
    return tag.split("}")[-1].split(":")[-1]


def cxf1(data):
    root = ET.fromstring(data)
    rows = []
    for colour in root.iter("{http://colorexchangeformat.com/CxF}Color"):
        lab = colour.find(".//{http://colorexchangeformat.com/CxF}ColorSpaceCIELab")
        values = {strip(e.tag): float(e.text) for e in lab}
        rows.append((colour.get("ColorName"), 3, 0, [values["L"], values["A"], values["B"]]))
    return rows


def cxf3(data):
    ns = "{http://colorexchangeformat.com/CxF3-core}"
    root = ET.fromstring(data)
    rows = []
    for obj in root.iter(ns + "Object"):
        cmyk = obj.find(".//" + ns + "ColorCMYK")
        if cmyk is not None:
            v = {strip(e.tag): float(e.text) / 100 for e in cmyk}
            rows.append((obj.get("Name"), 0, 0, [v["Cyan"], v["Magenta"], v["Yellow"], v["Black"]]))
        rgb = obj.find(".//" + ns + "ColorSRGB")
        if rgb is not None:
            v = {strip(e.tag): float(e.text) / 255 for e in rgb}
            rows.append((obj.get("Name"), 1, 0, [v["R"], v["G"], v["B"]]))
    return rows


def sampleset(data):
    # A flat reflectance r under any illuminant and observer: Y/Yn = r, so
    # L* = 116 r^(1/3) - 16 and a* = b* = 0.
    root = ET.fromstring(data)
    rows = []
    for sample in root.iter("{http://example.org/cxf}Sample"):
        values = [float(v.text) for v in sample.iter("{http://example.org/cxf}Value")]
        if not values:
            continue
        assert len(set(values)) == 1
        rows.append((sample.find("{http://example.org/cxf}Name").text, 3, 0,
                     [116 * math.pow(values[0], 1 / 3) - 16, 0, 0]))
    return rows


def postscript(data):
    if data[:4] == b"\xC5\xD0\xD3\xC6":
        offset, length = struct.unpack("<II", data[4:12])
        data = data[offset:offset + length]
    return data.decode("latin-1").replace("\r\n", "\r").replace("\n", "\r").split("\r")


def ai_palette(data):
    lines = postscript(data)
    inside = lines[lines.index("%AI5_BeginPalette") + 1:lines.index("%AI5_EndPalette")]
    rows, colour = [], None
    for line in inside:
        parts = line.split()
        if len(parts) == 5 and parts[4] == "k":
            colour = [float(v) for v in parts[:4]]
        m = re.fullmatch(r"\((.*)\) Pc", line)
        if m and colour is not None:
            rows.append((m.group(1), 0, 0, colour))
            colour = None
    return rows


def custom(data):
    rows = []
    for line in postscript(data):
        m = re.fullmatch(r"%%(?:CMYKCustomColor:|\+) (\S+) (\S+) (\S+) (\S+) \((.*)\)", line)
        if m:
            rows.append((m.group(5), 0, 1, [float(v) for v in m.group(1, 2, 3, 4)]))
    return rows


def table(data):
    lines = data.decode("utf-8").splitlines()
    header = [h.lower() for h in lines[0].split(",")]
    assert header == ["name", "r", "g", "b"]
    return [(f[0], 1, 0, [float(v) / 255 for v in f[1:]]) for f in (line.split(",") for line in lines[1:] if line)]


READERS = {
    "native.spirelle": native,
    "swatchbook.xml": swatchbook,
    "colorbook.acb": colorbook,
    "cxf1.cxf": cxf1,
    "cxf3.cxf": cxf3,
    "sampleset.xml": sampleset,
    "ai_palette.eps": ai_palette,
    "dos_container.eps": ai_palette,
    "custom.eps": custom,
    "table.csv": table,
}


def rows():
    out = []
    for name, reader in READERS.items():
        for colour, model, spot, comps in reader((HERE / name).read_bytes()):
            del spot
            out.append("\t".join([name, colour, str(model)] + ["%.6f" % c for c in comps]))
    return out


def main():
    mine = rows()
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        expected = [line for line in (HERE / "expected.txt").read_text().splitlines()
                    if line and not line.startswith("#")]
        if expected != mine:
            print("expected.txt differs from the independent reading:")
            for line in mine:
                print(line)
            return 1
        print(len(mine), "rows agree")
        return 0
    for line in mine:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
