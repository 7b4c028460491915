"""End-to-end: E57 files written by the tests' writer (e57gen), converted by
pixconv and imported by morvane, the DXF read back with ezdxf: structured scans
land as their grid, with their holes and their pose, to the micrometre; a file
of several scans gives a drawing with a layer per scan; a damaged file is
refused and nothing is written."""
import math
import unittest

from pixfile import read, read_pix
from test_pixconv import BIN, GRID_REPS, Run, dxf_points, ptx_scan, cylinder

import ezdxf

MICROMETRE = 1e-6


def read_expect(path):
    """{scan: [[point or None per column] per row]} from e57gen --expect."""
    scans = {}
    for line in path.read_text().splitlines():
        parts = line.split()
        scan, row, column = int(parts[0]), int(parts[1]), int(parts[2])
        grid = scans.setdefault(scan, [])
        while len(grid) <= row:
            grid.append([])
        grid[row].append(None if parts[3] == 'missing' else tuple(float(v) for v in parts[3:6]))
        assert len(grid[row]) == column + 1
    return scans


class E57Scans(Run):
    def e57gen(self, name, *options):
        import subprocess
        path, expect = self.dir / name, self.dir / (name + '.expect')
        result = subprocess.run([str(BIN / 'e57gen'), str(path), '--expect', str(expect), *map(str, options)],
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        return path, read_expect(expect)

    def assertNear(self, got, want):
        self.assertEqual(len(got), len(want))
        for g, w in zip(got, want):
            self.assertTrue(all(abs(a - b) <= MICROMETRE for a, b in zip(g, w)), (g, w))

    def assertGridLands(self, e57, grid):
        rows, columns = len(grid), len(grid[0])
        present = [p for row in grid for p in row if p is not None]
        missing = rows * columns - len(present)
        result = self.pixconv(e57, '--encoding', 'ascii')
        self.assertEqual(result.returncode, 0, result.stderr)
        pix_path = e57.with_suffix('.pix')
        self.assertEqual(result.stdout, '%s: point-grid of %d rows and %d columns, %d missing points\n'
                         % (pix_path, rows, columns, missing))
        pix = read_pix(pix_path)
        self.assertEqual((pix['rows'], pix['columns']), (rows, columns))
        flat = [p for row in grid for p in row]
        holes = [math.isnan(p[0]) for p in pix['points']]
        self.assertEqual(holes, [p is None for p in flat])
        self.assertNear([p for p, hole in zip(pix['points'], holes) if not hole], present)
        for rep in GRID_REPS:
            with self.subTest(rep):
                stdout, entities = self.imported(e57, '--surface', rep)
                self.assertTrue(stdout.startswith('The PIX file contains a surface with %d rows and %d columns\n'
                                                  % (rows, columns)), stdout)
                placed = [p for e in entities for p in dxf_points(e)]
                self.assertTrue(placed)
                if rep == 'Points':
                    self.assertNear(placed, present)
                else:
                    # Every vertex is one of the grid's points: none at a hole.
                    for p in placed:
                        self.assertTrue(any(all(abs(a - b) <= MICROMETRE for a, b in zip(p, q)) for q in present), p)

    def test_a_structured_scan_lands_as_its_grid_with_holes_and_pose(self):
        self.require('missing')
        e57, scans = self.e57gen('site.e57')
        self.assertGridLands(e57, scans[1])

    def test_a_spherical_structured_scan_lands_as_its_grid(self):
        self.require('missing')
        e57, scans = self.e57gen('sphere.e57', '--spherical', '--rows', 6, '--columns', 8)
        self.assertGridLands(e57, scans[1])

    def test_an_unstructured_scan_is_imported_as_points(self):
        e57, scans = self.e57gen('cloud.e57', '--cloud', '--no-holes')
        result = self.pixconv(e57)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.endswith(': 1 mesh of 63 vertices and 0 faces\n'), result.stdout)
        _, entities = self.imported(e57, '--mesh', 'Points')
        # The cloud keeps the records' order: column by column.
        want = [scans[1][r][c] for c in range(9) for r in range(7)]
        self.assertNear([p for e in entities for p in dxf_points(e)], want)

    def test_two_scans_give_two_pix_files_and_one_drawing_with_a_layer_each(self):
        self.require('missing')
        e57, scans = self.e57gen('site.e57', '--scans', 2, '--names', 'North: 1,')
        result = self.pixconv(e57)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue((self.dir / 'site-1.pix').exists() and (self.dir / 'site-2.pix').exists())
        _, dxf = self.morvane(e57, '--surface', 'Points')
        doc = ezdxf.readfile(str(dxf))
        self.assertIn('North_ 1', doc.layers)
        self.assertIn('site-2', doc.layers)
        layers = [e.dxf.layer for e in doc.modelspace()]
        present = [p for row in scans[1] for p in row if p is not None]
        self.assertEqual(layers, ['North_ 1'] * len(present) + ['site-2'] * len(present))

    def test_each_scan_is_named_by_its_own_name_in_its_pix_file_and_messages(self):
        # Scan 1 has a name, scan 2 none: the file's name and its number stand for it.
        e57, _ = self.e57gen('site.e57', '--scans', 2, '--names', 'North: 1,', '--rows', 4, '--columns', 5)
        for options in ([], ['--simplify', '0.01']):
            with self.subTest(options=options):
                result = self.pixconv(e57, *options)
                self.assertEqual(result.returncode, 0, result.stderr)
                for number, name in ((1, ['North:', '1']), (2, ['site.e57', 'scan', '2'])):
                    header = read(self.dir / ('site-%d.pix' % number)).header
                    self.assertEqual(header['name'], name)
                    self.assertEqual(header['units'], ['m'])
                if options:
                    self.assertIn('pixconv: North: 1: simplified within 0.01', result.stderr)
                    self.assertIn('pixconv: site.e57 scan 2: simplified within 0.01', result.stderr)
        # Two scans of one name stay two scans: each is imported once, on its layer.
        e57, scans = self.e57gen('twins.e57', '--scans', 2, '--names', 'Hall,Hall', '--rows', 4, '--columns', 5)
        result, dxf = self.morvane(e57, '--surface', 'Points', '--simplify', '0.01', '--mesh', 'Points')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('morvane: Hall: simplified within 0.01', result.stderr)
        layers = {e.dxf.layer for e in ezdxf.readfile(str(dxf)).modelspace()}
        self.assertEqual(layers, {'Hall', 'Hall-2'})

    def test_a_two_scan_ptx_file_gets_a_layer_per_scan(self):
        ptx = self.write('pair.ptx', ptx_scan(9, 4, cylinder()) + ptx_scan(9, 4, cylinder()))
        _, dxf = self.morvane(ptx, '--surface', 'Points')
        layers = [e.dxf.layer for e in ezdxf.readfile(str(dxf)).modelspace()]
        self.assertEqual(layers, ['pair-1'] * 36 + ['pair-2'] * 36)

    def test_a_flipped_byte_is_refused_naming_its_page(self):
        e57, _ = self.e57gen('site.e57', '--rows', 40, '--columns', 40)
        data = bytearray(e57.read_bytes())
        data[3 * 1024 + 100] ^= 0x04
        e57.write_bytes(bytes(data))
        result = self.pixconv(e57)
        self.assertEqual(result.returncode, 1)
        self.assertIn('site.e57: page 3 (bytes 3072 to 4095) is damaged', result.stderr)
        self.assertFalse(e57.with_suffix('.pix').exists())
        result, dxf = self.morvane(e57, '--surface', 'Points')
        self.assertEqual(result.returncode, 1)
        self.assertIn('page 3', result.stderr)
        self.assertFalse(dxf.exists())


if __name__ == '__main__':
    unittest.main()
