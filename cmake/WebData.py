# Packs the browser build's assets into its two data files, which the page fetches and the game
# keeps in memory (it has no file system): merrow.data, every asset but that each late picture
# is a stand-in, and merrow-late.data, the late pictures themselves, which the page loads once
# the first frame is out. A stand-in is its picture's outer element alone, empty but for a
# marker: the game reads its size from it and draws it blank until the real one is in.
#
# Both files: the length of the index (4 bytes, little-endian), the index as JSON
# ([[path in the game's files, bytes], ...]), then each file's bytes in that order
# (engine/MemoryFiles reads them).
#
# usage: WebData.py ASSETS DATA LATE_DATA RELATIVE_PATH...
import json
import os
import re
import struct
import sys

MARKER = b"<!--merrow-late-->"
ROOT = "/assets/"

assets, data_file, late_file, *late = sys.argv[1:]


def write(out, files):
    head = json.dumps([[path, len(data)] for path, data in files], separators=(",", ":")).encode()
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(struct.pack("<I", len(head)) + head + b"".join(data for _, data in files))
    os.replace(tmp, out)


def stand_in(rel, data):
    outer = re.search(rb"<svg\b[^>]*>", data)
    if not outer or data[outer.end() - 2:outer.end()] == b"/>":
        sys.exit(f"WebData: {rel} has no outer <svg> element to stand in for it")
    return data[:outer.end()] + MARKER + b"</svg>\n"


missing = [rel for rel in late if not os.path.isfile(os.path.join(assets, rel))]
if missing:
    sys.exit(f"WebData: no such late pictures: {' '.join(missing)}")
files = []
late_files = []
for folder, dirs, names in os.walk(assets):
    dirs.sort()
    for name in sorted(names):
        full = os.path.join(folder, name)
        rel = os.path.relpath(full, assets).replace(os.sep, "/")
        with open(full, "rb") as f:
            data = f.read()
        if rel in late:
            late_files.append((ROOT + rel, data))
            data = stand_in(rel, data)
        files.append((ROOT + rel, data))
os.makedirs(os.path.dirname(data_file), exist_ok=True)
write(data_file, files)
write(late_file, late_files)
