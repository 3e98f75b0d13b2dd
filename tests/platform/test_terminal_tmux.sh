#!/usr/bin/env bash
# The terminal front end in a real terminal: a private tmux server runs
# ZENTRACK with --display=terminal, the test types into the UTC offset
# dialog, reaches the main menu, starts the demonstration and quits, and
# checks the screens' text and colours. A second run ends by SIGTERM; both
# must leave the terminal as they found it (settings, normal screen,
# cursor shown) and write ZENTRACK.INI. Every wait polls with a time limit.
set -euo pipefail

bin=${1:?usage: test_terminal_tmux.sh ZENTRACK_BINARY}

# Without a graphical display and without a terminal there is no front end
# to choose by default.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" </dev/null 2>&1 >/dev/null)
status=$?
set -e
if [ "$status" != 1 ] || [ "$message" != "zentrack: no graphical display and no terminal; use --display=headless" ]; then
    echo "FAIL: without display and terminal: status $status, message \"$message\""
    exit 1
fi

. "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

dir=$(mktemp -d)
sock="$dir/tmux.sock"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    tm capture-pane -p -t zt 2>/dev/null || true
    exit 1
}

# The pane runs this: the terminal settings before and after, the exit
# status, and then a plain reader that keeps the pane open.
cat >"$dir/run.sh" <<EOF
cd "$dir"
stty -g >stty.before
sh -c 'echo \$\$ >zentrack.pid; exec env TERM=xterm-256color COLORTERM=truecolor "$bin" --display=terminal --terminal-graphics=halfblocks "\$@"' zentrack "\$@"
echo "exit=\$?" >status
stty -g >stty.after
echo ZENTRACK-ENDED
exec cat
EOF

screen() { tm capture-pane -p -t zt; }
coloured() { tm capture-pane -e -p -t zt; }

# Polls the screen until it shows TEXT, for at most LIMIT seconds.
wait_for() {
    local text=$1 limit=${2:-30}
    local deadline=$((SECONDS + limit))
    until screen 2>/dev/null | grep -qF -- "$text"; do
        tm has-session -t zt 2>/dev/null || fail "the tmux session has ended"
        ((SECONDS < deadline)) || fail "no \"$text\" on the screen within ${limit}s"
        sleep 0.1
    done
}

# The foreground colour ("R;G;B") in which the status panel shows the
# simulation time, read from a capture with escape sequences. tmux sets a
# colour only where it changes, and blanks may carry any colour, so the
# line is read character by character with the colour set at each.
simulation_time_colour() {
    python3 -c '
import re, sys
for line in sys.stdin:
    text, colours, colour, i = "", [], "", 0
    while i < len(line):
        escape = re.match(r"\x1b\[([0-9;]*)m", line[i:])
        if not escape:
            text += line[i]
            colours.append(colour)
            i += 1
            continue
        i += escape.end()
        fields = escape.group(1).split(";")
        k = 0
        while k < len(fields):
            if fields[k] in ("", "0", "39"):
                colour = ""
            elif fields[k] in ("38", "48") and k + 1 < len(fields) and fields[k + 1] == "2":
                if fields[k] == "38":
                    colour = ";".join(fields[k + 2:k + 5])
                k += 4
            elif fields[k] in ("38", "48") and k + 1 < len(fields) and fields[k + 1] == "5":
                k += 2
            k += 1
    if "Simulation:" not in text:
        continue
    time = re.search(r"\d\d:\d\d:\d\d UTC", text)
    if time:
        shown = set(colours[time.start():time.start() + 8])
        print(shown.pop() if len(shown) == 1 else "mixed")
        break
'
}

expect_screen() { screen | grep -qF -- "$1" || fail "no \"$1\" on the screen"; }
expect_coloured() { coloured | grep -qF -- "$1" || fail "no \"$1\" (with colours) on the screen"; }

# Checks the end of a run with exit status STATUS (default 0).
expect_terminal_restored() {
    wait_for ZENTRACK-ENDED 30
    [ "$(cat "$dir/status")" = "exit=${1:-0}" ] || fail "exit status: $(cat "$dir/status")"
    cmp -s "$dir/stty.before" "$dir/stty.after" || fail "terminal settings differ after the run"
    [ "$(tm display -p -t zt '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
    [ "$(tm display -p -t zt '#{cursor_flag}')" = 1 ] || fail "cursor still hidden"
    if screen | grep -qF "ZENTRACK "; then fail "the program's screen is still shown"; fi
}

# First run: no settings file, so the UTC offset dialog comes first.
tm new-session -d -s zt -x 100 -y 40 "bash $dir/run.sh"
wait_for "Enter UTC Offset (hours)  [not set]:" 60
tm send-keys -t zt -- "-8" Enter
wait_for "Enter Daylight Flag (0=OFF, 1=ON)  [0]:"
expect_screen "Enter UTC Offset (hours)  [not set]:    -8"
tm send-keys -t zt Enter
wait_for "Press any key to continue ..."
tm send-keys -t zt Space

wait_for "Select desired function:"
expect_screen "         F1     Program ZENTRACK Demonstration"
# 24-bit colours as on the DOS screen: yellow keys, light cyan texts, green
# clock labels, brown for the first clock line.
expect_coloured $'\e[38;2;255;255;85mF1     \e[38;2;85;255;255mProgram ZENTRACK Demonstration'
expect_coloured $'\e[38;2;0;170;0mCurrent time:'

tm send-keys -t zt F1
wait_for "Mission:"
expect_screen "STS-29 Discovery (DEMO)"
expect_screen "Location:"
expect_screen "▀"
tm send-keys -t zt Enter
wait_for "Select desired function:"
tm send-keys -t zt Escape
expect_terminal_restored
[ -s "$dir/ZENTRACK.INI" ] || fail "ZENTRACK.INI not written"
grep -q -- "^-8,0,0" "$dir/ZENTRACK.INI" || fail "the typed UTC offset is not in ZENTRACK.INI"

# Second run, ended by SIGTERM at the UTC offset dialog after an empty
# offset entry: the program ends as by ESC, writing the settings file, but
# the offset was never confirmed and stays unset, so the dialog comes again.
rm -f "$dir/ZENTRACK.INI" "$dir/status" "$dir/zentrack.pid"
tm respawn-pane -k -t zt "bash $dir/run.sh"
wait_for "Enter UTC Offset (hours)  [not set]:" 60
tm send-keys -t zt Enter
wait_for "Enter Daylight Flag (0=OFF, 1=ON)  [0]:"
kill -TERM "$(cat "$dir/zentrack.pid")"
expect_terminal_restored
[ -s "$dir/ZENTRACK.INI" ] || fail "ZENTRACK.INI not written after SIGTERM"
grep -q -- "^-99,0,0" "$dir/ZENTRACK.INI" || fail "an unconfirmed UTC offset was saved: $(sed -n 7p "$dir/ZENTRACK.INI")"
rm -f "$dir/status"
tm respawn-pane -k -t zt "bash $dir/run.sh"
wait_for "Enter UTC Offset (hours)  [not set]:" 60
kill -TERM "$(cat "$dir/zentrack.pid")"
expect_terminal_restored

# Third run: a printer command that neither reads nor ends. Logging is
# switched on in the resumed mission, ENTER leaves the tracking display
# (which closes the printer and waits for the command) and SIGTERM comes
# during that wait: the program still ends as by ESC and writes the
# settings file.
rm -f "$dir/ZENTRACK.INI" "$dir/status" "$dir/zentrack.pid" "$dir/printer.pid"
printf '%s\r\n' '"PRINTER TEST"' '5400,28.5' '2448057.5,42000' '0' '0,0' '0,-1' '0,0,0' '0,"",""' \
    '"Kelmarsh, CA",-118.4,33.8,186' '9049,0,0,0," UTC"' >"$dir/ZENTRACK.INI"
cleanup_printer() {
    [ -s "$dir/printer.pid" ] && kill -KILL "$(cat "$dir/printer.pid")" 2>/dev/null
    cleanup
}
trap cleanup_printer EXIT
tm respawn-pane -k -t zt "bash $dir/run.sh /R --clock=1990-06-15T12:00:00 '--printer=|echo \$\$ >$dir/printer.pid; exec sleep 100000'"
wait_for "PRINTER TEST" 60
# The resumed display first catches up from the launch, 20 minutes before
# the clock, with the simulation time in LightRed, and takes no keys but
# ENTER and P meanwhile; the keys go in once the time shows in LightGreen.
# At x60 the first node then comes after a few seconds and starts the
# printer command.
deadline=$((SECONDS + 60))
until [ "$(coloured 2>/dev/null | simulation_time_colour)" = "85;255;85" ]; do
    ((SECONDS < deadline)) || fail "the simulation time is not LightGreen within 60s: \"$(coloured | simulation_time_colour)\""
    sleep 0.1
done
tm send-keys -t zt L F F
deadline=$((SECONDS + 120))
until [ -s "$dir/printer.pid" ]; do
    ((SECONDS < deadline)) || fail "the printer command was not started"
    sleep 0.1
done
tm send-keys -t zt Enter
kill -TERM "$(cat "$dir/zentrack.pid")"
expect_terminal_restored
grep -q '^"PRINTER TEST"' "$dir/ZENTRACK.INI" || fail "ZENTRACK.INI not written after SIGTERM during the printer wait"
grep -q '^0,0,0' "$dir/ZENTRACK.INI" || fail "the settings file lost its UTC offset"

# A fatal screen: no graphics mode accepted.
rm -f "$dir/status"
tm respawn-pane -k -t zt "bash $dir/run.sh --adapter=none"
wait_for "Sorry, ZENTRACK cannot recognize your monitor type ..."
wait_for "Press any key to return to DOS ..."
tm send-keys -t zt x
expect_terminal_restored 1

echo "PASS: terminal front end in tmux"
