#!/usr/bin/env python3
"""Verification of the revised SGP4 model (the default of the batch
commands) against the verification set of "Revisiting Spacetrack Report #3"
(AIAA 2006-6753) as Debian's python3-sgp4 ships it: SGP4-VER.TLE (the
cases) and tcppver.out (the output of the paper's C++ program, made with
the WGS-72 constants).

Every case of SGP4-VER.TLE is run with "zentrack ephemeris" at every time
that tcppver.out lists for it: t = 0, then from the start to the stop time
of the case's line 2 (columns 70 on) at its step, and the stop time when it
is off the step grid. The cases cover the deep-space equations (periods of
225 minutes and more), a near-Earth set with an eccentricity below 1e-4
(28057), and sets near decay whose mean eccentricity falls to the floor of
1e-6 (22312, 28350, 29141). Each position must lie within 1 mm and each velocity within 1 mm/s
of python3-sgp4 (Satrec.twoline2rv(line1, line2, WGS72OLD), whose gravity
constants are the tracker's), and each position within 3 m of tcppver.out
(the two constant sets alone differ by up to 2.1 m on these cases). Where
python3-sgp4 reports an error, the tracker must stop with an error at the
same time and print no row from there on.

The cases 33333 to 33335 of SGP4-VER.TLE carry wrong check digits; they
are written with corrected ones (the tracker's check-digit rule is kept).

Usage: test_sgp4_deepspace_verification.py PATH-TO-ZENTRACK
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

import sgp4

PACKAGE = os.path.dirname(os.path.abspath(sgp4.__file__))
TLE_FILE = os.path.join(PACKAGE, "SGP4-VER.TLE")
CPP_OUTPUT = os.path.join(PACKAGE, "tcppver.out")

POSITION_LIMIT_M = 0.001      # against python3-sgp4
VELOCITY_LIMIT_MMS = 1.0      # against python3-sgp4
CPP_POSITION_LIMIT_M = 3.0    # against tcppver.out (WGS-72)


def with_check_digit(line):
    """The first 68 columns and the check digit computed from them."""
    body = line[:68]
    total = sum(int(c) if c.isdigit() else (1 if c == "-" else 0) for c in body)
    return body + str(total % 10)


def read_cases():
    """(line 1, line 2, start, stop, step) for every case, in file order."""
    with open(TLE_FILE) as f:
        lines = [l.rstrip("\r\n") for l in f]
    cases = []
    for i, line in enumerate(lines):
        if line.startswith("1 ") and i + 1 < len(lines) and lines[i + 1].startswith("2 "):
            line2 = lines[i + 1]
            start, stop, step = (float(v) for v in line2[69:].split())
            cases.append((with_check_digit(line), with_check_digit(line2), start, stop, step))
    return cases


def read_cpp_output():
    """Per case in file order: {minutes: (x, y, z, vx, vy, vz)}."""
    blocks = []
    with open(CPP_OUTPUT) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if fields[-1] == "xx":
                blocks.append({})
            else:
                values = [float(v) for v in fields[:7]]
                blocks[-1][key(values[0])] = tuple(values[1:7])
    return blocks


def case_times(start, stop, step):
    """The times of tcppver.out: 0, then start to stop at the step, and stop,
    each from the whole step count so that no rounding accumulates."""
    times = [0.0]
    k = 0 if abs(start) > 1e-8 else 1
    while start + k * step < stop - 1e-9:
        times.append(start + k * step)
        k += 1
    times.append(stop)
    return times


def key(minutes):
    """A time as the key of the tables, rounded to a microminute: tcppver.out
    prints eight decimals, the tracker 15 significant digits of seconds."""
    return round(minutes, 6)


def runs_of(times, step):
    """The times as runs of the ephemeris command: (from, to, step) in
    seconds, each run on one step grid."""
    runs = []
    for t in times:
        if runs and abs(t - (runs[-1][1] + step)) < 1e-9:
            runs[-1][1] = t
        else:
            runs.append([t, t])
    return [(a * 60.0, b * 60.0, step * 60.0) for a, b in runs]


def run_ephemeris(zentrack, workdir, first, last, step):
    result = subprocess.run(
        [zentrack, "ephemeris", "--elements", "CASE.TXT", "--satellite", "CASE",
         "--from", repr(first), "--to", repr(last), "--step", repr(step)],
        cwd=workdir, capture_output=True, text=True, timeout=120)
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    return result.returncode, rows, result.stderr


def vector(row, keys):
    return [float(row[k]) for k in keys]


def check_case(zentrack, workdir, case, cpp):
    line1, line2, start, stop, step = case
    number = int(line1[2:7])
    sat = Satrec.twoline2rv(line1, line2, WGS72OLD)
    with open(os.path.join(workdir, "CASE.TXT"), "w") as f:
        f.write("CASE %05d\r\n%s\r\n%s\r\n" % (number, line1, line2))
    times = case_times(start, stop, step)

    # Where the reference stops: its first error.
    expected_error = None
    for t in times:
        error, _, _ = sat.sgp4_tsince(t)
        if error:
            expected_error = t
            break
    wanted = [t for t in times if expected_error is None or t < expected_error]

    problems = []
    got = {}
    stopped_at = None
    for first, last, run_step in runs_of(times, step):
        code, rows, stderr = run_ephemeris(zentrack, workdir, first, last, run_step)
        for row in rows:
            got[key(float(row["seconds"]) / 60.0)] = row
        if code != 0:
            if "orbit decayed at" in stderr:
                stopped_at = float(stderr.split("orbit decayed at ")[1].split(" s")[0]) / 60.0
            elif "cannot be set up" in stderr:
                stopped_at = 0.0
            else:
                problems.append("exit status %d: %s" % (code, stderr.strip()))
            break

    worst = {"py_r": 0.0, "py_v": 0.0, "cpp_r": 0.0, "cpp_v": 0.0}
    for t in wanted:
        row = got.get(key(t))
        if row is None:
            problems.append("no row at %g min" % t)
            continue
        _, r, v = sat.sgp4_tsince(t)
        position = vector(row, ("x_km", "y_km", "z_km"))
        velocity = vector(row, ("vx_km_s", "vy_km_s", "vz_km_s"))
        worst["py_r"] = max(worst["py_r"], math.dist(r, position) * 1000.0)
        worst["py_v"] = max(worst["py_v"], math.dist(v, velocity) * 1e6)
        if key(t) in cpp:
            reference = cpp[key(t)]
            worst["cpp_r"] = max(worst["cpp_r"], math.dist(reference[:3], position) * 1000.0)
            worst["cpp_v"] = max(worst["cpp_v"], math.dist(reference[3:], velocity) * 1e6)
        else:
            problems.append("tcppver.out has no line at %g min" % t)
    if any(t >= key(expected_error) for t in got) if expected_error is not None else False:
        problems.append("rows at or after the reference's error at %g min" % expected_error)
    if expected_error is None and stopped_at is not None:
        problems.append("stopped with an error at %g min where the reference does not" % stopped_at)
    if expected_error is not None and (stopped_at is None or abs(stopped_at - expected_error) > 1e-9):
        problems.append("reference stops at %g min, the tracker %s" %
                        (expected_error, "at %g min" % stopped_at if stopped_at is not None else "not at all"))
    if worst["py_r"] > POSITION_LIMIT_M:
        problems.append("position %.6f m from python3-sgp4" % worst["py_r"])
    if worst["py_v"] > VELOCITY_LIMIT_MMS:
        problems.append("velocity %.6f mm/s from python3-sgp4" % worst["py_v"])
    if worst["cpp_r"] > CPP_POSITION_LIMIT_M:
        problems.append("position %.3f m from tcppver.out" % worst["cpp_r"])

    print("%05d %4d times  python3-sgp4: %.6f mm %.6f mm/s  tcppver.out: %.4f m %.4f mm/s%s  %s"
          % (number, len(wanted), worst["py_r"] * 1000.0, worst["py_v"], worst["cpp_r"], worst["cpp_v"],
             "  error at %g min" % expected_error if expected_error is not None else "",
             "ok" if not problems else "FAILED: " + "; ".join(problems)))
    return not problems


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    cases = read_cases()
    cpp_blocks = read_cpp_output()
    if len(cases) != len(cpp_blocks):
        raise SystemExit("SGP4-VER.TLE has %d cases, tcppver.out %d" % (len(cases), len(cpp_blocks)))
    failures = checked = 0
    with tempfile.TemporaryDirectory() as workdir:
        for case, cpp in zip(cases, cpp_blocks):
            checked += 1
            if not check_case(zentrack, workdir, case, cpp):
                failures += 1
    print("%d cases, %d failed" % (checked, failures))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
