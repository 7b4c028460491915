"""Reads what the end-to-end tests need to know of a PIX file: its header, and
for small ASCII files its numbers."""
import struct


def read_pix(path):
    with open(path, 'rb') as f:
        data = f.read()
    end = data.index(b'end_header')
    body_start = data.index(b'\n', end) + 1
    header = {}
    meshes = []
    for line in data[:end].decode('utf-8').splitlines()[1:]:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == 'mesh':
            meshes.append((int(parts[1]), int(parts[2])))
        else:
            header[parts[0]] = parts[1:]
    info = {'kind': header['kind'][0], 'encoding': header['encoding'][0], 'meshes': meshes}
    if info['kind'] != 'meshes':
        info['rows'] = int(header['rows'][0])
        info['columns'] = int(header['columns'][0])
        info['points'] = grid_points(header, data[body_start:], info['rows'] * info['columns'])
    return info


def grid_points(header, body, count):
    kind = header['kind'][0]
    per_point = 1 if kind == 'height-grid' else 3
    if header['encoding'][0] == 'ascii':
        values = [float(v) for v in body.split()]
    else:
        scalar = header.get('scalar', ['float32'])[0]
        fmt = '<%d%s' % (count * per_point, 'f' if scalar == 'float32' else 'd')
        values = list(struct.unpack(fmt, body))
    if kind == 'point-grid':
        return [tuple(values[3 * i:3 * i + 3]) for i in range(count)]
    ox, oy, oz = (float(v) for v in header['origin'])
    dx, dy = (float(v) for v in header['spacing'])
    columns = int(header['columns'][0])
    return [(ox + (i % columns) * dx, oy + (i // columns) * dy, oz + values[i]) for i in range(count)]
