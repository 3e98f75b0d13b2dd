#!/usr/bin/env bash
# Makes the README's screenshots with the headless front end, and its
# pictures of a pass and of the map:
#   tools/make_screenshots.sh [path/to/zentrack]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zentrack=${1:-$here/build/zentrack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '"STS-31 Hubble"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,1\r\n0,1\r\n-8,1,0\r\n0,"",""\r\n"Kelmarsh, CA",-118.4,33.8,186\r\n9049,0,0,0," UTC"\r\n' > "$work/ZENTRACK.INI"
cd "$work"
"$zentrack" --display=headless --clock=2026-12-20T14:30:00 --data-dir="$here/data" \
    --keys="wait:15 shot:$here/docs/main-menu.png F1 wait:900 shot:$here/docs/tracking.png ENTER ESC"

# The README's pictures: the sky chart of an ISS pass that leaves the
# Earth's shadow half-way, and a world map with the same pass's orbit and
# day and night, both from the shipped ISS set.
"$zentrack" passes --elements "$here/data/ISS.TXT" --satellite ISS --start 2020-01-09T13:50:00Z --days 0.02 \
    --plot "$work/charts" >/dev/null
cp "$work"/charts/25544-*.png "$here/docs/sky-chart.png"
"$zentrack" map --elements "$here/data/ISS.TXT" --satellite ISS --time 2020-01-09T14:00:00Z --terminator \
    --width 1440 --out "$here/docs/map.png"
