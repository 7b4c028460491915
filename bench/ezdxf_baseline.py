#!/usr/bin/python3
"""The same entities that morvane writes for a scan, written with ezdxf, timed.

usage: ezdxf_baseline.py SCAN.pix REP OUT.dxf

REP: mesh, faces, points, lines or polylines (a grid); mesh, faces, lines or
points (a file of meshes). Grids: one MESH of the grid (vertices narrowed to
float32 as in morvane's mesh, one quad per cell), one 3DFACE per cell, one
POINT per grid point, one LINE per neighbouring pair (rows, then columns), one
3D POLYLINE per row and per column. Meshes: per mesh one MESH, its faces as
3DFACEs, its edges as LINEs or its vertices as POINTs.

Prints one line: "read R entities E save S total T count N" (seconds), where
read is the PIX file into lists, entities the ezdxf entities made in model
space, save doc.saveas.
"""
import os
import sys
import time

import ezdxf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
import pixfile  # noqa: E402


def closed_rows(scan):
    c = scan.columns
    return [c > 1 and scan.points[r * c] == scan.points[r * c + c - 1] for r in range(scan.rows)]


def grid_mesh(msp, scan):
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = pixfile.narrowed(scan.points)
        data.faces = list(pixfile.grid_cells(scan.rows, scan.columns))
    return 1


def grid_faces(msp, scan):
    v = pixfile.narrowed(scan.points)
    n = 0
    for a, b, c, d in pixfile.grid_cells(scan.rows, scan.columns):
        msp.add_3dface([v[a], v[b], v[c], v[d]])
        n += 1
    return n


def grid_points(msp, scan):
    for p in scan.points:
        msp.add_point(p)
    return len(scan.points)


def grid_lines(msp, scan):
    p, rows, cols = scan.points, scan.rows, scan.columns
    n = 0
    for r in range(rows):
        for c in range(cols - 1):
            msp.add_line(p[r * cols + c], p[r * cols + c + 1])
            n += 1
    closed = closed_rows(scan)
    for c in range(cols):
        for r in range(rows - 1):
            if c == cols - 1 and cols > 1 and closed[r] and closed[r + 1]:
                continue
            msp.add_line(p[r * cols + c], p[(r + 1) * cols + c])
            n += 1
    return n


def add_polyline(msp, points):
    closed = len(points) > 1 and points[0] == points[-1]
    msp.add_polyline3d(points[:-1] if closed else points, close=closed)


def grid_polylines(msp, scan):
    p, rows, cols = scan.points, scan.rows, scan.columns
    n = 0
    if cols > 1:
        for r in range(rows):
            add_polyline(msp, p[r * cols:(r + 1) * cols])
            n += 1
    if rows > 1:
        count = cols - 1 if cols > 1 and all(closed_rows(scan)) else cols
        for c in range(count):
            add_polyline(msp, p[c::cols])
            n += 1
    return n


def mesh_edges(faces):
    edges = {}
    for f in faces:
        corners = f[:3] if f[2] == f[3] else f
        for i in range(len(corners)):
            a, b = corners[i], corners[(i + 1) % len(corners)]
            edges.setdefault((min(a, b), max(a, b)), None)
    return list(edges)


def meshes(msp, scan, rep):
    n = 0
    for vertices, faces in scan.meshes:
        if rep == 'mesh':
            mesh = msp.add_mesh()
            with mesh.edit_data() as data:
                data.vertices = vertices
                data.faces = [f[:3] if f[2] == f[3] else f for f in faces]
            n += 1
        elif rep == 'faces':
            for a, b, c, d in faces:
                msp.add_3dface([vertices[a], vertices[b], vertices[c], vertices[d]])
            n += len(faces)
        elif rep == 'lines':
            for a, b in mesh_edges(faces):
                msp.add_line(vertices[a], vertices[b])
                n += 1
        elif rep == 'points':
            used = sorted({i for f in faces for i in f})
            for i in used:
                msp.add_point(vertices[i])
            n += len(used)
    return n


GRID = {'mesh': grid_mesh, 'faces': grid_faces, 'points': grid_points, 'lines': grid_lines,
        'polylines': grid_polylines}


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    path, rep, out = sys.argv[1:]
    t0 = time.perf_counter()
    scan = pixfile.read(path)
    t1 = time.perf_counter()
    doc = ezdxf.new('R2010')
    msp = doc.modelspace()
    if scan.kind == 'meshes':
        if rep not in ('mesh', 'faces', 'lines', 'points'):
            sys.stderr.write('ezdxf_baseline: no %s for meshes\n' % rep)
            return 2
        count = meshes(msp, scan, rep)
    else:
        if rep not in GRID:
            sys.stderr.write('ezdxf_baseline: no %s for a grid\n' % rep)
            return 2
        count = GRID[rep](msp, scan)
    t2 = time.perf_counter()
    doc.saveas(out)
    t3 = time.perf_counter()
    print('read %.3f entities %.3f save %.3f total %.3f count %d' % (t1 - t0, t2 - t1, t3 - t2, t3 - t0, count))
    return 0


if __name__ == '__main__':
    sys.exit(main())
