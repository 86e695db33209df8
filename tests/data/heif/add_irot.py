#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives the primary item of a HEIF file an 'irot' property (a turn of
90 x ANGLE degrees anticlockwise), as heif-enc has no option for it:
    add_irot.py IN OUT ANGLE
The box goes at the end of 'ipco', its association into 'ipma', and the
file offsets of 'iloc' move by the bytes inserted before the data."""

import struct
import sys


def children(data, start, end):
    offset = start
    while offset < end:
        size, kind = struct.unpack('>I4s', data[offset:offset + 8])
        yield kind, offset, size
        offset += size


def find(data, start, end, kind):
    return next((offset, size) for k, offset, size in children(data, start, end) if k == kind)


def main():
    source, target, angle = sys.argv[1], sys.argv[2], int(sys.argv[3])
    data = bytearray(open(source, 'rb').read())
    meta, meta_size = find(data, 0, len(data), b'meta')
    body = meta + 12
    iprp, iprp_size = find(data, body, meta + meta_size, b'iprp')
    ipco, ipco_size = find(data, iprp + 8, iprp + iprp_size, b'ipco')
    ipma, ipma_size = find(data, iprp + 8, iprp + iprp_size, b'ipma')
    pitm, _ = find(data, body, meta + meta_size, b'pitm')
    primary = struct.unpack('>H', data[pitm + 12:pitm + 14])[0]
    index = len(list(children(data, ipco + 8, ipco + ipco_size))) + 1

    # ipma: the primary item's association count and entries.
    version, flags = data[ipma + 8], int.from_bytes(data[ipma + 9:ipma + 12], 'big')
    wide_id, wide_index = version >= 1, flags & 1
    position = ipma + 16
    for _ in range(struct.unpack('>I', data[ipma + 12:ipma + 16])[0]):
        item = int.from_bytes(data[position:position + (4 if wide_id else 2)], 'big')
        position += 4 if wide_id else 2
        count = data[position]
        if item == primary:
            data[position] = count + 1
            entry = struct.pack('>H', 0x8000 | index) if wide_index else bytes([0x80 | index])
            data[position + 1 + count * (2 if wide_index else 1):position + 1 + count * (2 if wide_index else 1)] = entry
            added_ipma = len(entry)
            break
        position += 1 + count * (2 if wide_index else 1)
    irot = struct.pack('>I4sB', 9, b'irot', angle & 3)
    data[ipco + ipco_size:ipco + ipco_size] = irot
    inserted = len(irot) + added_ipma
    for box, grow in ((ipma + len(irot), added_ipma), (ipco, len(irot)), (iprp, inserted), (meta, inserted)):
        struct.pack_into('>I', data, box, struct.unpack('>I', data[box:box + 4])[0] + grow)

    # iloc: file offsets (construction method 0) past the insertion move.
    iloc, _ = find(data, body, meta + inserted + meta_size, b'iloc')
    version = data[iloc + 8]
    sizes = data[iloc + 12], data[iloc + 13]
    offset_size, length_size = sizes[0] >> 4, sizes[0] & 15
    base_size, index_size = sizes[1] >> 4, (sizes[1] & 15) if version >= 1 else 0
    position = iloc + 14
    count_size = 2 if version < 2 else 4
    items = int.from_bytes(data[position:position + count_size], 'big')
    position += count_size
    for _ in range(items):
        position += count_size
        method = 0
        if version >= 1:
            method = int.from_bytes(data[position:position + 2], 'big') & 15
            position += 2
        position += 2
        base = int.from_bytes(data[position:position + base_size], 'big')
        base_at = position
        position += base_size
        extents = int.from_bytes(data[position:position + 2], 'big')
        position += 2
        if method == 0 and base_size and base > ipco:
            data[base_at:base_at + base_size] = (base + inserted).to_bytes(base_size, 'big')
        for _ in range(extents):
            position += index_size
            value = int.from_bytes(data[position:position + offset_size], 'big')
            if method == 0 and not base_size and value > ipco:
                data[position:position + offset_size] = (value + inserted).to_bytes(offset_size, 'big')
            position += offset_size + length_size
    open(target, 'wb').write(data)


main()
