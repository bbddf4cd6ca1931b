#!/usr/bin/env python3
"""What Windows shows of a program, read from its PE file: the subsystem (2 a
GUI program, 3 a console program), "icon" when its icon images are exactly
those of ICO, and its version strings as NAME=VALUE, one a line.

Usage: tests/pe_facts.py PROGRAM.exe ICO
"""
import struct
import sys

KEYS = ("FileDescription", "OriginalFilename", "ProductVersion", "LegalCopyright")


def main():
    data = open(sys.argv[1], "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    print(struct.unpack_from("<H", data, pe + 24 + 68)[0])
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    table = pe + 24 + struct.unpack_from("<H", data, pe + 20)[0]
    for i in range(sections):
        name, _, rva, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return

    def entries(offset):  # (id, offset) of each entry of a resource folder
        named, ids = struct.unpack_from("<HH", data, raw + offset + 12)
        for k in range(named + ids):
            ident, target = struct.unpack_from("<II", data, raw + offset + 16 + 8 * k)
            yield ident, target & 0x7FFFFFFF

    def leaves(kind):  # the bytes of every resource of one type
        for ident, names in entries(0):
            if ident != kind:
                continue
            for _, languages in entries(names):
                for _, leaf in entries(languages):
                    where, size = struct.unpack_from("<II", data, raw + leaf)
                    yield data[raw + where - rva : raw + where - rva + size]

    ico = open(sys.argv[2], "rb").read()
    count = struct.unpack_from("<H", ico, 4)[0]
    images = []
    for k in range(count):
        size, offset = struct.unpack_from("<II", ico, 6 + 16 * k + 8)
        images.append(ico[offset : offset + size])
    if sorted(leaves(3)) == sorted(images):  # type 3: the icon images
        print("icon")
    for version in leaves(16):  # type 16: the version resource
        text = version.decode("utf-16-le", "replace")
        for key in KEYS:
            at = text.find(key + "\0")
            if at >= 0:
                value = text[at + len(key) :].lstrip("\0").split("\0")[0]
                print(f"{key}={value}")


main()
