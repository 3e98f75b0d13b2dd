#!/usr/bin/env bash
# What `zentrack follow` costs at x1 during a pass: the CPU share of one
# core of the program (user + system time from /proc over a stretch of
# real time) and how often it wakes (voluntary context switches), with
# hamlib's dummy rotator and radio (rotctld -m 1, rigctld -m 1) on
# 127.0.0.1. The run starts at the AOS of a pass of the shipped ISS set on
# the simulated clock at x1, so the stretch measured lies inside the pass,
# where the most commands go. Needs libhamlib-utils.
#   bench/follow_cpu.sh [path/to/zentrack] [seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zentrack=$(realpath "${1:-$here/build/zentrack}")
seconds=${2:-60}
work=$(mktemp -d)
rot=; rig=; app=
trap 'kill $app $rot $rig 2>/dev/null || true; rm -rf "$work"' EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
rot_port=$(free_port); rig_port=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$rot_port" >/dev/null 2>&1 & rot=$!
rigctld -m 1 -T 127.0.0.1 -t "$rig_port" >/dev/null 2>&1 & rig=$!
sleep 1

# The pass of 10:33:53 to 10:44:13 UTC (28 degrees high) over Kelmarsh.
(cd "$work" && exec "$zentrack" follow --elements "$here/data/ISS.TXT" --satellite ISS --site 33.8,-118.4,186 \
    --rotator "127.0.0.1:$rot_port" --radio "127.0.0.1:$rig_port" --downlink 437800000 --uplink 145990000 \
    --start 2020-01-01T10:35:00Z --speed 1 --log "$work/follow.log") >"$work/out.txt" 2>&1 &
app=$!
sleep 2
kill -0 "$app" 2>/dev/null || { cat "$work/out.txt"; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$app/status"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); w0=$(switches); s0=$(grep -c '"sent"' "$work/follow.log" || true)
sleep "$seconds"
t1=$(ticks); w1=$(switches); s1=$(grep -c '"sent"' "$work/follow.log" || true)
echo "zentrack follow at x1 during a pass, ${seconds}s:"
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "CPU: %d ticks in %ds = %.3f%% of one core\n", d, s, 100 * d / (hz * s) }'
awk -v w=$((w1 - w0)) -v s="$seconds" 'BEGIN { printf "wake-ups: %d in %ds = %.1f per second\n", w, s, w / s }'
echo "commands sent: $((s1 - s0))"
