#!/usr/bin/python3
"""A scanning station end to end: a structured E57 of SIDE x SIDE points
written by e57gen, imported with morvane --simplify 0.01 as 3D Faces and as a
Mesh, each run measured with /usr/bin/time -v (wall, CPU, peak memory) and
morvane --timings (its stages).

    /usr/bin/python3 bench/station.py [--build build] [--out /tmp/station]
                                      [--side 6000] [--repeats 1] [--scene station|default]

The E57 is written once and kept in OUT between runs (reused while its size is
the one recorded beside it when it was written).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

TOLERANCE = "0.01"
REPRESENTATIONS = ("3D Faces", "Mesh")


def _e57(build_dir, out_dir, side, scene):
    """The E57 of SIDE x SIDE points, written by e57gen unless already there."""
    name = "station" if scene == "station" else "surface"
    path = os.path.join(out_dir, "%s-%d.e57" % (name, side))
    size_path = path + ".size"
    if os.path.exists(path) and os.path.exists(size_path):
        with open(size_path) as f:
            if f.read().strip() == str(os.path.getsize(path)):
                return path
    command = [os.path.join(build_dir, "bin", "e57gen"), path, "--rows", str(side), "--columns", str(side)]
    if scene == "station":
        command.append("--station")
    subprocess.run(command, check=True)
    with open(size_path, "w") as f:
        f.write(str(os.path.getsize(path)))
    return path


def _timed(command, cwd):
    """Runs COMMAND under /usr/bin/time -v in CWD, with the host's stored
    choices kept there: (wall s, CPU s, peak MB, stderr)."""
    env = dict(os.environ, CADHOST_REGISTRY=os.path.join(cwd, "registry.reg"),
               XDG_CONFIG_HOME=os.path.join(cwd, "config"))
    done = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    text = done.stderr
    if done.returncode != 0:
        raise RuntimeError("%s failed (exit %d):\n%s" % (" ".join(command), done.returncode, text))

    def field(label):
        match = re.search(r"^\s*" + re.escape(label) + r": (.+)$", text, re.M)
        if not match:
            raise RuntimeError("/usr/bin/time gave no %r:\n%s" % (label, text))
        return match.group(1).strip()

    wall = 0.0
    for part in field("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":"):
        wall = wall * 60 + float(part)
    cpu = float(field("User time (seconds)")) + float(field("System time (seconds)"))
    peak = int(field("Maximum resident set size (kbytes)")) / 1024.0
    return wall, cpu, peak, text


def _stages(text):
    """morvane --timings' line as {stage: seconds}."""
    match = re.search(r"^morvane: timings: (.+)$", text, re.M)
    stages = {}
    if match:
        for part in match.group(1).split(", "):
            name, _, value = part[:-2].rpartition(" ")  # "Converting scan 10.620 s"
            stages[name] = float(value)
    return stages


def _faces(text):
    """The simplified triangles and meshes from the outcome line."""
    match = re.search(r"triangles to (\d+) in (\d+) mesh", text)
    return (int(match.group(1)), int(match.group(2))) if match else (None, None)


def station_rows(build_dir, out_dir, side=6000, repeats=1, scene="station"):
    """One dict per representation: the median run of REPEATS by wall time."""
    build_dir, out_dir = os.path.abspath(build_dir), os.path.abspath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    e57 = _e57(build_dir, out_dir, side, scene)
    morvane = os.path.join(build_dir, "bin", "morvane")
    rows = []
    for representation in REPRESENTATIONS:
        runs = []
        for _ in range(repeats):
            with tempfile.TemporaryDirectory(dir=out_dir) as work:
                dxf = os.path.join(work, "station.dxf")
                wall, cpu, peak, text = _timed(
                    [morvane, "--timings", "--simplify", TOLERANCE, "--mesh", representation, "--surface",
                     representation, "-o", dxf, e57],
                    work)
                faces, meshes = _faces(text)
                runs.append({"side": side, "points": side * side, "representation": representation,
                             "wall_s": wall, "cpu_s": cpu, "peak_mb": peak, "faces": faces, "meshes": meshes,
                             "stages": _stages(text)})
        runs.sort(key=lambda run: run["wall_s"])
        rows.append(runs[len(runs) // 2])
    return rows


def markdown(rows):
    stages = []
    for row in rows:
        for stage in row["stages"]:
            if stage not in stages and stage not in ("total", "other"):
                stages.append(stage)
    head = ["side", "as", "wall s", "CPU s", "peak MB", "faces", "meshes"] + [s + " s" for s in stages]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for row in rows:
        cells = [str(row["side"]), row["representation"], "%.2f" % row["wall_s"], "%.2f" % row["cpu_s"],
                 "%.0f" % row["peak_mb"], str(row["faces"]), str(row["meshes"])]
        cells += ["%.2f" % row["stages"][s] if s in row["stages"] else "" for s in stages]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "morvane-station"))
    parser.add_argument("--side", type=int, default=6000)
    parser.add_argument("--repeats", type=int, default=1)
    parser.add_argument("--scene", choices=("station", "default"), default="station")
    args = parser.parse_args()
    rows = station_rows(args.build, args.out, args.side, args.repeats, args.scene)
    print("Structured E57 of %d x %d points (e57gen%s), morvane --simplify %s; median of %d"
          % (args.side, args.side, " --station" if args.scene == "station" else "", TOLERANCE, args.repeats))
    print(markdown(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
