#!/usr/bin/env python3
"""OMM conversion checked against an independent implementation (Debian's
python3-sgp4, read from the installed package, never copied).

For python3-sgp4's sample OMM files (CSV and XML) and this project's own
fixtures (CSV, XML, JSON, KVN, with six-digit catalogue numbers and a
non-zero second derivative):
- "zentrack elements convert" writes the same file from every format;
- for five-digit catalogue numbers the written lines equal python3-sgp4's
  export_tle of the same set, both as read by its OMM reader (whose
  MEAN_MOTION_DDOT stays unconverted: that field is compared with the input
  value instead) and as read back from the written lines with twoline2rv;
- every set propagated by "zentrack ephemeris" from the OMM file directly
  and from the converted three lines agrees within 1 m over plus and minus
  one day, and the direct reading agrees with python3-sgp4 too (for a
  geostationary set with --deep-space);
- the passes command gives the same passes from the OMM file and the lines;
- F2 reads the converted samples and tracks them (headless run).

Usage: test_omm_reference.py PATH-TO-ZENTRACK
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

sgp4 = require("sgp4", "python3-sgp4")
from sgp4 import omm
from sgp4.api import Satrec, WGS72OLD
from sgp4.exporter import export_tle

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures", "omm")
SAMPLES = os.path.dirname(sgp4.__file__)
SPAN, STEP = 86400, 600
LIMIT_M = 1.0


def run(cmd, cwd):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout, r.stderr


def convert(zentrack, source, work, out):
    status, _, err = run([zentrack, "elements", "convert", source, "--out", out], work)
    if status != 0:
        raise AssertionError("convert %s: %s" % (source, err))
    with open(os.path.join(work, out), newline="") as f:
        return f.read()


def records(text):
    lines = text.split("\r\n")
    return [(lines[i], lines[i + 1], lines[i + 2]) for i in range(0, len(lines) - 2, 3)]


def ephemeris(zentrack, path, name, work, *extra):
    status, out, err = run([zentrack, "ephemeris", "--elements", path, "--satellite", name,
                            "--from", str(-SPAN), "--to", str(SPAN), "--step", str(STEP), *extra], work)
    if status != 0:
        raise AssertionError("ephemeris %s %s: %s" % (path, name, err))
    return [(float(r["seconds"]), float(r["x_km"]), float(r["y_km"]), float(r["z_km"]))
            for r in csv.DictReader(io.StringIO(out))]


def distance_m(a, b):
    return math.dist(a[1:], b[1:]) * 1000.0


def omm_fields(path):
    with open(path) as f:
        return list(omm.parse_csv(f) if path.endswith(".csv") else omm.parse_xml(f))


def reference_satrec(fields):
    """python3-sgp4's OMM initialisation, with WGS72OLD as zentrack and the
    second derivative converted to radians per minute cubed."""
    sat = Satrec()
    omm.initialize(sat, fields)
    epoch = sat.jdsatepoch - 2433281.5 + sat.jdsatepochF
    sat.sgp4init(WGS72OLD, "i", sat.satnum, epoch, sat.bstar, sat.ndot,
                 float(fields["MEAN_MOTION_DDOT"]) / (1440.0 * 1440.0 * 1440.0 / (2 * math.pi)),
                 sat.ecco, sat.argpo, sat.inclo, sat.mo, sat.no_kozai, sat.nodeo)
    return sat


def python_positions(sat, times):
    jd0, fr0 = sat.jdsatepoch, sat.jdsatepochF
    out = []
    for t in times:
        e, r, _ = sat.sgp4(jd0, fr0 + t / 86400.0)
        out.append((t, *r) if e == 0 else None)
    return out


def ddot_value(field):
    # sddddd-p: sign, five digits after an implied point, power of ten.
    mantissa = float(field[0].replace(" ", "") + "0." + field[1:6])
    return mantissa * 10.0 ** int(field[6:8])


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    failures = []
    worst = {"omm_vs_tle": 0.0, "omm_vs_python": 0.0}
    with tempfile.TemporaryDirectory() as work:
        groups = [
            [os.path.join(SAMPLES, "sample_omm.csv"), os.path.join(SAMPLES, "sample_omm.xml")],
            [os.path.join(FIXTURES, "objects." + ext) for ext in ("csv", "xml", "json", "kvn")],
        ]
        converted = []
        for n, group in enumerate(groups):
            texts = [convert(zentrack, p, work, "G%dF%d.TXT" % (n, i)) for i, p in enumerate(group)]
            if any(t != texts[0] for t in texts):
                failures.append("convert differs between %s" % group)
            converted.append((group, "G%dF0.TXT" % n, texts[0]))

        for group, txt, text in converted:
            written = {int(l2[2:7]) if l2[2:7].isdigit() else None: (name, l1, l2)
                       for name, l1, l2 in records(text)}
            xml_or_csv = [p for p in group if p.endswith((".csv", ".xml"))]
            for path in xml_or_csv:
                for fields in omm_fields(path):
                    number = int(fields["NORAD_CAT_ID"])
                    name = fields["OBJECT_NAME"]
                    if number > 99999:
                        continue
                    _, l1, l2 = written[number]
                    e1, e2 = export_tle(Satrec.twoline2rv(l1, l2))
                    if (e1, e2) != (l1, l2):
                        failures.append("%s: twoline2rv/export_tle gives\n  %s\n  %s\nnot\n  %s\n  %s"
                                        % (name, e1, e2, l1, l2))
                    sat = Satrec()
                    omm.initialize(sat, fields)
                    o1, o2 = export_tle(sat)
                    if o1[:44] + o1[52:68] != l1[:44] + l1[52:68] or o2 != l2:
                        failures.append("%s: OMM reader/export_tle gives\n  %s\n  %s\nnot\n  %s\n  %s"
                                        % (name, o1, o2, l1, l2))
                    if abs(ddot_value(l1[44:52]) - float(fields["MEAN_MOTION_DDOT"])) > 5e-6 * abs(
                            float(fields["MEAN_MOTION_DDOT"])) + 1e-15:
                        failures.append("%s: second derivative %s for %s" % (name, l1[44:52],
                                                                            fields["MEAN_MOTION_DDOT"]))

            for path in group:
                for name, _, _ in records(text):
                    direct = ephemeris(zentrack, path, name, work)
                    lines = ephemeris(zentrack, os.path.join(work, txt), name, work)
                    d = max(distance_m(a, b) for a, b in zip(direct, lines))
                    worst["omm_vs_tle"] = max(worst["omm_vs_tle"], d)
                    if len(direct) != len(lines) or d > LIMIT_M:
                        failures.append("%s in %s: %.3f m between OMM and three lines" % (name, path, d))
            for path in xml_or_csv:
                for fields in omm_fields(path):
                    if int(fields["NORAD_CAT_ID"]) > 339999:
                        continue
                    # python3-sgp4 takes the deep-space equations for periods
                    # of 225 minutes or more, zentrack with --deep-space.
                    deep = ["--deep-space"] if float(fields["MEAN_MOTION"]) < 6.4 else []
                    direct = ephemeris(zentrack, path, fields["OBJECT_NAME"], work, *deep)
                    ref = python_positions(reference_satrec(fields), [r[0] for r in direct])
                    d = max(distance_m(a, b) for a, b in zip(direct, ref) if b)
                    worst["omm_vs_python"] = max(worst["omm_vs_python"], d)
                    if d > LIMIT_M:
                        failures.append("%s: %.3f m from python3-sgp4" % (fields["OBJECT_NAME"], d))

        # The passes command reads OMM files too, with the same result.
        passes = [[zentrack, "passes", "--elements", path, "--satellite", "STARLINK", "--start",
                   "2026-12-20T00:00:00Z", "--days", "1", "--format", "csv"]
                  for path in (os.path.join(FIXTURES, "objects.json"), os.path.join(work, "G1F0.TXT"))]
        (s1, out1, e1), (s2, out2, e2) = (run(cmd, work) for cmd in passes)
        if s1 != 0 or s2 != 0 or out1 != out2 or len(out1.splitlines()) < 3:
            failures.append("passes from OMM and from three lines differ: %s %s" % (e1, e2))

        # F2 reads the converted files and tracks the set (headless run).
        for txt, name, number in (("G0F0.TXT", "VANGUARD", " 5 "), ("G1F0.TXT", "STARLINK", "C3456")):
            keys = ('wait:20 "0" ENTER "0" ENTER SPACE wait:5 F2 "%s" ENTER "%s" ENTER text:el.txt ENTER '
                    'wait:10 text:track.txt ENTER wait:2 ESC' % (txt, name))
            status, _, err = run([zentrack, "--display=headless", "--clock=2020-10-13T06:00:00",
                                  "--keys=" + keys], work)
            with open(os.path.join(work, "el.txt"), errors="replace") as f:
                shown = f.read()
            with open(os.path.join(work, "track.txt"), errors="replace") as f:
                track = f.read()
            if status != 0 or " Satellite Number:" not in shown or number not in shown.split(
                    " Satellite Number:")[1].split("\n")[0]:
                failures.append("F2 of %s: status %d, element display:\n%s" % (txt, status, shown[:1200]))
            if name not in track:
                failures.append("F2 of %s: the tracking display does not show %s" % (txt, name))

    print("largest difference OMM read directly / three lines: %.4f m" % worst["omm_vs_tle"])
    print("largest difference OMM read directly / python3-sgp4: %.4f m" % worst["omm_vs_python"])
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
