#!/usr/bin/env python3
"""The range rate behind `zentrack follow`'s Doppler tuning against an
independent computation: Debian's python3-skyfield (offline, built-in time
scale) propagates the same element set and gives the satellite's
Earth-fixed position and velocity (frame_xyz_and_velocity(itrs)); the
range rate from the same spherical site as the tracker's (radius 6378.135
km + elevation) is d . v / |d|.

The tracker's rates are read from the downlink frequencies it sends to a
fake radio (tests/support/fake_hamlib.py) during a whole pass of the
shipped ISS set at --speed 600: with a nominal 10 GHz downlink a step of
1 Hz is 0.03 m/s, so rdot = c (1 - F / f) is known to 0.015 m/s. They
must agree within 2 m/s (3 Hz at 437 MHz); the largest difference is
printed.

Usage: test_follow_doppler_skyfield.py PATH-TO-ZENTRACK
"""
import datetime
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import require  # noqa: E402
from fake_hamlib import FakeDaemon  # noqa: E402

np = require("numpy", "python3-numpy")
require("skyfield.framelib", "python3-skyfield")
from skyfield.api import EarthSatellite, load  # noqa: E402
from skyfield.framelib import itrs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
SITE = (33.8, -118.4, 186.0)
C_KMS = 299792.458
NOMINAL = 10_000_000_000


def main():
    zentrack = sys.argv[1]
    with open(os.path.join(DATA, "ISS.TXT"), encoding="ascii") as f:
        lines = [l.rstrip("\r\n") for l in f]
    ts = load.timescale(builtin=True)
    sat = EarthSatellite(lines[1], lines[2], lines[0], ts)
    lat, lon, elev = (math.radians(SITE[0]), math.radians(SITE[1]), SITE[2])
    site = (6378.135 + elev / 1000.0) * np.array([math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon),
                                                  math.sin(lat)])
    with tempfile.TemporaryDirectory() as workdir:
        radio = FakeDaemon()
        log = os.path.join(workdir, "follow.log")
        run = subprocess.run([zentrack, "follow", "--elements", os.path.join(DATA, "ISS.TXT"), "--satellite", "ISS",
                              "--site", "%r,%r,%r" % SITE, "--radio", "127.0.0.1:%d" % radio.port, "--downlink",
                              str(NOMINAL), "--doppler", "downlink", "--start", "2020-01-01T10:33:40Z", "--lead", "0",
                              "--speed", "600", "--passes", "1", "--log", log],
                             cwd=workdir, capture_output=True, text=True, timeout=120)
        radio.close()
        assert run.returncode == 0, run.stdout + run.stderr
        sent = [json.loads(l) for l in open(log, encoding="ascii")]
        sent = [e for e in sent if e.get("sent", "").startswith("F ")]
    times = [datetime.datetime.strptime(e["time"], "%Y-%m-%dT%H:%M:%S.%fZ") for e in sent]
    ours = np.array([C_KMS * (1.0 - int(e["sent"].split()[1]) / NOMINAL) for e in sent])
    t = ts.utc(2020, 1, 1, [x.hour for x in times], [x.minute for x in times],
               [x.second + x.microsecond / 1e6 for x in times])
    r, v = sat.at(t).frame_xyz_and_velocity(itrs)
    d = r.km - site[:, None]
    theirs = np.sum(d * v.km_per_s, axis=0) / np.sqrt(np.sum(d * d, axis=0))
    diff = np.abs(ours - theirs) * 1000.0
    k = int(np.argmax(diff))
    print("%d frequencies over the pass %s to %s; range rate %.3f to %.3f km/s" % (
        len(sent), times[0].strftime("%H:%M:%S"), times[-1].strftime("%H:%M:%S"), ours.min(), ours.max()))
    print("largest difference from skyfield: %.3f m/s at %s (%.2f Hz at 437 MHz)" % (
        diff[k], times[k].strftime("%H:%M:%S"), diff[k] / 1000.0 / C_KMS * 437e6))
    assert len(sent) > 300, len(sent)
    assert ours.min() < -5 and ours.max() > 5, (ours.min(), ours.max())
    assert diff[k] < 2.0, diff[k]
    print("PASS")


main()
