"""The one reader of PIX files in Python, for the end-to-end tests and the
benchmark scripts: a binary or ASCII scan into plain Python lists, a grid as
rows, columns and points (row-major, a height-grid's placed by its origin and
spacing), meshes as lists of vertices and faces, and the colour part (r, g, b
and intensity per point, grid points or the meshes' vertices in order). It
reads files the programs
wrote and checks nothing: the product's reader is pix/ (C++)."""
import struct


class Scan:
    def __init__(self, kind):
        self.kind = kind          # 'height-grid', 'point-grid' or 'meshes'
        self.header = {}          # keyword: its values, as text
        self.mesh_sizes = []      # meshes: (vertices, faces) per mesh line
        self.rows = 0
        self.columns = 0
        self.points = []          # grids: (x, y, z) row by row
        self.meshes = []          # meshes: (vertices, faces), faces as 4 indices
        self.rgb = []             # the colour part: (r, g, b) per point
        self.intensity = []       # the colour part: intensity per point


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    end = data.index(b'\nend_header') + 1
    body_start = data.index(b'\n', end) + 1
    header = {}
    mesh_sizes = []
    for line in data[:end].decode('utf-8').splitlines()[1:]:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == 'mesh':
            mesh_sizes.append((int(parts[1]), int(parts[2])))
        else:
            header[parts[0]] = parts[1:]
    scan = Scan(header['kind'][0])
    scan.header = header
    scan.mesh_sizes = mesh_sizes
    ascii_body = header['encoding'][0] == 'ascii'
    body = data[body_start:]
    if 'colour' in header:
        body = _read_colours(scan, header, mesh_sizes, body, ascii_body)
    if scan.kind == 'meshes':
        _read_meshes(scan, body, mesh_sizes, ascii_body, header.get('scalar', ['float32'])[0] == 'float64')
    else:
        _read_grid(scan, header, body, ascii_body)
    return scan


def _read_colours(scan, header, sizes, body, ascii_body):
    """Reads the colour part at the end of BODY; returns the body before it."""
    parts = header['colour']
    if scan.kind == 'meshes':
        count = sum(v for v, _ in sizes)
    else:
        count = int(header['rows'][0]) * int(header['columns'][0])
    if ascii_body:
        at = body.rindex(b'colours\n')
        values = body[at + len(b'colours\n'):].split()
        body = body[:at]
        rgb = [int(v) for v in values[:3 * count]] if 'rgb' in parts else []
        intensity = [float(v) for v in values[len(rgb):]]
    else:
        size = count * ((3 if 'rgb' in parts else 0) + (4 if 'intensity' in parts else 0))
        part, body = body[len(body) - size:], body[:len(body) - size]
        rgb = list(part[:3 * count]) if 'rgb' in parts else []
        intensity = list(struct.unpack('<%df' % count, part[len(rgb):])) if 'intensity' in parts else []
    scan.rgb = list(zip(rgb[0::3], rgb[1::3], rgb[2::3]))
    scan.intensity = intensity
    return body


def _read_grid(scan, header, body, ascii_body):
    scan.rows = int(header['rows'][0])
    scan.columns = int(header['columns'][0])
    count = scan.rows * scan.columns
    per_point = 1 if scan.kind == 'height-grid' else 3
    if ascii_body:
        values = [float(v) for v in body.split()]
    else:
        code = 'f' if header.get('scalar', ['float32'])[0] == 'float32' else 'd'
        values = struct.unpack('<%d%s' % (count * per_point, code), body)
    if scan.kind == 'point-grid':
        scan.points = list(zip(values[0::3], values[1::3], values[2::3]))
        return
    ox, oy, oz = (float(v) for v in header['origin'])
    dx, dy = (float(v) for v in header['spacing'])
    columns = scan.columns
    points = []
    for r in range(scan.rows):
        y = oy + r * dy
        row = values[r * columns:(r + 1) * columns]
        points.extend((ox + c * dx, y, oz + h) for c, h in enumerate(row))
    scan.points = points


def _read_meshes(scan, body, sizes, ascii_body, doubles):
    if ascii_body:
        tokens = body.split()
        at = 0
        for v, f in sizes:
            coords = [float(t) for t in tokens[at:at + 3 * v]]
            at += 3 * v
            indices = [int(t) for t in tokens[at:at + 4 * f]]
            at += 4 * f
            scan.meshes.append((list(zip(coords[0::3], coords[1::3], coords[2::3])),
                                [tuple(indices[4 * i:4 * i + 4]) for i in range(f)]))
        return
    at = 0
    code, size = ('d', 8) if doubles else ('f', 4)
    for v, f in sizes:
        coords = struct.unpack_from('<%d%s' % (3 * v, code), body, at)
        at += 3 * size * v
        indices = struct.unpack_from('<%di' % (4 * f), body, at)
        at += 16 * f
        scan.meshes.append((list(zip(coords[0::3], coords[1::3], coords[2::3])),
                            list(zip(indices[0::4], indices[1::4], indices[2::4], indices[3::4]))))


def read_pix(path):
    """What the end-to-end tests look at: kind, encoding, the mesh lines'
    sizes and, for a grid, its rows, columns and points."""
    scan = read(path)
    info = {'kind': scan.kind, 'encoding': scan.header['encoding'][0], 'meshes': scan.mesh_sizes,
            'rgb': scan.rgb, 'intensity': scan.intensity}
    if scan.kind != 'meshes':
        info['rows'], info['columns'], info['points'] = scan.rows, scan.columns, scan.points
    return info


def narrowed(points):
    """The points as float32 values, as a mesh made from the grid holds them."""
    flat = [c for p in points for c in p]
    values = struct.unpack('<%df' % len(flat), struct.pack('<%df' % len(flat), *flat))
    return list(zip(values[0::3], values[1::3], values[2::3]))


def grid_cells(rows, columns):
    """The quads of a grid, one per cell, row by row: (r, c), (r, c+1),
    (r+1, c+1), (r+1, c) as vertex indices."""
    for r in range(rows - 1):
        row = r * columns
        below = row + columns
        for c in range(columns - 1):
            yield (row + c, row + c + 1, below + c + 1, below + c)
