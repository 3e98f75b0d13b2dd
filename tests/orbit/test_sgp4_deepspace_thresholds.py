#!/usr/bin/env python3
"""The deep-space propagator's shortcuts against an independent
implementation: random deep-space sets (python3-sgp4, WGS72OLD, improved
mode, as the reference), placed at and around the thresholds of the fast
path: the one-day and half-day resonances and no resonance, inclinations
below and above 3 degrees (the node's lunar-solar rate) and 0.2 radians
(Lyddane's modification) and near 180 degrees, eccentricities from 1e-7
to 0.9 (Kepler's steps held to 0.95, the turned sines and cosines of the
large and small steps), and times from a minute to 1e5 minutes from the
epoch on both sides (the 8-minute grid of the bodies' anomalies, the
resonance integration in both directions).

"zentrack ephemeris" (the revised model, its default) must agree with
python3-sgp4 to 1 mm and 1 mm/s at every time both compute, and end where
it ends. Prints the largest difference per quantity.

Usage: test_sgp4_deepspace_thresholds.py PATH-TO-ZENTRACK
"""
import csv
import io
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import require  # noqa: E402

require("sgp4.api", "python3-sgp4")
from sgp4.api import Satrec, WGS72OLD  # noqa: E402

POSITION_LIMIT_KM = 1e-6
VELOCITY_LIMIT_KMS = 1e-6


def checksum(line):
    return sum(int(c) if c.isdigit() else (1 if c == "-" else 0) for c in line[:68]) % 10


def tle(number, inclination, raan, e, perigee, anomaly, revs, bstar_text):
    l1 = "1 %05dU 20001A   20100.50000000  .00000000  00000-0 %s 0  999" % (number, bstar_text)
    l2 = "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f    1" % (
        number, inclination, raan, round(e * 1e7), perigee, anomaly, revs)
    l1 = l1[:68] + str(checksum(l1))
    l2 = l2[:68] + str(checksum(l2))
    return l1, l2


def sets():
    rnd = random.Random(19)
    out = []
    # (mean motion rev/day, eccentricities): one-day resonance (GEO),
    # half-day resonance (Molniya), half-day without it (GPS), and
    # periods far from both.
    families = [
        (1.0027, [1e-7, 2e-4, 0.01, 0.1]),
        (0.9, [1e-4, 0.05]),
        (1.2, [0.3]),
        (2.0056, [1e-7, 0.01, 0.2]),
        (2.0061, [0.55, 0.65, 0.72]),
        (3.0, [0.4, 0.6]),
        (4.5, [0.5, 0.55]),
        (0.3, [0.9]),
    ]
    inclinations = [0.0, 0.5, 2.9, 3.1, 11.4, 11.5, 28.5, 63.4, 98.0, 179.5]
    number = 90100
    for revs, eccentricities in families:
        for e in eccentricities:
            for inc in rnd.sample(inclinations, 3):
                number += 1
                bstar = rnd.choice([" 00000-0", " 10000-3", "-11606-4"])
                out.append(tle(number, inc, rnd.uniform(0, 360), e, rnd.uniform(0, 360), rnd.uniform(0, 360),
                               revs, bstar))
    return out


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    failures = 0
    worst_r = worst_v = 0.0
    compared = 0
    spans = [(-1440 * 60, 1440 * 60, 1117), (0, 6e6, 60013), (-6e6, 0, 60013)]
    with tempfile.TemporaryDirectory() as workdir:
        path = os.path.join(workdir, "DEEP.TXT")
        records = sets()
        with open(path, "w") as f:
            for k, (l1, l2) in enumerate(records):
                f.write("SET %d\n%s\n%s\n" % (k + 1, l1, l2))
        for k, (l1, l2) in enumerate(records):
            sat = Satrec.twoline2rv(l1, l2, WGS72OLD)
            if 2 * math.pi / sat.no_unkozai < 225.0:
                continue
            for start, stop, step in spans:
                result = subprocess.run(
                    [zentrack, "ephemeris", "--elements", path, "--satellite", "*%d" % (k + 1),
                     "--from", str(start), "--to", str(stop), "--step", str(step)],
                    cwd=workdir, capture_output=True, text=True, timeout=120)
                rows = list(csv.DictReader(io.StringIO(result.stdout)))
                for row in rows:
                    t = float(row["seconds"])
                    error, r, v = sat.sgp4_tsince(t / 60.0)
                    if error != 0:
                        print("FAIL %s t=%g: python3-sgp4 error %d where zentrack computes" % (l2[2:7], t, error))
                        failures += 1
                        break
                    dr = math.dist(r, [float(row[c]) for c in ("x_km", "y_km", "z_km")])
                    dv = math.dist(v, [float(row[c]) for c in ("vx_km_s", "vy_km_s", "vz_km_s")])
                    compared += 1
                    worst_r, worst_v = max(worst_r, dr), max(worst_v, dv)
                    if dr > POSITION_LIMIT_KM or dv > VELOCITY_LIMIT_KMS:
                        print("FAIL %s (i %.1f e %.7f) t=%g s: |dr| %.3g km |dv| %.3g km/s"
                              % (l2[2:7], math.degrees(sat.inclo), sat.ecco, t, dr, dv))
                        failures += 1
                expected_rows = int((stop - start) // step) + 1
                if len(rows) < expected_rows:
                    # zentrack stopped where the orbit decayed: python3-sgp4
                    # must fail there too.
                    t = start + len(rows) * step
                    error, _, _ = sat.sgp4_tsince(t / 60.0)
                    if error == 0:
                        print("FAIL %s: zentrack ends at %g s (%s), python3-sgp4 goes on"
                              % (l2[2:7], t, result.stderr.strip()[:120]))
                        failures += 1
    print("%d sets, %d times compared, largest |dr| %.3g km, |dv| %.3g km/s (limits %g km, %g km/s)"
          % (len(sets()), compared, worst_r, worst_v, POSITION_LIMIT_KM, VELOCITY_LIMIT_KMS))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
