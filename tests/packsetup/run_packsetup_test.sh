#!/bin/sh
# Runs packsetup_test under Wine in WINE_TEST_LANG's locale and turns its
# desktop screenshot into OUT/<locale>/packwindow.png, cut to PackWindow.
# Usage: run_packsetup_test.sh TEST_EXE PACKSETUP_EXE SKIN_ASSET PICTURE ICON OUT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tag=$(echo "${WINE_TEST_LANG:-zh_CN.UTF-8}" | cut -c1-2)
out=$6/$tag
rm -rf "$out"
mkdir -p "$out/tmp"
export UIDRIVER_TMP="$out/tmp"
status=0
sh "$here/../wine/wine-run.sh" "$1" "$2" "$3" "$4" "$5" "$out/desktop.bmp" || status=$?
if [ -f "$out/desktop.bmp" ] && [ -f "$out/window.rect" ]; then
    convert "$out/desktop.bmp" -crop "$(cat "$out/window.rect")" +repage "$out/packwindow.png"
    convert "$out/desktop.bmp" "$out/desktop.png"
    rm -f "$out/desktop.bmp"
    echo "screenshot of PackWindow: $out/packwindow.png"
fi
exit $status
