#!/usr/bin/env python3
"""Cross-check of the tracker's SGP4 propagation against an independent
implementation (Debian's python3-sgp4, WGS72OLD constants, improved mode).

Runs "zentrack ephemeris" (the revised model, its default) for every
satellite of the shipped element files and of the deep-space test file over
plus and minus one day from the epoch (up to the time the orbit decays)
and compares the positions and velocities with those of python3-sgp4:
within 1 mm and 1 mm/s for every set, also where the eccentricity is 1e-4
or less (the revised model leaves out the two drag terms that divide by
it) and near decay (the mean eccentricity held at 1e-6).

Usage: test_sgp4_crosscheck.py PATH-TO-ZENTRACK
"""
import csv
import io
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import require  # noqa: E402

require("sgp4.api", "python3-sgp4")
from sgp4.api import Satrec, WGS72OLD  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
FIXTURES = os.path.join(HERE, "fixtures")

POSITION_LIMIT_M = 0.001
VELOCITY_LIMIT_MMS = 1.0

# folder, file, satellite, and whether the orbit decays within the day.
SETS = [
    (DATA, "ISS.TXT", "ISS (ZARYA)", False),           # e = 0.0005
    (DATA, "VANGUARD.TXT", "VANGUARD 1", False),       # e = 0.18
    (DATA, "SGP4TEST.TXT", "SGP4 TEST 88888", False),  # Spacetrack Report No. 3
    (DATA, "SGP4TEST.TXT", "DELTA 1 DEB", False),
    (DATA, "SGP4TEST.TXT", "CBERS 2", False),          # e = 8.8e-5
    (DATA, "SGP4TEST.TXT", "COSMOS 2405", False),      # perigee 127 km
    (DATA, "SGP4TEST.TXT", "SL-12 DEB", False),        # perigee 212 km
    (DATA, "SGP4TEST.TXT", "SL-6 R/B(2)", True),       # decays, high drag, e falls to 1e-6
    (DATA, "SGP4TEST.TXT", "MINOTAUR R/B", True),      # sub-orbital
    (FIXTURES, "DEEPSPACE.TXT", "GEO TEST 90001", False),
    (FIXTURES, "DEEPSPACE.TXT", "MOLNIYA TEST", False),
    (FIXTURES, "DEEPSPACE.TXT", "GPS TEST 90003", False),
    (FIXTURES, "DEEPSPACE.TXT", "GEO INCLINED", False),
]
STEP = 120
SPAN = 86400


def read_record(path, name):
    with open(path, newline="") as f:
        lines = [l.rstrip("\r\n") for l in f]
    for i, line in enumerate(lines):
        if line.strip() == name or line.startswith(name + " "):
            return lines[i + 1], lines[i + 2]
    raise SystemExit("no record %s in %s" % (name, path))


def run_ephemeris(zentrack, path, name, workdir):
    result = subprocess.run(
        [zentrack, "ephemeris", "--elements", path, "--satellite", name,
         "--from", str(-SPAN), "--to", str(SPAN), "--step", str(STEP)],
        cwd=workdir, capture_output=True, text=True, timeout=120)
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    return result.returncode, rows, result.stderr


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as workdir:
        for folder, file_name, name, decays in SETS:
            path = os.path.join(folder, file_name)
            line1, line2 = read_record(path, name)
            sat = Satrec.twoline2rv(line1, line2, WGS72OLD)
            code, rows, stderr = run_ephemeris(zentrack, path, name, workdir)
            worst_r = worst_v = 0.0
            compared = 0
            for row in rows:
                t = float(row["seconds"])
                error, r, v = sat.sgp4_tsince(t / 60.0)
                if error != 0:
                    break
                dr = math.dist(r, [float(row[k]) for k in ("x_km", "y_km", "z_km")]) * 1000.0
                dv = math.dist(v, [float(row[k]) for k in ("vx_km_s", "vy_km_s", "vz_km_s")]) * 1e6
                worst_r, worst_v = max(worst_r, dr), max(worst_v, dv)
                compared += 1
            # Where the rows end: the whole span, or the decay, which the
            # other implementation must also see within a few steps.
            last = float(rows[-1]["seconds"]) if rows else None
            if decays:
                ok_end = code == 1 and "decayed" in stderr and last is not None and last < SPAN
                if ok_end:
                    error, _, _ = sat.sgp4_tsince((last + STEP) / 60.0)
                    ok_end = error != 0
            else:
                ok_end = code == 0 and last == SPAN
            ok = ok_end and compared > 0 and worst_r <= POSITION_LIMIT_M and worst_v <= VELOCITY_LIMIT_MMS
            print("%-13s %-18s e=%.7f  %4d steps  position %.3f mm  velocity %.6f mm/s%s  %s"
                  % (file_name, name, sat.ecco, compared, worst_r * 1000.0, worst_v,
                     "  decays at %+.0f s" % (last + STEP) if decays and last is not None else "",
                     "ok" if ok else "FAILED"))
            if not ok:
                failures += 1
                if stderr:
                    print("  stderr: " + stderr.strip())
    passed = len(SETS) - failures
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
