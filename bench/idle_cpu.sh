#!/usr/bin/env bash
# Measures what the window front end costs while it waits in the main menu
# and while it tracks the demonstration at x1 (CPU share of one core over a
# stretch of real time, on a virtual X server), and how long the program
# takes from its start to the main menu (headless, median of several runs).
# Needs Xvfb and xdotool.
#   bench/idle_cpu.sh [path/to/zentrack] [seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zentrack=${1:-$here/build/zentrack}
seconds=${2:-30}
work=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
app=; xvfb=

# A settings file with the UTC offset set, so that the menu comes at once.
printf '"STS-31 Hubble"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n0,0,0\r\n0,"",""\r\n"Kelmarsh, CA",-118.4,33.8,186\r\n9049,0,0,0," UTC"\r\n' > "$work/ZENTRACK.INI"

echo "== start to main menu (headless, wall time of start, map load, menu and quit)"
times=()
for i in 1 2 3 4 5 6 7; do
    cp "$work/ZENTRACK.INI" "$work/run.ini"
    start=$(date +%s%N)
    (cd "$work" && "$zentrack" --display=headless --data-dir="$here/data" --keys='wait:20 ESC' >/dev/null)
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    cp "$work/run.ini" "$work/ZENTRACK.INI"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs (ms): ${times[*]}"
echo "median: ${sorted[3]} ms"

echo "== window front end idle in the main menu for ${seconds}s (Xvfb)"
# Xvfb picks a display number that no other X server uses and writes it to
# the descriptor given with -displayfd once it accepts connections.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
number=
read -r -t 10 number < "$work/displayfd" || true
if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
display=:$number
(cd "$work" && DISPLAY=$display exec "$zentrack" --display=window --data-dir="$here/data") >/dev/null 2>&1 &
app=$!
sleep 5   # map loading and first drawing
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
measure() {
    local t0 t1
    t0=$(ticks); sleep "$seconds"; t1=$(ticks)
    awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "CPU: %d ticks in %ds = %.3f%% of one core\n", d, s, 100 * d / (hz * s) }'
}
measure

echo "== window front end tracking the demonstration at x1 for ${seconds}s (Xvfb)"
DISPLAY=$display xdotool key F1
sleep 40  # the countdown to the demonstration's launch
measure
