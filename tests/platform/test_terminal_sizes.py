#!/usr/bin/env python3
"""The terminal front end at the common terminal sizes, in a private tmux
server: the tracking display's status panel shown in the terminal is read
back and compared, row by row, with the headless text dump of the same
instant (same settings, same clock, same simulation second); the 25-row
main menu at 80x24 loses its first row only; a resize while tracking
redraws the panel; a terminal below 80x24 shows one line naming the size
needed. Every wait polls with a time limit.

Usage: test_terminal_sizes.py PATH-TO-ZENTRACK
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
CLOCK = "1990-06-15T12:00:00"
SIZES = [(80, 24), (80, 25), (100, 35), (120, 45), (132, 43)]

# A simple-model mission that /R resumes at once, Pacific daylight time.
SETTINGS = (b'"STS-31  Hubble"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n-8,1,0\r\n'
            b'0,"",""\r\n"Kelmarsh, CA",-118.4,33.8,186\r\n9049,0,0,0," UTC"\r\n')


def skip(reason):
    if os.environ.get("ZENTRACK_REQUIRE_ALL_TESTS"):
        print("FAIL: %s (ZENTRACK_REQUIRE_ALL_TESTS is set)" % reason)
        sys.exit(1)
    print("skipped: " + reason)
    sys.exit(77)


class Failure(Exception):
    pass


class Tmux:
    def __init__(self, folder):
        self.socket = os.path.join(folder, "tmux.sock")

    def __call__(self, *args, check=True):
        r = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args], capture_output=True, text=True)
        if check and r.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def screen(self):
        return self("capture-pane", "-p", "-t", "zt").split("\n")

    def wait_for(self, text, limit=60):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            lines = self.screen()
            if any(text in line for line in lines):
                return lines
            time.sleep(0.1)
        raise Failure("no %r on the screen within %ds:\n%s" % (text, limit, "\n".join(self.screen())))

    def stable_screen(self, limit=30):
        """Two equal captures in a row: no panel half redrawn."""
        deadline = time.monotonic() + limit
        last = None
        while time.monotonic() < deadline:
            lines = self.screen()
            if lines == last:
                return lines
            last = lines
            time.sleep(0.05)
        raise Failure("the screen never held still")


def panel_of(lines):
    """The five panel rows (from the one that names the mission), blanks at
    their ends removed."""
    for k, line in enumerate(lines):
        if line.startswith(" Mission:") or line.startswith(" Satellite:"):
            rows = [l.rstrip() for l in lines[k:k + 5]]
            if len(rows) == 5 and rows[3].startswith(" Simulation:"):
                return rows
    return None


def simulation_second(rows):
    match = re.search(r"\d\d/\d\d/\d{4}  \d\d:\d\d:\d\d", rows[3])
    return match.group(0) if match else None


class HeadlessDumps:
    """Text dumps of the headless front end, one per simulated second."""

    def __init__(self, zentrack, folder, seconds):
        self.folder = os.path.join(folder, "headless")
        os.mkdir(self.folder)
        with open(os.path.join(self.folder, "ZENTRACK.INI"), "wb") as f:
            f.write(SETTINGS)
        keys = " ".join("wait:1 text:d%03d.txt" % i for i in range(seconds)) + " ENTER ESC"
        subprocess.run([zentrack, "--display=headless", "--clock=" + CLOCK, "--data-dir=" + DATA, "--keys=" + keys,
                        "/R"], cwd=self.folder, capture_output=True, timeout=300)
        self.by_second = {}
        self.menu = None
        for name in sorted(os.listdir(self.folder)):
            if not name.startswith("d"):
                continue
            with open(os.path.join(self.folder, name), encoding="utf-8") as f:
                rows = f.read().split("\n")
            panel = panel_of(rows[:30])
            if panel:
                self.by_second.setdefault(simulation_second(panel), panel)

    def main_menu(self, zentrack):
        """The main menu's 25 rows, from a run that leaves the tracking
        display at once."""
        folder = os.path.join(self.folder, "menu")
        os.mkdir(folder)
        with open(os.path.join(folder, "ZENTRACK.INI"), "wb") as f:
            f.write(SETTINGS)
        subprocess.run([zentrack, "--display=headless", "--clock=" + CLOCK, "--data-dir=" + DATA,
                        "--keys=wait:20 text:menu.txt ESC"], cwd=folder, capture_output=True, timeout=120)
        with open(os.path.join(folder, "menu.txt"), encoding="utf-8") as f:
            return [l.rstrip() for l in f.read().split("\n")[:25]]


def expect_panel(tm, dumps, where):
    """The panel in the terminal equals the headless panel of its second."""
    deadline = time.monotonic() + 20
    tries = 0
    while True:
        lines = tm.stable_screen()
        rows = panel_of(lines)
        if rows is None:
            raise Failure("%s: no panel of five rows on the screen:\n%s" % (where, "\n".join(lines)))
        want = dumps.by_second.get(simulation_second(rows))
        if want is None:
            # The headless run loads the map on its virtual clock: its
            # first tracking seconds come a little later.
            if time.monotonic() > deadline:
                raise Failure("%s: no headless dump of %s" % (where, simulation_second(rows)))
            time.sleep(0.2)
            continue
        if rows == want:
            return lines
        tries += 1
        if tries == 5:
            break
        time.sleep(0.3)  # a second may have turned between the captures
    raise Failure("%s: the panel differs from the headless dump:\n%s\n---- headless ----\n%s"
                  % (where, "\n".join(rows), "\n".join(want)))


def main():
    zentrack = os.path.abspath(sys.argv[1])
    if not shutil.which("tmux"):
        skip("tmux is not installed")
    folder = tempfile.mkdtemp()
    tm = Tmux(folder)
    try:
        dumps = HeadlessDumps(zentrack, folder, 150)
        if len(dumps.by_second) < 100:
            raise Failure("the headless run gave %d panels" % len(dumps.by_second))
        menu = dumps.main_menu(zentrack)
        run = os.path.join(folder, "run.sh")
        with open(run, "w") as f:
            f.write('cd "$1"\nexec env TERM=xterm-256color COLORTERM=truecolor "%s" --display=terminal '
                    '--terminal-graphics=halfblocks --clock=%s --data-dir=%s "${@:2}"\n' % (zentrack, CLOCK, DATA))
        for columns, rows in SIZES:
            where = "%dx%d" % (columns, rows)
            work = os.path.join(folder, where)
            os.mkdir(work)
            with open(os.path.join(work, "ZENTRACK.INI"), "wb") as f:
                f.write(SETTINGS)
            for attempt in range(5):
                # A server just killed may still hold its socket.
                try:
                    tm("new-session", "-d", "-s", "zt", "-x", str(columns), "-y", str(rows),
                       "bash %s %s /R" % (run, work))
                    break
                except Failure:
                    if attempt == 4:
                        raise
                    time.sleep(0.5)
            try:
                tm.wait_for(" Simulation:")
                lines = expect_panel(tm, dumps, where)
                if len(lines) < rows or any(len(l) > columns for l in lines):
                    raise Failure("%s: the screen is not %s" % (where, where))
                if (columns, rows) == (100, 35):
                    # Smaller while tracking: the panel is drawn anew.
                    tm("resize-window", "-t", "zt", "-x", "80", "-y", "24")
                    time.sleep(1.5)
                    expect_panel(tm, dumps, where + " resized to 80x24")
                    tm("resize-window", "-t", "zt", "-x", "70", "-y", "20")
                    tm.wait_for("ZENTRACK needs a terminal of 80x24 or larger; this one is 70x20", 10)
                    tm("resize-window", "-t", "zt", "-x", "100", "-y", "35")
                    time.sleep(1.5)
                    expect_panel(tm, dumps, where + " resized back")
                tm("send-keys", "-t", "zt", "Enter")
                shown = [l.rstrip() for l in tm.wait_for("Select desired function:")]
                # The clock rows (7 and 8) change every second; the rest is
                # the headless menu, its first row left out at 24 rows.
                skipped = max(0, 25 - rows)
                for k, line in enumerate(shown[:25 - skipped]):
                    if k + skipped + 1 in (7, 8):
                        continue
                    if line != menu[k + skipped]:
                        raise Failure("%s: menu row %d is %r, not %r" % (where, k + skipped + 1, line, menu[k + skipped]))
                tm("send-keys", "-t", "zt", "Escape")
            finally:
                tm("kill-server", check=False)
        print("terminal sizes: the panel and the menu agree with the headless dumps at " +
              ", ".join("%dx%d" % s for s in SIZES))
        return 0
    except Failure as e:
        print("FAIL: %s" % e)
        return 1
    finally:
        tm("kill-server", check=False)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
