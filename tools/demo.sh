#!/bin/sh
# The demo behind `make demo`; runs inside tests/wine/session.sh.
# Usage: tools/demo.sh BUILD
set -eu
build=$(cd "$1" && pwd)
demo="$build/demo"
win="$build/win"
rm -rf "$demo"
mkdir -p "$demo/shots"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

show() {  # first vertex lines of a model, line breaks shown
    grep -a -m 6 -n 'v' "$1" | sed 's/\r$/ [CR LF]/'
}

echo "== double, by hand: double weapon 2 w1_3.GMC"
mkdir -p "$demo/double"
wine "$win/tests/scaletool/make_game_folder.exe" "$demo/sample" >/dev/null
cp "$demo/sample/cmodel/w1_3.GMC" "$demo/double/"
(cd "$demo/double" && "$build/native/double/double" weapon 2 w1_3.GMC)
echo "-- before"; show "$demo/double/w1_3.GMC"
echo "-- after (倍化w1_3.GMC)"; show "$demo/double/倍化w1_3.GMC"

echo
echo "== scaletool: one whole scaling run in a sample game folder"
game="$demo/scaletool game"
wine "$win/tests/demo/scaletool_demo.exe" "$win/scaletool/scaletool.exe" "$game" "$demo/shots"
echo "-- cmodel/w1_3.GMC before"; show "$demo/sample/cmodel/w1_3.GMC"
echo "-- cmodel/w1_3.GMC after"; show "$game/cmodel/w1_3.GMC"

echo
echo "== packsetup: installing 第一部"
wine "$win/tests/packinstall/pack_demo.exe" "$win/packsetup/packsetup.exe" "$demo/packsetup game" \
    "$demo/shots/packsetup.bmp"

for bmp in "$demo"/shots/*.bmp; do
    [ -f "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo
echo "Screenshots: $demo/shots/"
ls "$demo/shots"
