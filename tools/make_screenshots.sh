#!/usr/bin/env bash
# Makes the README's screenshots with the headless front end:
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
