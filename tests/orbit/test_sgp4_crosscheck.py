#!/usr/bin/env python3
"""Cross-check of the tracker's SGP4 propagation against an independent
implementation (Debian's python3-sgp4, WGS72OLD constants).

Runs "zentrack ephemeris" for every satellite of the shipped element files
over plus and minus one day from the epoch (up to the time the orbit
decays) and compares the positions and velocities with those of
python3-sgp4. Each set has a limit just above the agreement measured when
the limits were set, so the test fails when the agreement gets worse.

For eccentricities above 1e-4 the two models agree to about a millimetre
(they differ only in the Kepler tolerance); for eccentricities of 1e-4 or
less python3-sgp4 drops the C3 and XMCOF terms by design, so the two then
differ by centimetres (low drag) up to metres (high drag).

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

# file, satellite, largest position difference (m), largest velocity
# difference (mm/s), and whether the orbit decays within the day.
SETS = [
    ("ISS.TXT", "ISS (ZARYA)", 0.002, 0.002, False),           # e = 0.0005
    ("VANGUARD.TXT", "VANGUARD 1", 0.002, 0.002, False),       # e = 0.18
    ("SGP4TEST.TXT", "SGP4 TEST 88888", 0.002, 0.002, False),  # Spacetrack Report No. 3
    ("SGP4TEST.TXT", "DELTA 1 DEB", 0.002, 0.002, False),
    ("SGP4TEST.TXT", "CBERS 2", 0.03, 0.015, False),           # e = 8.8e-5, low drag
    ("SGP4TEST.TXT", "COSMOS 2405", 0.002, 0.002, False),      # perigee 127 km
    ("SGP4TEST.TXT", "SL-12 DEB", 0.002, 0.002, False),        # perigee 212 km
    ("SGP4TEST.TXT", "SL-6 R/B(2)", 0.002, 0.0025, True),      # decays, high drag
    ("SGP4TEST.TXT", "MINOTAUR R/B", 0.01, 0.012, True),       # sub-orbital
]
STEP = 120
SPAN = 86400


def read_record(path, name):
    with open(path, newline="") as f:
        lines = [l.rstrip("\r\n") for l in f]
    for i, line in enumerate(lines):
        if line[:16].rstrip() == name:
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
        for file_name, name, position_limit_m, velocity_limit_mms, decays in SETS:
            path = os.path.join(DATA, file_name)
            line1, line2 = read_record(path, name)
            sat = Satrec.twoline2rv(line1, line2, WGS72OLD)
            code, rows, stderr = run_ephemeris(zentrack, path, name, workdir)
            worst_r = worst_v = 0.0
            compared = clamped = 0
            for row in rows:
                t = float(row["seconds"])
                error, r, v = sat.sgp4_tsince(t / 60.0)
                if error != 0:
                    break
                if sat.em <= 1e-6:
                    # python3-sgp4 holds the drag-reduced eccentricity at
                    # 1e-6 or more, which the tracker's model does not.
                    clamped += 1
                    continue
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
            ok = ok_end and compared > 0 and worst_r <= position_limit_m and worst_v <= velocity_limit_mms
            print("%-13s %-16s e=%.7f  %4d steps  position %.6f m (limit %g)  velocity %.6f mm/s (limit %g)%s%s  %s"
                  % (file_name, name, sat.ecco, compared, worst_r, position_limit_m, worst_v, velocity_limit_mms,
                     "  decays at %+.0f s" % (last + STEP) if decays and last is not None else "",
                     "  (%d steps with e held at 1e-6 skipped)" % clamped if clamped else "",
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
