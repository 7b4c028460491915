#!/usr/bin/python3
"""Writes the grid of a PIX scan as a binary PLY file, for the CloudCompare and
MeshLab baselines.

usage: pix_to_ply.py SCAN.pix points|triangles OUT.ply

points: the grid's points only (a point cloud), as float64.
triangles: the grid's points narrowed to float32 and two triangles per cell,
(r, c), (r, c+1), (r+1, c+1) and (r, c), (r+1, c+1), (r+1, c).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
import pixfile  # noqa: E402


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ('points', 'triangles'):
        sys.stderr.write(__doc__)
        return 2
    path, what, out = sys.argv[1:]
    scan = pixfile.read(path)
    if scan.kind == 'meshes':
        sys.stderr.write('pix_to_ply: %s holds meshes, not a grid\n' % path)
        return 2
    points = scan.points
    flat = [c for p in points for c in p]
    with open(out, 'wb') as f:
        lines = ['ply', 'format binary_little_endian 1.0', 'element vertex %d' % len(points)]
        scalar = 'double' if what == 'points' else 'float'
        lines += ['property %s %s' % (scalar, axis) for axis in 'xyz']
        if what == 'triangles':
            cells = (scan.rows - 1) * (scan.columns - 1)
            lines += ['element face %d' % (2 * cells), 'property list uchar int vertex_indices']
        f.write(('\n'.join(lines + ['end_header']) + '\n').encode('ascii'))
        f.write(struct.pack('<%d%s' % (len(flat), 'd' if what == 'points' else 'f'), *flat))
        if what == 'triangles':
            tri = struct.Struct('<B3i')
            chunk = []
            for a, b, c, d in pixfile.grid_cells(scan.rows, scan.columns):
                chunk.append(tri.pack(3, a, b, c))
                chunk.append(tri.pack(3, a, c, d))
                if len(chunk) >= 65536:
                    f.write(b''.join(chunk))
                    chunk = []
            f.write(b''.join(chunk))
    return 0


if __name__ == '__main__':
    sys.exit(main())
