#!/usr/bin/env python3
"""`zentrack follow` with devices that fail, played by a small fake daemon
on 127.0.0.1 (tests/support/fake_hamlib.py): a refused connection at the
start (one line, status 1), a connection dropped mid-pass (said so, tried
again, the new connection starts with the current position), RPRT -1
answers (shown with hamlib's meaning, the next commands go as usual), a
silent daemon (a time limit, never a hang), an endless line (refused), and
SIGINT / SIGTERM (the rotator stopped and parked, status 0).

Usage: test_follow_faults.py PATH-TO-ZENTRACK
"""
import datetime
import json
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_hamlib import FakeDaemon  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
# A short pass (13:52:41 to 13:57:44) from just before its AOS.
BASE = ["follow", "--elements", os.path.join(DATA, "ISS.TXT"), "--satellite", "ISS", "--site", "33.8,-118.4,186",
        "--start", "2020-01-01T13:52:30Z", "--lead", "10", "--passes", "1"]


def follow(zentrack, workdir, extra, speed="60", timeout=60):
    log = os.path.join(workdir, "follow.log")
    if os.path.exists(log):
        os.remove(log)
    started = time.monotonic()
    run = subprocess.run([zentrack] + BASE + ["--speed", speed, "--log", log] + extra, cwd=workdir,
                         capture_output=True, text=True, timeout=timeout)
    entries = [json.loads(l) for l in open(log, encoding="ascii")] if os.path.exists(log) else []
    return run, entries, time.monotonic() - started


def check(condition, *what):
    if not condition:
        print("FAIL:", *what)
        sys.exit(1)


def main():
    zentrack = sys.argv[1]
    with tempfile.TemporaryDirectory() as workdir:
        # Refused at the start: one clear line, status 1.
        closed = FakeDaemon("refuse")
        run, _, _ = follow(zentrack, workdir, ["--rotator", "127.0.0.1:%d" % closed.port])
        check(run.returncode == 1, "refused: status", run.returncode)
        check(run.stderr.count("\n") == 1 and "cannot reach the rotator at 127.0.0.1:%d" % closed.port in run.stderr
              and "refused" in run.stderr, "refused:", repr(run.stderr))

        # Dropped mid-pass: said so, tried again, the new connection starts
        # with the current position (computed after the drop), not stale
        # commands.
        d = FakeDaemon(drop_after=12)
        run, log, took = follow(zentrack, workdir, ["--rotator", "127.0.0.1:%d" % d.port])
        d.close()
        check(run.returncode == 0, "dropped: status", run.returncode, run.stderr)
        check("the connection was closed; connection closed, trying again every 3 s" in run.stdout
              and "connected again" in run.stdout, "dropped:", run.stdout)
        check(d.connections >= 2, "dropped: no second connection")
        second = d.commands(2)
        check(second and second[0].startswith("P "), "dropped: second connection began with", second[:3])
        # The log lists the commands in the order sent: those of the first
        # connection, then those of the second.
        sent = [e for e in log if "sent" in e]
        n1 = len(d.commands(1))
        check([e["sent"] for e in sent[:n1]] == d.commands(1) and sent[n1]["sent"] == second[0], "dropped: log order")
        t_drop = datetime.datetime.fromisoformat(sent[n1 - 1]["time"].rstrip("Z"))
        t_next = datetime.datetime.fromisoformat(sent[n1]["time"].rstrip("Z"))
        # 3 real seconds later at x60: computed for the time it went.
        check((t_next - t_drop).total_seconds() >= 100, "dropped: a stale first command", sent[n1], sent[n1 - 1])
        print("dropped mid-pass: reconnected, first command %r for %s (the last before the drop for %s)" % (
            second[0], sent[n1]["time"], sent[n1 - 1]["time"]))

        # RPRT -1: shown with its meaning, and the pass goes on.
        d = FakeDaemon("rprt")
        run, log, _ = follow(zentrack, workdir, ["--rotator", "127.0.0.1:%d" % d.port], speed="600")
        d.close()
        check(run.returncode == 0, "rprt: status", run.returncode, run.stderr)
        check("rotator: RPRT -1 (Invalid parameter) to 'P " in run.stdout, "rprt:", run.stdout)
        check(len([c for c in d.commands() if c.startswith("P ")]) > 10, "rprt: the commands stopped")

        # Silent and endless: a clear message, no hang.
        for behaviour, message in (("silent", "rotator: no answer to '"), ("endless", "an answer longer than 256 bytes, refused")):
            d = FakeDaemon(behaviour)
            run, _, took = follow(zentrack, workdir, ["--rotator", "127.0.0.1:%d" % d.port], timeout=60)
            d.close()
            check(run.returncode == 0, behaviour, "status", run.returncode, run.stderr)
            check(message in run.stdout, behaviour, run.stdout)
            print("%s daemon: %r after %.1f s" % (behaviour, [l for l in run.stdout.splitlines() if message in l][0], took))

        # A rotator that does not move: the lag warning. A radio whose dial
        # is turned: the turn becomes the offset, and the frequencies sent
        # after it keep it.
        rot, rig = FakeDaemon("stuck"), FakeDaemon("dial")
        run, log, _ = follow(zentrack, workdir, ["--rotator", "127.0.0.1:%d" % rot.port, "--radio",
                                                 "127.0.0.1:%d" % rig.port, "--downlink", "437800000"])
        rot.close()
        rig.close()
        check(run.returncode == 0, "stuck/dial: status", run.returncode, run.stderr)
        check("warning: the rotator lags" in run.stdout, "stuck:", run.stdout)
        check("downlink dial turned: offset now +500 Hz" in run.stdout, "dial:", run.stdout)
        downs = [int(c.split()[1]) for c in rig.commands() if c.startswith("F ")]
        # Before the turn the shift falls from +9.6 kHz; after it every
        # frequency sent carries the 500 Hz.
        check(len(downs) > 10, "dial: frequencies", downs)
        turned = [l for l in run.stdout.splitlines() if "dial turned" in l]
        check(len(turned) == 1, "dial: turned more than once", turned)
        steps = [b - a for a, b in zip(downs, downs[1:])]
        # One step up by the 500 Hz (less the shift's own fall), none back.
        check(len([x for x in steps if x > 400]) == 1 and min(steps) > -100, "dial: steps", steps)
        print("dial turned: offset +500 Hz kept, %d frequencies" % len(downs))

        # The simulated clock's speed changes nothing: with daemons that keep
        # up, x120 and x600 send the same commands for the same instants.
        sent = {}
        for speed in ("120", "600"):
            rot, rig = FakeDaemon(), FakeDaemon()
            run, log, _ = follow(zentrack, workdir, ["--rotator", "127.0.0.1:%d" % rot.port, "--radio",
                                                     "127.0.0.1:%d" % rig.port, "--downlink", "437800000", "--uplink",
                                                     "145990000"], speed=speed)
            rot.close()
            rig.close()
            check(run.returncode == 0, "speed", speed, run.stderr)
            sent[speed] = {d: [(e["time"], e["sent"]) for e in log if "sent" in e and e["device"] == d]
                           for d in ("rotator", "radio")}
        for device in ("rotator", "radio"):
            check(sent["120"][device] == sent["600"][device], "speed: the", device, "got other commands")
        print("x120 and x600: the same %d rotator and %d radio commands" % (len(sent["600"]["rotator"]),
                                                                           len(sent["600"]["radio"])))

        # SIGINT and SIGTERM: S, the park position, status 0.
        for sig in (signal.SIGINT, signal.SIGTERM):
            d = FakeDaemon()
            log = os.path.join(workdir, "stop.log")
            p = subprocess.Popen([zentrack] + BASE + ["--speed", "60", "--rotator", "127.0.0.1:%d" % d.port,
                                                      "--park", "10,5", "--log", log],
                                 cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            deadline = time.monotonic() + 20
            while not any(c.startswith("P ") for c in d.commands()) and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(0.5)
            p.send_signal(sig)
            out, err = p.communicate(timeout=20)
            d.close()
            check(p.returncode == 0, sig.name, "status", p.returncode, err)
            check(d.commands()[-2:] == ["S", "P 10.00 5.00"], sig.name, d.commands()[-4:])
            check(("stopped by " + sig.name) in out, sig.name, out)
        terminal(zentrack, workdir)
    print("PASS")


def terminal(zentrack, workdir):
    """On a terminal: one status block redrawn in place, and text from the
    element file (a name with an escape sequence) shown visibly, never
    raw."""
    with open(os.path.join(DATA, "ISS.TXT"), encoding="ascii") as f:
        lines = f.read().splitlines()
    elements = os.path.join(workdir, "RED.TXT")
    with open(elements, "w", encoding="ascii") as f:
        f.write("ISS \x1b[31mRED\n%s\n%s\n" % (lines[1], lines[2]))
    rot, rig = FakeDaemon(), FakeDaemon()
    args = [zentrack] + BASE[:1] + ["--elements", elements, "--satellite", "ISS"] + BASE[5:] + [
        "--speed", "600", "--rotator", "127.0.0.1:%d" % rot.port, "--radio", "127.0.0.1:%d" % rig.port,
        "--downlink", "437800000", "--uplink", "145990000"]
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.execv(zentrack, args)
    out = b""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        out += data
    _, status = os.waitpid(pid, 0)
    rot.close()
    rig.close()
    text = out.decode("ascii", "replace")
    check(os.WEXITSTATUS(status) == 0, "terminal: status", status)
    check("\x1b[31m" not in text and "ISS ^[[31mRED" in text, "terminal: the name reached the terminal raw")
    frames = text.split("\x1b[J")
    check(len(frames) > 5, "terminal: no status block redrawn", len(frames))
    last = frames[-1]
    for label in ("Satellite  az", "Pass       ", "Plan       ", "Rotator    target", "Radio      down", "LOS"):
        check(label in last, "terminal: no", repr(label), "in", repr(last))
    # Each redraw goes back to the top of the block it replaces.
    check(all(f.endswith("F") for f in frames[:-1] if f), "terminal: a redraw that does not return")
    print("terminal: %d redraws of the status block" % (len(frames) - 1))


main()
