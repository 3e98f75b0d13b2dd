#!/usr/bin/env python3
"""Cross-check of "zentrack passes" against an independent model: Debian's
python3-skyfield (offline: built-in time scale, no ephemeris files).

Skyfield propagates the same element sets (its own SGP4) and turns them to
the Earth-fixed frame (frame_xyz(itrs)) every 30 seconds; eight-point
Lagrange interpolation of those positions (good to well under a metre)
gives them on a 1-second grid, on which the passes are found, with the
crossings interpolated and the culmination refined on a 0.01-second grid.

By default the tracker places the site on its spherical Earth (latitude,
longitude and the radius 6378.135 km + elevation), so the skyfield side
uses that site too; with --geodetic the tracker takes the latitude as
geodetic, and the skyfield side then uses skyfield's own WGS-84 site.

The pass lists must agree one to one (passes that only graze the horizon,
under 0.1 degree, and passes cut by the window are left out of the
matching), AOS, TCA and LOS within 2 s and the highest elevation within
0.05 degree for the spherical site, and within 3 s and 0.1 degree for the
geodetic one. The largest differences are printed.

Usage: test_passes_skyfield.py PATH-TO-ZENTRACK
"""
import os

# One thread for numpy: the arrays are small, and thread start-up costs
# more than it saves.
for _name in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(_name, "1")

import csv
import datetime
import io
import math
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import require  # noqa: E402

np = require("numpy", "python3-numpy")
require("skyfield.framelib", "python3-skyfield")
from skyfield.api import EarthSatellite, load, wgs84  # noqa: E402
from skyfield.framelib import itrs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))

# Real near-Earth sets (periods under 225 minutes) of the shipped files.
SETS = [("ISS.TXT", "ISS (ZARYA)"), ("SGP4TEST.TXT", "DELTA 1 DEB"), ("SGP4TEST.TXT", "CBERS 2"),
        ("VANGUARD.TXT", "VANGUARD 1")]
SITES = [(33.8, -118.4, 186.0), (45.0, 7.0, 300.0), (60.0, 25.0, 100.0), (-33.9, 18.4, 0.0)]
DAYS = 3
EARTH_RADIUS_KM = 6378.135


def read_set(file_name, name):
    with open(os.path.join(DATA, file_name), encoding="ascii", errors="replace") as f:
        lines = [l.rstrip("\r\n") for l in f]
    for k, line in enumerate(lines):
        if line.strip() == name:
            return lines[k + 1], lines[k + 2]
    raise SystemExit("no set " + name)


def iso(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)


def tracker_passes(zentrack, workdir, file_name, name, site, start, geodetic):
    args = [zentrack, "passes", "--elements", os.path.join(DATA, file_name), "--satellite", name, "--site",
            "%r,%r,%r" % site, "--start", start.strftime("%Y-%m-%dT%H:%M:%SZ"), "--days", str(DAYS),
            "--format", "csv"]
    if geodetic:
        args.append("--geodetic")
    out = subprocess.run(args, cwd=workdir, capture_output=True, text=True, check=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    return [dict(aos=iso(r["aos_utc"]), tca=iso(r["tca_utc"]), los=iso(r["los_utc"]),
                 max=float(r["tca_elevation_deg"]), cut=r["under_way"] != "") for r in rows]


def site_frame(site, geodetic):
    lat, lon, elev = site
    if geodetic:
        s = wgs84.latlon(lat, lon, elevation_m=elev)
        position = s.itrs_xyz.km
    else:
        p, l = math.radians(lat), math.radians(lon)
        position = (EARTH_RADIUS_KM + elev / 1000.0) * np.array([math.cos(p) * math.cos(l),
                                                                 math.cos(p) * math.sin(l), math.sin(p)])
    p, l = math.radians(lat), math.radians(lon)
    up = np.array([math.cos(p) * math.cos(l), math.cos(p) * math.sin(l), math.sin(p)])
    return np.asarray(position), up


def elevations(xyz, position, up):
    d0, d1, d2 = xyz[0] - position[0], xyz[1] - position[1], xyz[2] - position[2]
    return np.degrees(np.arcsin((up[0] * d0 + up[1] * d1 + up[2] * d2) / np.sqrt(d0 * d0 + d1 * d1 + d2 * d2)))


STEP = 30.0
ORDER = 8


class Positions:
    """Skyfield's Earth-fixed positions every STEP seconds from a start, and
    their Lagrange interpolation at any second of the window."""

    def __init__(self, sat, ts, start, seconds):
        self.first = -STEP * ORDER
        self.nodes = np.arange(self.first, seconds + STEP * (ORDER + 1), STEP)
        t = ts.utc(start.year, start.month, start.day, start.hour, start.minute, start.second + self.nodes)
        self.xyz = sat.at(t).frame_xyz(itrs).km

    def at(self, t):
        t = np.asarray(t, dtype=float)
        k = np.clip(np.floor((t - self.first) / STEP).astype(int) - ORDER // 2 + 1, 0, len(self.nodes) - ORDER)
        u = (t - self.first) / STEP - k
        out = np.zeros((3, len(t)))
        for j in range(ORDER):
            w = np.ones(len(t))
            for m in range(ORDER):
                if m != j:
                    w *= (u - m) / (j - m)
            out += self.xyz[:, k + j] * w
        return out


def coarse_passes(e):
    """Runs of the 1-second grid at or above the horizon, with the crossings
    interpolated and the highest sample."""
    above = (e >= 0.0).astype(np.int8)
    edges = np.diff(np.concatenate(([0], above, [0])))
    firsts, ends = np.flatnonzero(edges == 1), np.flatnonzero(edges == -1)
    n = len(e)
    passes = []
    for first, end in zip(firsts, ends):
        last = end - 1
        cut = first == 0 or last == n - 1
        aos = first - 1 + (0.0 - e[first - 1]) / (e[first] - e[first - 1]) if first > 0 else 0.0
        los = last + (0.0 - e[last]) / (e[last + 1] - e[last]) if last < n - 1 else float(last)
        top = first + int(np.argmax(e[first:last + 1]))
        passes.append(dict(aos=aos, top=top, los=los, cut=cut))
    return passes


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    ts = load.timescale(builtin=True)
    failures = []
    worst = {False: [0.0, 0.0, 0.0, 0.0], True: [0.0, 0.0, 0.0, 0.0]}
    compared = {False: 0, True: 0}
    with tempfile.TemporaryDirectory() as workdir:
        for file_name, name in SETS:
            line1, line2 = read_set(file_name, name)
            sat = EarthSatellite(line1, line2, name, ts)
            epoch = sat.epoch.utc_datetime()
            start = (epoch + datetime.timedelta(minutes=1)).replace(second=0, microsecond=0)
            seconds = np.arange(0, DAYS * 86400 + 1, 1.0)
            positions = Positions(sat, ts, start, DAYS * 86400)
            xyz = positions.at(seconds)
            # The interpolation against skyfield's own positions.
            probe = np.array([1234.5, 86400.25, 2 * 86400 + 777.75])
            tp = ts.utc(start.year, start.month, start.day, start.hour, start.minute, start.second + probe)
            error = np.max(np.abs(positions.at(probe) - sat.at(tp).frame_xyz(itrs).km))
            if error > 0.001:
                failures.append("%s: interpolation off by %.4f km" % (name, error))
            cases = []
            for site in SITES:
                for geodetic in (False, True):
                    position, up = site_frame(site, geodetic)
                    cases.append((site, geodetic, position, up, coarse_passes(elevations(xyz, position, up))))
            fine = np.arange(-1.5, 1.5, 0.01)
            for site, geodetic, position, up, ref in cases:
                for p in ref:
                    grid = p["top"] + fine
                    ef = elevations(positions.at(grid), position, up)
                    j = int(np.argmax(ef))
                    p["tca"], p["max"] = grid[j], float(ef[j])
                ours = tracker_passes(zentrack, workdir, file_name, name, site, start, geodetic)
                label = "%s at %r%s" % (name, site, " geodetic" if geodetic else "")

                def offset(when):
                    return (when - start).total_seconds()

                mine = [dict(aos=offset(p["aos"]), tca=offset(p["tca"]), los=offset(p["los"]), max=p["max"],
                             cut=p["cut"]) for p in ours]
                for p in ref:
                    if p["cut"] or p["max"] < 0.1:
                        continue
                    match = [q for q in mine if abs(q["aos"] - p["aos"]) < 60]
                    if len(match) != 1:
                        failures.append("%s: pass at %.1f s has %d matches" % (label, p["aos"], len(match)))
                        continue
                    q = match[0]
                    d = [abs(q["aos"] - p["aos"]), abs(q["tca"] - p["tca"]), abs(q["los"] - p["los"]),
                         abs(q["max"] - p["max"])]
                    worst[geodetic] = [max(x, y) for x, y in zip(worst[geodetic], d)]
                    compared[geodetic] += 1
                for q in mine:
                    if q["cut"] or q["max"] < 0.1:
                        continue
                    if not [p for p in ref if abs(q["aos"] - p["aos"]) < 60]:
                        failures.append("%s: the tracker's pass at %.1f s has no match" % (label, q["aos"]))
    for geodetic, (seconds_limit, degrees_limit) in ((False, (2.0, 0.05)), (True, (3.0, 0.1))):
        w = worst[geodetic]
        print("%s site: %d passes; largest differences AOS %.2f s, TCA %.2f s, LOS %.2f s, max elevation %.4f deg"
              % ("geodetic" if geodetic else "spherical", compared[geodetic], w[0], w[1], w[2], w[3]))
        if max(w[:3]) > seconds_limit or w[3] > degrees_limit:
            failures.append("differences above %.1f s / %.2f deg" % (seconds_limit, degrees_limit))
        if compared[geodetic] < 20:
            failures.append("too few passes compared")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
