#!/usr/bin/env python3
"""Sets the mode of every member of a .deb's ar archive to 0644.

cpack writes the ar headers with the modes its own files got from the
builder's umask; Debian's are 0644. The header's fields have fixed widths,
so the package is otherwise unchanged. Written beside it and renamed into
place."""
import os
import sys

MAGIC = b'!<arch>\n'
HEADER = 60
MODE = slice(40, 48)
SIZE = slice(48, 58)


def with_fixed_modes(data):
    if not data.startswith(MAGIC):
        sys.exit('not an ar archive')
    out = bytearray(data)
    at = len(MAGIC)
    while at < len(data):
        header = out[at:at + HEADER]
        if len(header) != HEADER or header[58:60] != b'`\n':
            sys.exit(f'a broken ar header at byte {at}')
        header[MODE] = b'100644'.ljust(8)
        out[at:at + HEADER] = header
        size = int(header[SIZE].decode('ascii'))
        at += HEADER + size + (size & 1)
    return bytes(out)


for path in sys.argv[1:]:
    with open(path, 'rb') as package:
        fixed = with_fixed_modes(package.read())
    with open(path + '.new', 'wb') as new:
        new.write(fixed)
    os.replace(path + '.new', path)
