#!/usr/bin/env python3
"""Every sunlit stretch of a pass against an independent shadow computation.

"zentrack passes --all --format csv" over one day for the GPS and Galileo
sets of fixtures/GNSS.TXT (at the March equinox, when four of their planes
pass through the Earth's shadow) lists each pass's sunlit stretches in
sunlit_intervals. The same stretches are computed here from:

- the satellite's position from Debian's python3-sgp4 (WGS72OLD, improved
  mode: the revised model the command uses by default), in its true-equator
  frame;
- the Sun's direction from python3-ephem (apparent geocentric right
  ascension and declination of date);
- the Earth's shadow as the tracker models it: a cylinder of 6378.135 km
  radius behind the Earth.

The shadow margin is sampled every second from AOS to LOS and its zeros
interpolated. Every pass must have as many stretches as the reference, each
end within 2 seconds of it; at least five passes must hold an eclipse
between two sunlit stretches. The largest difference is printed.

Usage: test_passes_shadow.py PATH-TO-ZENTRACK
"""
import csv
import datetime
import io
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import require  # noqa: E402

ephem = require("ephem", "python3-ephem")
require("sgp4.api", "python3-sgp4")
from sgp4.api import Satrec, WGS72OLD  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixtures", "GNSS.TXT")
START = "2021-03-20T12:00:00Z"
EARTH_RADIUS_KM = 6378.135
LIMIT_S = 2.0


def read_sets():
    """{catalogue number: Satrec} of the fixture."""
    with open(FIXTURE) as f:
        lines = [l.rstrip("\r\n") for l in f if not l.startswith("-")]
    return {int(lines[i + 1][2:7]): Satrec.twoline2rv(lines[i + 1], lines[i + 2], WGS72OLD)
            for i in range(0, len(lines) - 2, 3)}


def instant(iso):
    return datetime.datetime.strptime(iso, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)


def sun_direction(when):
    """The Sun's unit vector, true equator and equinox of date."""
    sun = ephem.Sun(ephem.Date(when.replace(tzinfo=None)))
    ra, dec = float(sun.g_ra), float(sun.g_dec)
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def margin(sat, when):
    """Positive in sunlight: the distance (km) outside the shadow cylinder."""
    jd = when.timestamp() / 86400.0 + 2440587.5
    error, r, _ = sat.sgp4(math.floor(jd), jd - math.floor(jd))
    if error:
        raise RuntimeError("python3-sgp4 error %d at %s" % (error, when))
    s = sun_direction(when)
    along = sum(a * b for a, b in zip(r, s))
    if along >= 0:
        return 1e9
    off = math.sqrt(max(0.0, sum(a * a for a in r) - along * along))
    return off - EARTH_RADIUS_KM


def reference_stretches(sat, aos, los):
    """The sunlit stretches from AOS to LOS, sampled every second."""
    span = (los - aos).total_seconds()
    steps = max(1, int(math.ceil(span)))
    times = [aos + datetime.timedelta(seconds=span * k / steps) for k in range(steps + 1)]
    values = [margin(sat, t) for t in times]
    stretches, start = [], aos if values[0] > 0 else None
    for k in range(1, len(times)):
        a, b = values[k - 1], values[k]
        if (a > 0) != (b > 0):
            crossing = times[k - 1] + (times[k] - times[k - 1]) * (a / (a - b))
            if b > 0:
                start = crossing
            else:
                stretches.append((start, crossing))
                start = None
    if start is not None:
        stretches.append((start, los))
    return stretches


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    sets = read_sets()
    with tempfile.TemporaryDirectory() as workdir:
        run = subprocess.run([zentrack, "passes", "--elements", FIXTURE, "--all", "--start", START, "--days", "1",
                              "--format", "csv"], cwd=workdir, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        print("zentrack passes failed: %s" % run.stderr)
        return 1
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    failures = eclipsed = 0
    worst = 0.0
    for row in rows:
        sat = sets[int(row["catalogue_number"])]
        aos, los = instant(row["aos_utc"]), instant(row["los_utc"])
        got = [tuple(instant(t) for t in part.split("/")) for part in row["sunlit_intervals"].split(";") if part]
        want = reference_stretches(sat, aos, los)
        eclipsed += len(got) > 1
        problems = []
        if len(got) != len(want):
            problems.append("%d stretches, the reference %d" % (len(got), len(want)))
        else:
            for (a, b), (c, d) in zip(got, want):
                for x, y in ((a, c), (b, d)):
                    # AOS and LOS are printed to 0.1 s as the stretches are.
                    difference = abs((x - y).total_seconds())
                    worst = max(worst, difference)
                    if difference > LIMIT_S:
                        problems.append("%s against %s" % (x.isoformat(), y.isoformat()))
        print("%-24s AOS %s  %d sunlit stretch(es)  %s" % (row["name"], row["aos_utc"], len(got),
                                                            "ok" if not problems else "FAILED: " + "; ".join(problems)))
        failures += bool(problems)
    print("%d passes, %d with an eclipse between sunlit stretches, largest difference %.2f s, %d failed"
          % (len(rows), eclipsed, worst, failures))
    if eclipsed < 5:
        print("FAILED: fewer than five passes with an eclipse")
        return 1
    return 1 if failures or not rows else 0


if __name__ == "__main__":
    sys.exit(main())
