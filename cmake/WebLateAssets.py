# Splits the browser build's assets in two: the folder packed into merrow.data, where each late
# picture is a stand-in, and merrow-late.data with the late pictures themselves, which the page
# loads once the first frame is out. A stand-in is its picture's outer element alone, empty but
# for a marker: the game reads its size from it and draws it blank until the real one is in.
#
# merrow-late.data: the length of its index (4 bytes, little-endian), the index as JSON
# ([[path in the game's file system, bytes], ...]), then each file's bytes in that order.
#
# usage: WebLateAssets.py ASSETS STAGED LATE_DATA RELATIVE_PATH...
import json
import os
import re
import shutil
import struct
import sys

MARKER = b"<!--merrow-late-->"

assets, staged, late_data, *late = sys.argv[1:]
if os.path.isdir(staged):
    shutil.rmtree(staged)
shutil.copytree(assets, staged)
index = []
payload = b""
for rel in late:
    with open(os.path.join(assets, rel), "rb") as f:
        data = f.read()
    outer = re.search(rb"<svg\b[^>]*>", data)
    if not outer or data[outer.end() - 2:outer.end()] == b"/>":
        sys.exit(f"WebLateAssets: {rel} has no outer <svg> element to stand in for it")
    with open(os.path.join(staged, rel), "wb") as f:
        f.write(data[:outer.end()] + MARKER + b"</svg>\n")
    index.append(["/assets/" + rel, len(data)])
    payload += data
head = json.dumps(index, separators=(",", ":")).encode()
tmp = late_data + ".tmp"
with open(tmp, "wb") as f:
    f.write(struct.pack("<I", len(head)) + head + payload)
os.replace(tmp, late_data)
