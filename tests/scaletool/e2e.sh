#!/bin/sh
# End-to-end tests of scaletool under Wine: writes the reference models with
# the native double, runs the test executable, and turns its screenshots into
# PNG files under SHOTS/<locale>/.
# Usage: e2e.sh TEST.exe SCALETOOL.exe DOUBLE.exe MAKE_GAME_FOLDER.exe NATIVE_DOUBLE WORK SHOTS [gtest args...]
set -eu
test_exe=$1 scaletool=$2 double_exe=$3 make_folder=$4 native_double=$5 work=$6 shots=$7
shift 7
here=$(cd "$(dirname "$0")" && pwd)
run="sh $here/../wine/wine-run.sh"
loc=${WINE_TEST_LANG:-zh_CN.UTF-8}
tag=$(echo "$loc" | cut -c1-2)
work="$work/$tag"
winpath() { echo "Z:$1" | tr / '\\'; }

rm -rf "$work"
mkdir -p "$work/ref" "$work/tmp" "$shots/$tag"
# Every Wine call writes to a file: a Wine process left running (the desktop,
# a program's child) would hold a pipe of CTest's open.
log="$work/log"
: >"$log"

# Reference models: what the native double makes of the same fixture.
reference() {  # reference DIR FACTOR VERTICES [MODEL...]
    dir=$1 factor=$2 vertices=$3; shift 3
    $run "$make_folder" --vertices "$vertices" "$(winpath "$dir")" "$@" >>"$log" 2>&1 ||
        { cat "$log"; echo "e2e.sh: make_game_folder failed" >&2; exit 1; }
    (cd "$dir/cmodel" && for f in *; do
        "$native_double" weapon "$factor" "$f" >/dev/null
        # The scaled copy's prefix is GBK in double.exe and may be UTF-8 natively.
        for copy in *"$f"; do
            [ "$copy" = "$f" ] || mv "$copy" "$work/ref/$prefix$f"
        done
        [ -f "$work/ref/$prefix$f" ] || { echo "e2e.sh: the native double wrote no copy of $f" >&2; exit 1; }
    done)
}
prefix="" reference "$work/small" 2 300
prefix="f0_" reference "$work/f0" 0 300 w1_3.GMC
prefix="f9_" reference "$work/f9" 9 300 w1_3.GMC
prefix="big_" reference "$work/big" 2 800000 w1_3.GMC
rm -rf "$work/small" "$work/f0" "$work/f9" "$work/big"

status=0
UIDRIVER_TMP="$work/tmp" SCALETOOL_REF="$work/ref" SCALETOOL_SHOTS="$shots" \
SCALETOOL_EXE="$scaletool" DOUBLE_EXE="$double_exe" \
    $run "$test_exe" "$@" >>"$log" 2>&1 || status=$?
cat "$log"

for bmp in "$shots/$tag"/*.bmp; do
    [ -f "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
rm -rf "$work"
exit $status
