#!/usr/bin/env python3
"""The literal SGP4 transcription kept beside the tests
(tests/orbit/reference/Sgp4Reference.h, the reference of the differential
test Sgp4DifferentialTest.cc) against an independent implementation,
Debian's python3-sgp4 (WGS72OLD constants, improved mode), so that the
reference itself is never taken on trust.

Every near-Earth set of the verification set of "Revisiting Spacetrack
Report #3" and of the shipped element files, from minus one day to three
days after its epoch and at 1e4 and 1e5 minutes: the revised model of the
transcription must agree with python3-sgp4 to 1 mm and 1 mm/s (the two
read the degrees of an element set with slightly different factors, which
moves a position by well under a micrometre), and fail at the same times.
The one difference by design: the program ends an orbit where drag has
brought TEMPA (1 - C1 t - ...) to zero, since past that point the squared
TEMPA would make the semi-major axis grow again, where python3-sgp4 goes
on; such times are counted apart. The classic model (Spacetrack Report
No. 3 with the program's 1e-10 Kepler tolerance and the report's
semi-major axis) differs from the revised one by design, most in heavy
drag (about 10 km a day after the epoch for a perigee of 127 km); it must
stay within 50 km and 50 m/s over the same times, as a guard against a
wrong transcription of an equation the two share.

The deep-space transcription (tests/orbit/reference/Sgp4DeepSpaceReference.cc)
over every deep-space set of the verification set and of
tests/orbit/fixtures/DEEPSPACE.TXT at the same times: both read the
degrees with pi / 180 and follow the 2006 paper's improved mode, so they
must agree to 1e-7 km and 1e-10 km/s (measured: 2.8e-9 km, 1.9e-12 km/s)
and fail at the same times.

Usage: test_sgp4_reference.py PATH-TO-ZENTRACK (sgp4_reference lies beside it)
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import require, skip  # noqa: E402

require("sgp4.api", "python3-sgp4")
from sgp4.api import Satrec, WGS72OLD  # noqa: E402
import sgp4  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
VERIFICATION = os.path.join(os.path.dirname(sgp4.__file__), "SGP4-VER.TLE")
TIMES = [t * 37.3 for t in range(-39, 116)] + [0.0, 1e4, 1e5, -1e4]
LIMITS = {"revised": (1e-6, 1e-6), "classic": (50.0, 0.05), "deep": (1e-7, 1e-10)}  # km, km/s


def sets_of(path):
    lines = [l.rstrip("\r\n") for l in open(path)]
    out = []
    for a, b in zip(lines, lines[1:]):
        if a.startswith("1 ") and b.startswith("2 ") and len(a) >= 69 and len(b) >= 69:
            out.append((a[:69], b[:69]))
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    tool = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "sgp4_reference")
    if not os.path.exists(tool):
        print("FAIL: %s was not built" % tool)
        return 1
    if not os.path.exists(VERIFICATION):
        skip("python3-sgp4 does not ship SGP4-VER.TLE here")
    sets = sets_of(VERIFICATION)
    for name in ("ISS.TXT", "VANGUARD.TXT", "SGP4TEST.TXT"):
        sets += sets_of(os.path.join(DATA, name))
    sets += sets_of(os.path.join(HERE, "fixtures", "DEEPSPACE.TXT"))
    near, deep = [], []
    for l1, l2 in sets:
        sat = Satrec.twoline2rv(l1, l2, WGS72OLD)
        is_deep = 2 * math.pi / sat.no_unkozai >= 225.0
        for t in TIMES:
            (deep if is_deep else near).append((l1, l2, t, sat))
    failures = 0
    for model, (limit_r, limit_v) in LIMITS.items():
        cases = deep if model == "deep" else near
        stdin = "".join("%s|%s|%r\n" % (l1, l2, t) for l1, l2, t, _ in cases)
        answer = subprocess.run([tool, model], input=stdin, capture_output=True, text=True, check=True)
        worst_r = worst_v = 0.0
        compared = alike = own_check = 0
        for (l1, l2, t, sat), line in zip(cases, answer.stdout.splitlines()):
            error, r, v = sat.sgp4_tsince(t)
            ours_failed = line.startswith("failed")
            # python3-sgp4's error 6 (decayed) is its radius check, which the
            # program makes too; 1 to 5 are the mean elements' checks.
            if error == 0 and line == "failed semi-major axis at or below zero":
                own_check += 1
                continue
            if model != "classic" and (error != 0) != ours_failed:
                print("FAIL %s %s t=%g: python3-sgp4 error %d, reference %s" % (model, l2[2:7], t, error, line))
                failures += 1
                continue
            if error != 0 or ours_failed:
                alike += 1
                continue
            numbers = [float(x) for x in line.split()]
            dr = math.dist(numbers[:3], r)
            dv = math.dist(numbers[3:], v)
            compared += 1
            worst_r, worst_v = max(worst_r, dr), max(worst_v, dv)
            if dr > limit_r or dv > limit_v:
                print("FAIL %s %s t=%g: |dr| %.3g km |dv| %.3g km/s" % (model, l2[2:7], t, dr, dv))
                failures += 1
        print("%s: %d compared, %d failed alike, %d ended by TEMPA at 0, largest |dr| %.3g km, |dv| %.3g km/s"
              " (limits %g km, %g km/s)" % (model, compared, alike, own_check, worst_r, worst_v, limit_r, limit_v))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
