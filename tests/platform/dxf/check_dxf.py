#!/usr/bin/python3
"""Reads the platform's sample drawings back with ezdxf.

    check_dxf.py SAMPLE_WRITER OUTPUT_FOLDER

Runs SAMPLE_WRITER to write every.dxf, empty.dxf, their binary forms
every-binary.dxf and empty-binary.dxf, and expected.json into OUTPUT_FOLDER,
then for each drawing: ezdxf loads it, its audit finds nothing
to report or fix, and every entity reads back in drawing order with the
expected type, handle, layer, colour and geometry. Coordinates the writer
copies as they are must come back exactly; values ezdxf works out from the
object coordinate system are compared within 1e-9.
"""
import json
import math
import os
import subprocess
import sys

import ezdxf

TOLERANCE = 1e-9


class Check:
    def __init__(self, name):
        self.name = name
        self.failures = []

    def fail(self, where, message):
        self.failures.append(f"{self.name}: {where}: {message}")

    def equal(self, where, got, want):
        if got != want:
            self.fail(where, f"got {got!r}, want {want!r}")

    def exact(self, where, got, want):
        got = [tuple(float(c) for c in p) for p in got]
        want = [tuple(p) for p in want]
        self.equal(where, got, want)

    def near(self, where, got, want):
        got = tuple(float(c) for c in got)
        if len(got) != len(want) or any(not math.isclose(g, w, rel_tol=TOLERANCE, abs_tol=TOLERANCE)
                                        for g, w in zip(got, want)):
            self.fail(where, f"got {got!r}, want {tuple(want)!r}")


def check_entity(check, where, entity, want):
    kind = want["type"]
    check.equal(where + " type", entity.dxftype(), kind)
    if entity.dxftype() != kind:
        return
    check.equal(where + " handle", entity.dxf.handle, want["handle"])
    check.equal(where + " layer", entity.dxf.layer, want["layer"])
    check.equal(where + " color", entity.dxf.color, want["color"])
    dxf = entity.dxf
    if kind == "POINT":
        check.exact(where + " location", [dxf.location], [want["location"]])
    elif kind == "LINE":
        check.exact(where + " start, end", [dxf.start, dxf.end], [want["start"], want["end"]])
    elif kind == "3DFACE":
        check.exact(where + " corners", [dxf.vtx0, dxf.vtx1, dxf.vtx2, dxf.vtx3], want["corners"])
    elif kind == "MESH":
        check.exact(where + " vertices", entity.vertices, want["vertices"])
        check.equal(where + " faces", [list(f) for f in entity.faces], want["faces"])
        check.equal(where + " edges", len(entity.edges), 0)
        check.equal(where + " subdivision", dxf.subdivision_levels, 0)
    elif kind == "POLYLINE":
        check.equal(where + " 3D", entity.is_3d_polyline, True)
        check.equal(where + " closed", entity.is_closed, want["closed"])
        check.exact(where + " vertices", [v.dxf.location for v in entity.vertices], want["vertices"])
        for vertex in entity.vertices:
            check.equal(where + " vertex owner", vertex.dxf.owner, dxf.handle)
    elif kind in ("CIRCLE", "ARC"):
        check.near(where + " normal", dxf.extrusion, want["normal"])
        check.near(where + " centre", entity.ocs().to_wcs(dxf.center), want["center"])
        check.equal(where + " radius", dxf.radius, want["radius"])
        if kind == "ARC":
            check.near(where + " start point", entity.start_point, want["start_point"])
            check.near(where + " end point", entity.end_point, want["end_point"])
            for name in ("start_angle", "end_angle"):
                angle = dxf.get(name)
                if not 0 <= angle < 360:
                    check.fail(where, f"{name} {angle} outside 0 to 360")
    elif kind == "SPLINE":
        check.equal(where + " degree", dxf.degree, want["degree"])
        check.equal(where + " closed", bool(dxf.flags & 1), want["closed"])
        check.equal(where + " periodic", bool(dxf.flags & 2), want["periodic"])
        check.equal(where + " rational", bool(dxf.flags & 4), want["rational"])
        check.exact(where + " control points", entity.control_points, want["control_points"])
        check.equal(where + " knots", list(entity.knots), want["knots"])
        check.equal(where + " weights", list(entity.weights), want["weights"])
        # The curve ezdxf builds from the data starts at the first control
        # point of a clamped spline.
        if not want["periodic"]:
            check.near(where + " curve start", entity.construction_tool().point(entity.knots[0]),
                       want["control_points"][0])
    else:
        check.fail(where, f"no check for {kind}")


BINARY_SENTINEL = b"AutoCAD Binary DXF\r\n\x1a\x00"


def check_file(path, want):
    check = Check(os.path.basename(path))
    with open(path, "rb") as f:
        binary = f.read(len(BINARY_SENTINEL)) == BINARY_SENTINEL
    check.equal("binary DXF", binary, path.endswith("-binary.dxf"))
    doc = ezdxf.readfile(path)
    check.equal("version", doc.dxfversion, "AC1024")
    auditor = doc.audit()
    for error in auditor.errors:
        check.fail("audit error", error.message)
    for fix in auditor.fixes:
        check.fail("audit fix", fix.message)
    # ezdxf adds the layer "Defpoints" to every drawing it loads.
    layers = [layer.dxf.name for layer in doc.layers if layer.dxf.name != "Defpoints"]
    check.equal("layers", layers, want["layers"])
    check.equal("layouts", sorted(doc.layouts.names()), ["Layout1", "Model"])
    entities = list(doc.modelspace())
    check.equal("entity count", len(entities), len(want["entities"]))
    for index, (entity, expected) in enumerate(zip(entities, want["entities"])):
        check_entity(check, f"entity {index} ({expected['type']})", entity, expected)
    check.equal("paper space", len(doc.layout("Layout1")), 0)
    return check.failures


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    writer, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    subprocess.run([writer, folder], check=True)
    with open(os.path.join(folder, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    failures = []
    for name, want in expected.items():
        failures += check_file(os.path.join(folder, name), want)
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(expected)} drawings read back, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
