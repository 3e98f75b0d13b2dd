#!/usr/bin/env python3
"""The classic model (--classic) of the batch commands gives the numbers the
tracker has always given, byte for byte.

For every set of the shipped element files and of the deep-space test file,
"zentrack ephemeris --classic" over plus and minus one day from the epoch
at a 60-second step, and for every file "zentrack passes --classic --all
--format csv" over three days from a fixed start at the built-in site, are
reduced to SHA-256 digests and compared with the digests recorded in
fixtures/classic_outputs.txt, which were made by the tracker before the
revised model became the default. Only the columns that existed then
count: columns appended since (the ephemeris' calendar time, the passes'
satellite identity and sunlit intervals) are cut off before the digest.

Set ZENTRACK_RECORD_CLASSIC_OUTPUTS=1 to print new digest lines instead.

Usage: test_classic_outputs.py PATH-TO-ZENTRACK
"""
import csv
import hashlib
import io
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
ORBIT_FIXTURES = os.path.normpath(os.path.join(HERE, "..", "orbit", "fixtures"))
RECORD = os.path.join(HERE, "fixtures", "classic_outputs.txt")

FILES = [os.path.join(DATA, n) for n in ("ISS.TXT", "VANGUARD.TXT", "SGP4TEST.TXT")] + [
    os.path.join(ORBIT_FIXTURES, "DEEPSPACE.TXT")]
EPHEMERIS_COLUMNS = 14
PASSES_COLUMNS = 15


def set_count(path):
    with open(path) as f:
        return sum(1 for line in f if line.startswith("1 "))


def digest(text, columns):
    """The digest of the CSV text cut to its first columns, with the
    status and standard error of the run kept beside it."""
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    for row in csv.reader(io.StringIO(text)):
        writer.writerow(row[:columns])
    return hashlib.sha256(out.getvalue().encode()).hexdigest()


def runs(zentrack, workdir):
    """(label, digest) of every run."""
    result = []
    for path in FILES:
        name = os.path.basename(path)
        for k in range(1, set_count(path) + 1):
            r = subprocess.run([zentrack, "ephemeris", "--classic", "--elements", path, "--satellite", "*%d" % k,
                                "--from", "-86400", "--to", "86400", "--step", "60"],
                               cwd=workdir, capture_output=True, text=True, timeout=300)
            result.append(("ephemeris %s *%d status %d" % (name, k, r.returncode), digest(r.stdout, EPHEMERIS_COLUMNS)))
        r = subprocess.run([zentrack, "passes", "--classic", "--elements", path, "--all", "--start",
                            "2020-01-01T00:00:00Z", "--days", "3", "--format", "csv"],
                           cwd=workdir, capture_output=True, text=True, timeout=300)
        result.append(("passes %s status %d" % (name, r.returncode), digest(r.stdout, PASSES_COLUMNS)))
    return result


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    zentrack = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as workdir:
        got = runs(zentrack, workdir)
    if os.environ.get("ZENTRACK_RECORD_CLASSIC_OUTPUTS"):
        for label, d in got:
            print("%s %s" % (d, label))
        return 0
    with open(RECORD) as f:
        recorded = [line.rstrip("\n").split(" ", 1) for line in f if line.strip() and not line.startswith("#")]
    expected = [(label, d) for d, label in recorded]
    failures = 0
    if [label for label, _ in got] != [label for label, _ in expected]:
        print("runs differ from the record:\n  got      %s\n  recorded %s" %
              ([l for l, _ in got], [l for l, _ in expected]))
        return 1
    for (label, d), (_, want) in zip(got, expected):
        ok = d == want
        failures += not ok
        print("%-40s %s" % (label, "same" if ok else "CHANGED"))
    print("%d runs, %d changed" % (len(got), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
