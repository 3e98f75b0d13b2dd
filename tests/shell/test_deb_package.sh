#!/usr/bin/env bash
# The Debian package: built with cpack from the install rules, unpacked into
# a clean folder with dpkg-deb -x, and run from there in the headless front
# end. Checks the package's dependencies, the files it installs, the desktop
# entry (desktop-file-validate), the man page (groff warnings) and that the
# man page and --help name the same switches and options.
#
# The build folder of the given binary is reused when it has been
# configured (the ctest case): its files are staged with cmake --install,
# which builds nothing, so a run never recompiles the tree under test.
# Otherwise a scratch build of only the program is made.
set -euo pipefail
zentrack=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$here/tests/support/skip.sh"
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate groff; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

build=$(dirname "$zentrack")
if [ ! -f "$build/CPackConfig.cmake" ]; then
    build=$scratch/build
    cmake -S "$here" -B "$build" -DZENTRACK_BUILD_TESTS=OFF -DZENTRACK_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" --target zentrack zentrack_man -j "$(nproc)" >/dev/null
fi

# Stage the installation under usr/ and let cpack package the staged tree
# with the project's package settings.
cmake --install "$build" --prefix "$scratch/stage/usr" >/dev/null
cat >"$scratch/package.cmake" <<EOF
include("$build/CPackConfig.cmake")
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "$scratch/stage;.")
set(CPACK_PACKAGE_DIRECTORY "$scratch/out")
EOF
cpack -G DEB --config "$scratch/package.cmake" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$scratch/out/zentrack_9049_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $(basename "$deb"): $(ls "$scratch/out")"

# The control fields; the dependencies come from the linked shared libraries.
[ "$(dpkg-deb -f "$deb" Package)" = zentrack ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 9049 ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libc6*libstdc++6*) ;; *) fail "dependencies not from the shared libraries: '$depends'" ;; esac
case "$depends" in *libcairo2*) ;; *) fail "Cairo missing from the dependencies: '$depends'" ;; esac
case "$depends" in *fonts-dejavu-core*fontconfig*|*fontconfig*fonts-dejavu-core*) ;;
    *) fail "the charts' font missing from the dependencies: '$depends'" ;; esac
if ldd "$zentrack" | grep -q libSDL2; then
    case "$depends" in *libsdl2*) ;; *) fail "SDL2 missing from the dependencies: '$depends'" ;; esac
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in bin/zentrack share/zentrack/ZENTRACK.MAP share/zentrack/ZENTRACK.CTY share/zentrack/ZENTRACK.CST \
         share/zentrack/ISS.TXT \
         share/man/man1/zentrack.1.gz share/applications/zentrack.desktop \
         share/icons/hicolor/256x256/apps/zentrack.png share/icons/hicolor/48x48/apps/zentrack.png; do
    [ -f "$root/usr/$f" ] || fail "the package has no /usr/$f"
done
file "$root/usr/share/icons/hicolor/256x256/apps/zentrack.png" | grep -q 'PNG image data, 256 x 256' || fail "icon size"
bin=$root/usr/bin/zentrack

# The main menu from the unpacked program, its data given by --data-dir.
settings='"STS-31  Hubble"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n-8,1,0\r\n0,"",""\r\n"Kelmarsh, CA",-118.4,33.8,186\r\n9049,0,0,0," UTC"\r\n'
mkdir "$scratch/run"
printf '%b' "$settings" >"$scratch/run/ZENTRACK.INI"
(cd "$scratch/run" && "$bin" --display=headless --clock=1990-06-15T12:00:00 \
    --data-dir="$root/usr/share/zentrack" --keys='wait:20 text:menu.txt ESC') >"$scratch/run.log" 2>&1 ||
    { cat "$scratch/run.log"; fail "headless run from the package"; }
diff -u "$here/tests/shell/fixtures/main_menu.txt" "$scratch/run/menu.txt" || fail "main menu differs"

# --user-dir with no data folder named: the program finds its data beside
# the binary, makes the config folder with copies of the samples, and
# writes its settings there, nowhere else.
mkdir -p "$scratch/home" "$scratch/cwd"
(cd "$scratch/cwd" && env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/none" XDG_DATA_DIRS="$scratch/none" \
    "$bin" --user-dir --display=headless --clock=1990-06-15T12:00:00 \
    --keys='wait:20 "0" ENTER "0" ENTER SPACE wait:5 text:menu.txt ESC') >"$scratch/user.log" 2>&1 ||
    { cat "$scratch/user.log"; fail "--user-dir run from the package"; }
user=$scratch/config/zentrack
for f in ZENTRACK.INI ZENTRACK.CTY ISS.TXT VANGUARD.TXT menu.txt; do
    [ -f "$user/$f" ] || fail "--user-dir: no $f in the config folder: $(ls "$user")"
done
grep -q 'Select desired function' "$user/menu.txt" || fail "--user-dir: no main menu"
[ ! -e "$user/ZENTRACK.MAP" ] || fail "--user-dir: the map was copied"
[ -z "$(find "$scratch/cwd" "$scratch/home" -mindepth 1)" ] || fail "--user-dir wrote outside its folder"

# A map from the unpacked program: Cairo, the font and the coasts it ships.
(cd "$scratch/run" && "$bin" map --elements "$root/usr/share/zentrack/ISS.TXT" --satellite ISS \
    --time 2020-01-01T12:00:00Z --terminator --width 720 --out map.png) >"$scratch/map.log" 2>&1 ||
    { cat "$scratch/map.log"; fail "map from the package"; }
grep -q 'not found' "$scratch/map.log" && fail "map from the package: $(cat "$scratch/map.log")"
file "$scratch/run/map.png" | grep -q 'PNG image data, 720 x 360' || fail "map picture size"

# The desktop entry.
desktop=$root/usr/share/applications/zentrack.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=zentrack --user-dir' "$desktop" || fail "the desktop entry does not start zentrack --user-dir"
grep -qx 'Icon=zentrack' "$desktop" || fail "the desktop entry has another icon"

# The man page: no groff warnings, and the same switches and options as --help,
# passes --help, map --help and follow --help.
manpage=$scratch/zentrack.1
gzip -dc "$root/usr/share/man/man1/zentrack.1.gz" >"$manpage"
warnings=$(groff -man -Tascii -ww -z "$manpage" 2>&1)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
# Wide lines and no hyphenation, so that no option is broken across lines.
groff -man -Tascii -rLL=400n -rHY=0 "$manpage" 2>/dev/null | col -b >"$scratch/man.txt"
# The man page documents the passes and map commands' options too.
{ "$bin" --help; "$bin" passes --help; "$bin" map --help; "$bin" follow --help; } >"$scratch/help.txt"
names() { grep -oE -- '(--[a-z][a-z-]*|(^|[[:space:]])/[A-Z]+\b)' "$1" | tr -d '[:blank:]' | sort -u; }
names "$scratch/help.txt" >"$scratch/help.names"
names "$scratch/man.txt" >"$scratch/man.names"
grep -qx -- '--display' "$scratch/help.names" || fail "no options found in --help"
diff -u --label 'zentrack --help' --label 'man zentrack' "$scratch/help.names" "$scratch/man.names" ||
    fail "--help and the man page name different switches or options"

echo "package test passed: $(basename "$deb"), Depends: $depends"
