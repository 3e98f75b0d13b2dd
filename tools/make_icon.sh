#!/usr/bin/env bash
# Makes the desktop icons packaging/zentrack.png (256x256) and
# packaging/zentrack-48.png (48x48) from the program's own screen: the
# demonstration mission on the tracking display, cut out around the shuttle
# symbol over North America. Needs a built zentrack and ImageMagick.
#   tools/make_icon.sh [PATH/TO/zentrack]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zentrack=$(realpath "${1:-$here/build/zentrack}")
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A settings file with the UTC offset set, so the program goes straight to
# the main menu.
printf '"STS-31 Hubble"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n0,0,0\r\n0,"",""\r\n"Kelmarsh, CA",-118.4,33.8,186\r\n9049,0,0,0," UTC"\r\n' >"$work/ZENTRACK.INI"
(cd "$work" && "$zentrack" --display=headless --data-dir="$here/data" --clock=1990-06-15T12:00:00 \
    --keys='wait:20 F1 wait:60 shot:demo.png ENTER wait:2 ESC')

# The shuttle sits near (335,128) on the 640x480 screen. The big icon doubles
# every pixel, so the lines stay as sharp as on the screen.
convert "$work/demo.png" -crop 128x128+272+64 +repage -filter point -resize 256x256 \
    -strip "$here/packaging/zentrack.png"
convert "$work/demo.png" -crop 96x96+288+80 +repage -resize 48x48 \
    -strip "$here/packaging/zentrack-48.png"
echo "wrote packaging/zentrack.png and packaging/zentrack-48.png"
