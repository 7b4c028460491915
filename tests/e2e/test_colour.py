"""End-to-end: the colours a scan recorded reach the drawing and its picture.
A coloured PTX, PLY and E57 (the tests' writer's, with intensity) and the
published tinyCartesianFloatRgb.e57, through pixconv and directly: points in
their own true colour, 3D faces and lines in the mean of their corners or ends
(read back with ezdxf), intensities as greys, --color none as a scan without
colour, and the picture's pixels in the entities' colours."""
import pathlib
import subprocess
import unittest

from pixfile import read_pix
from pngfile import read_png
from test_pixconv import BIN, MATRIX, RING, Run, dxf_points, transformed

import ezdxf

E57_FIXTURES = pathlib.Path(__file__).resolve().parent.parent / 'e57' / 'fixtures'


def key(p):
    return tuple(round(v, 6) for v in p)


def mean(colours):
    n = len(colours)
    return tuple((sum(c[k] for c in colours) + n // 2) // n for k in range(3))


def corners(entity):
    points = dxf_points(entity)
    if entity.dxftype() == '3DFACE' and points[3] == points[2]:
        points = points[:3]
    return points


def coloured_ptx(holes=((2, 1), (5, 3))):
    """A cylinder scan (its last column closing each row on its first), every
    point in a colour of its own, intensities from 0 to 0.75; and the colour
    at each place."""
    columns = RING + RING[:1]
    lines = ['%d' % len(columns), '4', '%r %r %r' % MATRIX[3], '0 1 0', '-1 0 0', '0 0 1']
    lines += ['%r %r %r 0' % row for row in MATRIX[:3]] + ['%r %r %r 1' % MATRIX[3]]
    colour_at = {}
    for c, (x, y) in enumerate(columns):
        for r in range(4):
            if (c % len(RING), r) in holes:
                lines.append('0 0 0 0 0 0 0')
                continue
            p = (x, y, 0.25 * r + 0.001)
            colour = (r * 60 + 10, (c % len(RING)) * 25, 255 - (c % len(RING)) * 20 - r * 10)
            lines.append('%r %r %r %r %d %d %d' % (p + (0.25 * r,) + colour))
            colour_at[key(transformed(p))] = colour
    return '\n'.join(lines) + '\n', colour_at


# A quad and a triangle beside it, each vertex in its colour, with intensity.
PLY_VERTICES = [((0.0, 0.0, 0.0), (255, 0, 0), -1.0), ((1.0, 0.0, 0.0), (0, 255, 0), 0.0),
                ((1.0, 1.0, 0.0), (0, 0, 255), 1.0), ((0.0, 1.0, 0.0), (9, 9, 9), 3.0),
                ((2.0, 0.5, 0.0), (100, 150, 200), 1.0)]


def coloured_ply():
    text = ('ply\nformat ascii 1.0\nelement vertex %d\nproperty double x\nproperty double y\nproperty double z\n'
            'property uchar red\nproperty uchar green\nproperty uchar blue\nproperty float intensity\n'
            'element face 2\nproperty list uchar int vertex_indices\nend_header\n' % len(PLY_VERTICES))
    text += ''.join('%r %r %r %d %d %d %r\n' % (p + c + (i,)) for p, c, i in PLY_VERTICES)
    return text + '4 0 1 2 3\n3 1 4 2\n'


class Colours(Run):
    def drawn(self, scan, *options):
        result, dxf = self.morvane(scan, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result, list(ezdxf.readfile(str(dxf)).modelspace())

    def routes(self, source, name):
        """The source itself, and its PIX files in either encoding."""
        scan = self.write(name, source)
        yield 'direct', scan
        for encoding in ('binary', 'ascii'):
            pix = self.dir / ('%s-%s.pix' % (name, encoding))
            result = self.pixconv(scan, '-o', pix, '--encoding', encoding)
            self.assertEqual(result.returncode, 0, result.stderr)
            yield encoding, pix

    def assertColouredBy(self, entities, colour_at, kinds):
        self.assertTrue(entities)
        for entity in entities:
            self.assertIn(entity.dxftype(), kinds)
            want = mean([colour_at[key(p)] for p in corners(entity)])
            self.assertEqual(entity.rgb, want, entity.dxftype())

    def test_a_coloured_ptx_colours_points_faces_and_lines(self):
        text, colour_at = coloured_ptx()
        for route, scan in self.routes(text, 'ring.ptx'):
            for rep, kinds in (('Points', {'POINT'}), ('3D Faces', {'3DFACE'}), ('Lines', {'LINE'})):
                with self.subTest(route=route, rep=rep):
                    result, entities = self.drawn(scan, '--surface', rep)
                    self.assertColouredBy(entities, colour_at, kinds)
                    self.assertNotIn('colour', result.stderr)
            for rep in ('Mesh', 'Splines', 'Polylines'):
                with self.subTest(route=route, rep=rep):
                    result, entities = self.drawn(scan, '--surface', rep)
                    self.assertEqual(result.stderr.count("cannot carry the scan's colours"), 1, result.stderr)
                    self.assertIn('%s entities cannot carry' % rep, result.stderr)
                    self.assertTrue(all(e.rgb is None for e in entities))

    def test_simplifying_a_coloured_scan_says_its_colours_are_left_out(self):
        text, _ = coloured_ptx(holes=())
        scan = self.write('ring.ptx', text)
        result, entities = self.drawn(scan, '--simplify', '0.01', '--mesh', '3D Faces')
        self.assertEqual(result.stderr.count('the simplified meshes carry no colour'), 1, result.stderr)
        self.assertTrue(entities and all(e.rgb is None for e in entities))
        result = self.pixconv(scan, '--simplify', '0.01', '-o', self.dir / 'ring.pix')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('the simplified meshes carry no colour', result.stderr)
        self.assertEqual(read_pix(self.dir / 'ring.pix')['rgb'], [])

    def test_a_coloured_ply_colours_its_faces_and_its_intensities_give_greys(self):
        colour_at = {key(p): c for p, c, _ in PLY_VERTICES}
        # PLY gives no intensity limits: the values' own, -1 to 3.
        grey_at = {key(p): (round((i + 1) / 4 * 255),) * 3 for p, _, i in PLY_VERTICES}
        for route, scan in self.routes(coloured_ply(), 'tile.ply'):
            with self.subTest(route=route):
                _, faces = self.drawn(scan, '--mesh', '3D Faces')
                self.assertEqual(len(faces), 2)
                self.assertColouredBy(faces, colour_at, {'3DFACE'})
                _, points = self.drawn(scan, '--mesh', 'Points')
                self.assertColouredBy(points, colour_at, {'POINT'})
                _, lines = self.drawn(scan, '--mesh', 'Lines')
                self.assertColouredBy(lines, colour_at, {'LINE'})
                _, greys = self.drawn(scan, '--mesh', 'Points', '--color', 'intensity')
                self.assertColouredBy(greys, grey_at, {'POINT'})

    def e57gen(self, name, *options):
        path, expect = self.dir / name, self.dir / (name + '.expect')
        result = subprocess.run([str(BIN / 'e57gen'), str(path), '--expect', str(expect), *options],
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        cells = [line.split() for line in expect.read_text().splitlines()]
        return path, cells

    def test_an_e57_with_colour_and_intensity(self):
        e57, cells = self.e57gen('hall.e57', '--colour', '--no-pose')
        present = [c for c in cells if c[3] != 'missing']
        colour_at = {key(map(float, c[3:6])): tuple(map(int, c[6:9])) for c in present}
        grey_at = {key(map(float, c[3:6])): (int(c[9]),) * 3 for c in present}
        _, points = self.drawn(e57, '--surface', 'Points')
        self.assertEqual(len(points), len(present))
        self.assertColouredBy(points, colour_at, {'POINT'})
        _, greys = self.drawn(e57, '--surface', 'Points', '--color', 'intensity')
        self.assertColouredBy(greys, grey_at, {'POINT'})
        _, faces = self.drawn(e57, '--surface', '3D Faces')
        self.assertColouredBy(faces, colour_at, {'3DFACE'})

        # Its PIX file holds the same colours and intensities, cell by cell.
        result = self.pixconv(e57, '-o', self.dir / 'hall.pix')
        self.assertEqual(result.returncode, 0, result.stderr)
        pix = read_pix(self.dir / 'hall.pix')
        self.assertEqual(len(pix['rgb']), len(cells))
        for cell, rgb, intensity in zip(cells, pix['rgb'], pix['intensity']):
            if cell[3] != 'missing':
                self.assertEqual(rgb, tuple(map(int, cell[6:9])))
                self.assertEqual(round((intensity + 1) / 2 * 255), int(cell[9]))

        # --color none draws it as the same scan without colour, byte for byte.
        (self.dir / 'plain').mkdir()
        plain, _ = self.e57gen('plain/hall.e57', '--no-pose')
        _, coloured_dxf = self.morvane(e57, '--surface', '3D Faces', '--color', 'none', out='none.dxf')
        _, plain_dxf = self.morvane(plain, '--surface', '3D Faces', out='plain.dxf')
        self.assertEqual(coloured_dxf.read_bytes(), plain_dxf.read_bytes())

    def test_the_published_colour_file(self):
        tiny = E57_FIXTURES / 'tinyCartesianFloatRgb.e57'
        for route in ('direct', 'pixconv'):
            with self.subTest(route=route):
                scan = tiny
                if route == 'pixconv':
                    scan = self.dir / 'tiny.pix'
                    self.assertEqual(self.pixconv(tiny, '-o', scan).returncode, 0)
                result, points = self.drawn(scan, '--mesh', 'Points')
                self.assertEqual(len(points), 2090)
                self.assertEqual(points[0].rgb, (219, 218, 222))
                self.assertEqual([round(v, 5) for v in points[0].dxf.location], [-8.67363, 4.57542, 295.54947])

    def test_the_picture_shows_each_surface_in_its_colour_shaded(self):
        # Two quads side by side, one red, one blue, each colour on all its corners.
        text = ('ply\nformat ascii 1.0\nelement vertex 8\nproperty double x\nproperty double y\nproperty double z\n'
                'property uchar red\nproperty uchar green\nproperty uchar blue\nelement face 2\n'
                'property list uchar int vertex_indices\nend_header\n')
        text += ''.join('%d %d 0 200 40 40\n' % p for p in ((0, 0), (1, 0), (1, 1), (0, 1)))
        text += ''.join('%d %d 0 40 40 200\n' % p for p in ((1, 0), (2, 0), (2, 1), (1, 1)))
        text += '4 0 1 2 3\n4 4 5 6 7\n'
        scan = self.write('tiles.ply', text)
        png = self.dir / 'tiles.png'
        result, _ = self.morvane(scan, '--mesh', '3D Faces', '--png', str(png), '--png-view', 'top')
        self.assertEqual(result.returncode, 0, result.stderr)
        width, height, rows = read_png(png)
        left, right = rows[height // 2][width // 4], rows[height // 2][3 * width // 4]
        # Lit alike, each keeps its hue: 200 : 40 : 40 in its own order.
        self.assertGreater(left[0], 3 * left[1])
        self.assertEqual(left[1], left[2])
        self.assertGreater(right[2], 3 * right[0])
        self.assertEqual(right[0], right[1])
        self.assertEqual(left[0], right[2])


if __name__ == '__main__':
    unittest.main()
