#!/usr/bin/python3
"""Writes the ground cloud of bench/tin.sh: N points at random over SIDE x SIDE
metres at UTM coordinates, on a gently rolling ground with some relief, off it
by up to NOISE. The format is the one switch FORMAT (las: LAS 1.2 of point
format 0, millimetres stored as integers about the UTM origin below, the
ground class; ply: binary little-endian PLY of double x, y, z)."""
import argparse
import array
import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
import lasfile  # noqa: E402

FORMAT = 'las'
EAST, NORTH = 500000.0, 4000000.0


def ground(x, y):
    return (120 + 20 * math.sin(x / 300) * math.cos(y / 250) + 5 * math.sin((x - 2 * y) / 90) +
            1.5 * math.sin(x / 27 + y / 33))


def points(n, side, noise, seed):
    rng = random.Random(seed)
    values = array.array('d', bytes(24 * n))
    for i in range(n):
        x, y = rng.random() * side, rng.random() * side
        values[3 * i] = EAST + x
        values[3 * i + 1] = NORTH + y
        values[3 * i + 2] = ground(x, y) + rng.uniform(-noise, noise)
    return values


def write_ply(path, values):
    n = len(values) // 3
    header = ('ply\nformat binary_little_endian 1.0\nelement vertex %d\nproperty double x\nproperty double y\n'
              'property double z\nend_header\n' % n)
    if sys.byteorder != 'little':
        values.byteswap()
    with open(path, 'wb') as out:
        out.write(header.encode('ascii'))
        values.tofile(out)


def write_las(path, values):
    # Point format 0 records of class 2 (ground), 1 mm steps about EAST, NORTH.
    n = len(values) // 3
    records = bytearray(20 * n)
    bounds = [(0, 0, 0)] * 2
    low, high = [None] * 3, [None] * 3
    for i in range(n):
        raw = (round((values[3 * i] - EAST) * 1000), round((values[3 * i + 1] - NORTH) * 1000),
               round(values[3 * i + 2] * 1000))
        struct.pack_into('<3iHBB', records, 20 * i, *raw, 0, 0x09, 2)
        for a in range(3):
            low[a] = raw[a] if low[a] is None or raw[a] < low[a] else low[a]
            high[a] = raw[a] if high[a] is None or raw[a] > high[a] else high[a]
    if n:
        bounds = [tuple(low), tuple(high)]
    with open(path, 'wb') as out:
        out.write(lasfile.write(bounds, fmt=0, scale=(0.001, 0.001, 0.001), offset=(EAST, NORTH, 0),
                                records=bytes(records)))


WRITERS = {'ply': write_ply, 'las': write_las}

if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('out')
    parser.add_argument('--points', type=int, default=4000000)
    parser.add_argument('--side', type=float, default=2000)
    parser.add_argument('--noise', type=float, default=0.005)
    parser.add_argument('--seed', type=int, default=7)
    args = parser.parse_args()
    WRITERS[FORMAT](args.out, points(args.points, args.side, args.noise, args.seed))
