#!/usr/bin/python3
"""Writes the ground cloud of bench/tin.sh: N points at random over SIDE x SIDE
metres at UTM coordinates, on a gently rolling ground with some relief, off it
by up to NOISE. The format is the one switch FORMAT (ply: binary little-endian
PLY of double x, y, z); a reader of another format adds its writer here."""
import argparse
import array
import math
import random
import sys

FORMAT = 'ply'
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


WRITERS = {'ply': write_ply}

if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('out')
    parser.add_argument('--points', type=int, default=4000000)
    parser.add_argument('--side', type=float, default=2000)
    parser.add_argument('--noise', type=float, default=0.005)
    parser.add_argument('--seed', type=int, default=7)
    args = parser.parse_args()
    WRITERS[FORMAT](args.out, points(args.points, args.side, args.noise, args.seed))
