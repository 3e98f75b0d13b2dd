#!/usr/bin/env python3
"""`zentrack follow` against hamlib's own daemons: `rotctld -m 1` and
`rigctld -m 1` (the dummy rotator and radio of libhamlib-utils) on
127.0.0.1 with free ports. A real pass of the shipped ISS set is rehearsed
at --speed 60 from two minutes before AOS; the daemons are then asked
(p, f, i) where they stand: the rotator at the last position sent (a
point of the pass's track, the LOS point within the tolerance), the radio
at the last Doppler-corrected frequencies. The log holds every command
with its time; every position lies inside the declared range.

Usage: test_follow_hamlib.py PATH-TO-ZENTRACK
"""
import csv
import datetime
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_packages import skip  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
SITE = "33.8,-118.4,186"
START = "2020-01-01T13:50:30Z"  # the pass rises at 13:52:41
DOWN, UP = 437800000, 145990000


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_daemon(program, port, workdir):
    log = open(os.path.join(workdir, program + ".out"), "w")
    p = subprocess.Popen([program, "-m", "1", "-T", "127.0.0.1", "-t", str(port)], stdout=log, stderr=log)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return p
        except OSError:
            if p.poll() is not None:
                raise SystemExit("%s ended at once" % program)
            time.sleep(0.05)
    p.kill()
    raise SystemExit("%s does not listen on port %d" % (program, port))


class Client:
    def __init__(self, port):
        self.s = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.f = self.s.makefile("rb")

    def ask(self, command, lines):
        self.s.sendall((command + "\n").encode())
        return [self.f.readline().decode().strip() for _ in range(lines)]


def iso(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ")


def main():
    zentrack = sys.argv[1]
    for program in ("rotctld", "rigctld"):
        if not shutil.which(program):
            skip("%s (libhamlib-utils) is not installed" % program)
    with tempfile.TemporaryDirectory() as workdir:
        rot_port, rig_port = free_port(), free_port()
        daemons = [start_daemon("rotctld", rot_port, workdir), start_daemon("rigctld", rig_port, workdir)]
        try:
            log = os.path.join(workdir, "follow.log")
            args = [zentrack, "follow", "--elements", os.path.join(DATA, "ISS.TXT"), "--satellite", "ISS",
                    "--site", SITE, "--rotator", "127.0.0.1:%d" % rot_port, "--radio", "127.0.0.1:%d" % rig_port,
                    "--downlink", str(DOWN), "--uplink", str(UP), "--azimuth-range", "-180:450",
                    "--start", START, "--speed", "60", "--passes", "1", "--log", log]
            run = subprocess.run(args, cwd=workdir, capture_output=True, text=True, timeout=120)
            print(run.stdout, end="")
            assert run.returncode == 0, run.stderr
            assert "\x1b" not in run.stdout, "a terminal sequence in the output of a pipe"
            entries = [json.loads(line) for line in open(log, encoding="ascii")]
            sent = [e for e in entries if "sent" in e]
            positions = [e for e in sent if e["sent"].startswith("P ")]
            downs = [e for e in sent if e["sent"].startswith("F ")]
            ups = [e for e in sent if e["sent"].startswith("I ")]
            assert len(positions) > 20 and downs and ups, (len(positions), len(downs), len(ups))
            assert all(set(e) == {"time", "device", "sent"} or set(e) == {"time", "device", "answer"}
                       for e in entries)

            passes = subprocess.run([zentrack, "passes", "--elements", os.path.join(DATA, "ISS.TXT"), "--satellite",
                                     "ISS", "--site", SITE, "--start", START, "--days", "0.1", "--format", "csv"],
                                    cwd=workdir, capture_output=True, text=True, check=True).stdout
            first = list(csv.DictReader(io.StringIO(passes)))[0]
            aos, los = iso(first["aos_utc"]), iso(first["los_utc"])
            for e in positions:
                az, el = map(float, e["sent"].split()[1:])
                assert -180 <= az <= 450 and 0 <= el <= 90, e
                t = iso(e["time"])
                assert aos - datetime.timedelta(seconds=121) <= t <= los + datetime.timedelta(seconds=1), e
                assert t.microsecond == 0, "a command off the whole seconds of the clock: %r" % e
            last_az, last_el = map(float, positions[-1]["sent"].split()[1:])
            los_az = float(first["los_azimuth_deg"])
            assert abs((last_az - los_az + 180) % 360 - 180) <= 1.0 + 0.02 and last_el <= 1.0 + 0.02, \
                (positions[-1], los_az)

            # The dummy rotator turns at its own speed: it reaches the last
            # position a few seconds after the rehearsal.
            rotator = Client(rot_port)
            deadline = time.monotonic() + 60
            while True:
                az, el = map(float, rotator.ask("p", 2))
                if abs(az - last_az) < 0.05 and abs(el - last_el) < 0.05:
                    break
                assert time.monotonic() < deadline, "the rotator stands at %.2f %.2f, not at %.2f %.2f" % (
                    az, el, last_az, last_el)
                time.sleep(0.25)
            radio = Client(rig_port)
            f = int(radio.ask("f", 1)[0])
            i = int(radio.ask("i", 1)[0])
            assert f == int(downs[-1]["sent"].split()[1]), (f, downs[-1])
            assert i == int(ups[-1]["sent"].split()[1]), (i, ups[-1])
            # The Doppler shift at 437.8 MHz of a low pass: a few kHz.
            shifts = [int(e["sent"].split()[1]) - DOWN for e in downs]
            assert max(shifts) > 3000 and min(shifts) < -3000, (min(shifts), max(shifts))
            print("read back: rotator %.2f %.2f, radio f %d i %d; %d positions, %d downlink and %d uplink "
                  "frequencies sent" % (az, el, f, i, len(positions), len(downs), len(ups)))
        finally:
            for d in daemons:
                d.terminate()
                try:
                    d.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    d.kill()
                    d.wait()
    print("PASS")


main()
