#!/usr/bin/env bash
# The window front end on a virtual X server: the window opens, shows the
# main menu, takes a key (ESC) and the program ends through its quit path,
# writing ZENTRACK.INI. Waits poll with a timeout.
set -euo pipefail
zentrack=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$here/tests/support/skip.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb or xdotool is not installed"
# Under the sanitizers, the system's X11, D-Bus and GL libraries that SDL
# loads keep allocations to the end of the process; the program's own
# memory is checked by every other test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
xvfb=; app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

printf '"STS-31 Hubble"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n0,0,0\r\n0,"",""\r\n"Kelmarsh, CA",-118.4,33.8,186\r\n9049,0,0,0," UTC"\r\n' > "$work/ZENTRACK.INI"
for n in $(seq 120 160); do
    [ -e "/tmp/.X11-unix/X$n" ] || break
done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

(cd "$work" && exec "$zentrack" --display=window --data-dir="$here/data") >"$work/out.txt" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name ZENTRACK | head -n 1) || { echo "no window"; cat "$work/out.txt"; exit 1; }
# Wait until the program is idle (the main menu waiting for a key): its CPU
# time stops growing. Map loading keeps it busy before that.
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
last=-1; still=0
for _ in $(seq 200); do
    now=$(ticks)
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
    [ "$still" -ge 3 ] && break
    last=$now
    sleep 0.2
done
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "program did not end after ESC"; exit 1; fi
wait "$app" && status=0 || status=$?
app=
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/out.txt"; exit 1; }
grep -q 'STS-31 Hubble' "$work/ZENTRACK.INI" || { echo "settings not written"; exit 1; }
echo "window smoke test passed"
