#!/bin/sh
# Runs double on small model files, each case in a fresh folder, and checks the
# copies, standard output, standard error and the exit code byte for byte.
# Usage: cli_test.sh native PROGRAM
#        cli_test.sh wine PROGRAM.exe [NATIVE_PROGRAM]   (compares with the native build too)
# Messages are UTF-8 from the native program and GBK from double.exe; copies are
# the same bytes from both. An exit code of -1 shows as 255.
set -u
kind=$1
program=$2
reference=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

fail() {
    failures=$((failures + 1))
    echo "FAIL [$case]: $*"
}

# A fresh, empty folder for the next case.
start() {
    case=$1
    dir="$work/case$checks.$(date +%N)"
    mkdir -p "$dir"
}

# run ARGS...: runs the program in $dir; output in $work/out and $work/err, exit code in $code.
run() {
    if [ "$kind" = wine ]; then
        (cd "$dir" && timeout 60 sh "$here/../wine/wine-run.sh" "$program" "$@" >"$work/out" 2>"$work/err")
    else
        (cd "$dir" && timeout 60 "$program" "$@" >"$work/out" 2>"$work/err")
    fi
    code=$?
}

runReference() {
    (cd "$dir" && timeout 60 "$reference" "$@" >"$work/ref.out" 2>"$work/ref.err")
    refCode=$?
}

# A message as this build writes it: the UTF-8 text of the script, GBK for double.exe.
message() {
    if [ "$kind" = wine ]; then
        printf '%b' "$1" | iconv -f UTF-8 -t GBK
    else
        printf '%b' "$1"
    fi
}

show() {
    od -An -c "$1" | head -8
}

# expect_bytes FILE EXPECTED-BYTES (printf %b notation)
expect_bytes() {
    checks=$((checks + 1))
    printf '%b' "$2" >"$work/expected"
    if [ ! -f "$1" ]; then
        fail "$(basename "$1") was not written"
    elif ! cmp -s "$work/expected" "$1"; then
        fail "$(basename "$1") differs"
        echo "  expected:"; show "$work/expected"
        echo "  actual:"; show "$1"
    fi
}

expect_message() {
    checks=$((checks + 1))
    message "$2" >"$work/expected"
    if ! cmp -s "$work/expected" "$1"; then
        fail "$(basename "$1") differs"
        echo "  expected:"; show "$work/expected"
        echo "  actual:"; show "$1"
    fi
}

expect_code() {
    checks=$((checks + 1))
    [ "$code" = "$1" ] || fail "exit code: expected $1, actual $code"
}

expect_absent() {
    checks=$((checks + 1))
    if [ -e "$1" ] || [ -L "$1" ]; then fail "$(basename "$1") was left behind"; fi
}

# expect_files NAME...: the folder holds exactly these names (sorted).
expect_files() {
    checks=$((checks + 1))
    expected=""
    [ $# = 0 ] || expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
    actual=$(cd "$dir" && ls -A | LC_ALL=C sort | tr '\n' ' ')
    [ "$expected" = "$actual" ] || fail "files: expected [$expected], actual [$actual]"
}

hello='Hello World!\r\n'
tooFew='错误:参数太少\r\n'
modeRequired='错误:必须指明是倍化人物或武器\r\n示例: double man 3.4 p0.skc p0.bnc\r\n示例: double weapon 6 w0_0.gmc\r\n'

# --- Arguments -------------------------------------------------------------
for args in "" "man" "man 2" "xx 2" "weapon abc"; do
    start "too few: '$args'"
    # shellcheck disable=SC2086
    run $args
    expect_code 255
    expect_message "$work/out" "$tooFew"
    expect_files
done

for word in xx mann "man " "" "wea pon"; do
    start "mode word '$word'"
    printf '    v  1 2 3\n' >"$dir/a.gmc"
    run "$word" 2 a.gmc
    expect_code 255
    expect_message "$work/out" "$modeRequired"
    expect_files a.gmc
done

start "mode words in any case, factor prefix"
printf '    v  1 10 100\n' >"$dir/w.gmc"
printf '    v  1 10 100\n' >"$dir/p.skc"
run WEAPON 3.4 w.gmc
expect_code 0
expect_message "$work/out" "$hello"
expect_bytes "$dir/倍化w.gmc" '    v  3.400   34.000  340.000\r\n'
run Man '  +2倍' p.skc
expect_code 0
expect_bytes "$dir/倍化p.skc" '    v  2.00000   20.00000  200.00000\r\n'

# --- Two files, both rules ---------------------------------------------------
start "skin and bone file in one run"
printf 'Skin p0\r\n    v  1 -1 0\r\n  pivot  1 2 3\r\n' >"$dir/p0.skc"
printf 'bone b1\r\n  pivot  1000 -1 0 parent\r\n    v  1 2 3\r\n\tpivot 2 2 2\r\n' >"$dir/p0.bnc"
run man 3.4 p0.skc p0.bnc
expect_code 0
expect_message "$work/out" "$hello"
expect_message "$work/err" ""
expect_bytes "$dir/倍化p0.skc" 'Skin p0\r\n    v  3.40000   -3.40000  0.00000\r\n  pivot  1 2 3\r\n'
expect_bytes "$dir/倍化p0.bnc" 'bone b1\r\n  pivot  3400.000   -3.400  0.000 parent\r\n    v  1 2 3\r\n  pivot  6.800   6.800  6.800\r\n'

start "bone rule by name"
for name in x.bnc.gmc P0.BNC; do
    printf '  pivot  1 2 3\n    v  1 2 3\n' >"$dir/$name"
done
run man 2 x.bnc.gmc P0.BNC
expect_code 0
expect_bytes "$dir/倍化x.bnc.gmc" '  pivot  2.000   4.000  6.000\r\n    v  1 2 3\r\n'
expect_bytes "$dir/倍化P0.BNC" '  pivot  1 2 3\r\n    v  2.00000   4.00000  6.00000\r\n'

# --- Line breaks -------------------------------------------------------------
start "line breaks"
printf 'a\nb\n' >"$dir/lf.gmc"
printf 'a\r\nb' >"$dir/crlf.gmc"
: >"$dir/empty.gmc"
printf '\n\r\nx\n\n' >"$dir/blank.gmc"
printf 'a\rb\n    v  1 2 3\r' >"$dir/cr.gmc"
printf 'a\n\032    v  1 2 3\n' >"$dir/eof.gmc"
awk 'BEGIN { s = ""; for (i = 0; i < 511; i++) s = s "x"; printf "%s\n%s", s, s }' >"$dir/long.gmc"
awk 'BEGIN { s = ""; for (i = 0; i < 200000; i++) s = s (i % 10); printf "v 1 2 3 %s\r\n", s }' >"$dir/huge.gmc"
run weapon 2 lf.gmc crlf.gmc empty.gmc blank.gmc cr.gmc eof.gmc long.gmc huge.gmc
expect_code 0
expect_message "$work/out" "$hello"
expect_bytes "$dir/倍化lf.gmc" 'a\r\nb\r\n'
expect_bytes "$dir/倍化crlf.gmc" 'a\r\nb\r\n'
expect_bytes "$dir/倍化empty.gmc" ''
expect_bytes "$dir/倍化blank.gmc" '\r\n\r\nx\r\n\r\n'
# The last CR ends no line: it belongs to the third field.
expect_bytes "$dir/倍化cr.gmc" 'a\rb\r\n    v  2.000   4.000  6.000\r\n'
expect_bytes "$dir/倍化eof.gmc" 'a\r\n'
expect_bytes "$dir/倍化long.gmc" "$(awk 'BEGIN { s = ""; for (i = 0; i < 511; i++) s = s "x"; printf "%s\\r\\n%s\\r\\n", s, s }')"
expect_bytes "$dir/倍化huge.gmc" "$(awk 'BEGIN { s = ""; for (i = 0; i < 200000; i++) s = s (i % 10); printf "    v  2.000   4.000  6.000 %s\\r\\n", s }')"

# --- A weapon model in the shapes the game writes ---------------------------------
start "weapon model"
# GBK bytes in the comment, vertex lines of 16 tokens with and without indent,
# exponents, texture lines that stay, and no line break at the end.
printf '# \261\266\273\257 \301\367\320\307\r\nMaterials 1\r\nVertices 4\r\n' >"$dir/w0_0.gmc"
printf 'v -0.054364 -20.275862 0.335936 n 0 0 0 c 255 255 255 255 vt 0.88844 0.59921\r\n' >>"$dir/w0_0.gmc"
printf '\tv 0.921821 -14.026244 0.000007 n 0 0 1 c 255 255 255 255 t 0.5 0.5\r\n' >>"$dir/w0_0.gmc"
printf '    v  -5.01967e-006 1.5 2 n 0 1 0 c 255 255 255 255 vt 0.1 0.2\r\n' >>"$dir/w0_0.gmc"
printf 'vt 0.1 0.2\r\nvn 0 0 1\r\nf 0 1 2' >>"$dir/w0_0.gmc"
run weapon 6 w0_0.gmc
expect_code 0
expect_message "$work/out" "$hello"
expect_bytes "$dir/倍化w0_0.gmc" '# \261\266\273\257 \301\367\320\307\r\nMaterials 1\r\nVertices 4\r\n    v  -0.326   -121.655  2.016 n 0 0 0 c 255 255 255 255 vt 0.88844 0.59921\r\n    v  5.531   -84.157  0.000 n 0 0 1 c 255 255 255 255 t 0.5 0.5\r\n    v  -0.000   9.000  12.000 n 0 1 0 c 255 255 255 255 vt 0.1 0.2\r\nvt 0.1 0.2\r\nvn 0 0 1\r\nf 0 1 2\r\n'

start "file name in Chinese"
printf 'v 1 2 3\n' >"$dir/模型.gmc"
run weapon 2 模型.gmc
expect_code 0
expect_bytes "$dir/倍化模型.gmc" '    v  2.000   4.000  6.000\r\n'

start "long path"
long=""
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30; do
    long="${long}folder$(printf %04d $i)/"
done
mkdir -p "$dir/$long" "$dir/倍化$long"
printf 'v 1 2 3\n' >"$dir/${long}m.gmc"
run weapon 2 "${long}m.gmc"
expect_code 0
expect_bytes "$dir/倍化${long}m.gmc" '    v  2.000   4.000  6.000\r\n'

start "short name, long full path"
# The argument is short, but with the folder in front the copy's path is longer than MAX_PATH.
deep="$dir/$(printf 'd%.0s' $(seq 1 60))/$(printf 'e%.0s' $(seq 1 60))"
mid=""
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do mid="${mid}folder$(printf %04d $i)/"; done
mkdir -p "$deep/$mid" "$deep/倍化$mid"
printf 'v 1 2 3\n' >"$deep/${mid}m.gmc"
dir=$deep
run weapon 2 "${mid}m.gmc"
expect_code 0
expect_bytes "$deep/倍化${mid}m.gmc" '    v  2.000   4.000  6.000\r\n'

# --- Files that fail ---------------------------------------------------------
start "missing input"
printf 'old scaled copy\r\n' >"$dir/倍化gone.gmc"
printf 'v 1 2 3\n' >"$dir/ok.gmc"
run weapon 2 gone.gmc ok.gmc
expect_code 1
expect_message "$work/out" "$hello"
expect_message "$work/err" '错误:无法打开文件 gone.gmc\r\n'
expect_absent "$dir/倍化gone.gmc"
expect_bytes "$dir/倍化ok.gmc" '    v  2.000   4.000  6.000\r\n'

start "copy folder missing"
mkdir "$dir/sub"
printf 'v 1 2 3\n' >"$dir/sub/m.gmc"
run weapon 2 sub/m.gmc
expect_code 1
expect_message "$work/out" "$hello"
expect_message "$work/err" '错误:无法创建文件 倍化sub/m.gmc\r\n'
expect_files sub
expect_bytes "$dir/sub/m.gmc" 'v 1 2 3\n'
mkdir "$dir/倍化sub"
run weapon 2 sub/m.gmc
expect_code 0
expect_bytes "$dir/倍化sub/m.gmc" '    v  2.000   4.000  6.000\r\n'

start "input is a folder"
mkdir "$dir/dir.gmc"
run weapon 2 dir.gmc
expect_code 1
checks=$((checks + 1))
message '错误:' >"$work/expected"
head -c "$(wc -c <"$work/expected")" "$work/err" | cmp -s - "$work/expected" || { fail "no error message"; show "$work/err"; }
expect_files dir.gmc

# --- A copy name that leads back to the input: the input is left alone --------
model='v 1 2 3\r\nf 0 1 2\r\n'
start "copy name through .."
mkdir "$dir/a"
# Windows shortens a\..\ by text, so no folder named like the copy is needed there.
[ "$kind" = wine ] || mkdir "$dir/倍化a"
printf '%b' "$model" >"$dir/x.gmc"
printf '%b' "$model" >"$dir/ok.gmc"
run weapon 2 a/../x.gmc ok.gmc
expect_code 1
expect_message "$work/out" "$hello"
expect_message "$work/err" '错误:副本就是输入文件本身 a/../x.gmc\r\n'
expect_bytes "$dir/x.gmc" "$model"
expect_bytes "$dir/倍化ok.gmc" '    v  2.000   4.000  6.000\r\nf 0 1 2\r\n'

start "copy name is a hard link to the input"
printf '%b' "$model" >"$dir/m.gmc"
ln "$dir/m.gmc" "$dir/倍化m.gmc"
run weapon 2 m.gmc
expect_code 1
expect_message "$work/err" '错误:副本就是输入文件本身 m.gmc\r\n'
expect_bytes "$dir/m.gmc" "$model"

start "copy folder is a link to the input's folder"
mkdir "$dir/sub"
ln -s sub "$dir/倍化sub"
printf '%b' "$model" >"$dir/sub/m.gmc"
run weapon 2 sub/m.gmc
expect_code 1
expect_message "$work/err" '错误:副本就是输入文件本身 sub/m.gmc\r\n'
expect_bytes "$dir/sub/m.gmc" "$model"

if [ -w /dev/full ]; then
    start "write fails"
    printf 'v 1 2 3\n' >"$dir/full.gmc"
    ln -s /dev/full "$dir/倍化full.gmc"
    run weapon 2 full.gmc
    expect_code 1
    expect_message "$work/err" '错误:无法写入文件 倍化full.gmc\r\n'
    expect_bytes "$dir/full.gmc" 'v 1 2 3\n'
    # Wine will not delete a link to a device, which Windows has no counterpart of.
    [ "$kind" = wine ] || expect_files full.gmc
fi

# --- Each line reaches the copy before the next is read (native: through a FIFO) ---
if [ "$kind" = native ] && command -v mkfifo >/dev/null; then
    start "line by line"
    mkfifo "$dir/pipe.gmc"
    (cd "$dir" && timeout 20 "$program" weapon 2 pipe.gmc >/dev/null 2>&1) &
    pid=$!
    exec 3<>"$dir/pipe.gmc"
    for n in 1 2 3; do
        printf 'v %s 0 0\n' "$n" >&3
        want=$(printf '    v  %s.000   0.000  0.000\r\n' $((n * 2)))
        i=0
        while [ $i -lt 100 ] && ! grep -q "v  $((n * 2)).000" "$dir/倍化pipe.gmc" 2>/dev/null; do
            sleep 0.05; i=$((i + 1))
        done
        checks=$((checks + 1))
        [ $i -lt 100 ] || fail "line $n ($want) not in the copy within 5 s while the input stayed open"
    done
    exec 3>&-
    wait $pid
fi

# --- The same bytes as the native build, on a larger generated model -----------
if [ "$kind" = wine ] && [ -n "$reference" ]; then
    start "same as native"
    awk 'BEGIN {
        srand(7)
        for (i = 0; i < 3000; i++) {
            x = (rand() - 0.5) * 10 ^ int(rand() * 12 - 6)
            printf "%sv %.9g %.6f %.3e n 0 0 1 c 255 255 255 255 vt %.5f %.5f\r\n", (i % 3 == 0 ? "\t" : (i % 3 == 1 ? "    " : "")), x, -x * 3, x / 7, rand(), rand()
            if (i % 50 == 0) printf "  pivot  %.7f %.2f -0 tail\r\n", x, x * 1000
        }
    }' >"$dir/gen.gmc"
    # Long mantissas with an exponent, where a conversion that rounds twice is one unit off.
    printf 'v 5907348073992675e5 4985480896437642e20 7478532850975236e9\r\n' >>"$dir/gen.gmc"
    cp "$dir/gen.gmc" "$dir/gen.bnc"
    for args in "weapon 6 gen.gmc gen.bnc" "man 3.4 gen.gmc gen.bnc" "man -0.1 gen.gmc gen.bnc" "weapon 1e30 gen.gmc"; do
        # shellcheck disable=SC2086
        run $args
        for f in gen.gmc gen.bnc; do [ -f "$dir/倍化$f" ] && mv "$dir/倍化$f" "$dir/win.$f"; done
        # shellcheck disable=SC2086
        runReference $args
        checks=$((checks + 1))
        [ "$code" = "$refCode" ] || fail "$args: exit code $code, native $refCode"
        iconv -f UTF-8 -t GBK "$work/ref.out" | cmp -s - "$work/out" || fail "$args: output differs from native"
        for f in gen.gmc gen.bnc; do
            [ -f "$dir/倍化$f" ] || continue
            checks=$((checks + 1))
            cmp "$dir/win.$f" "$dir/倍化$f" || fail "$args: copy of $f differs from native"
            rm -f "$dir/win.$f" "$dir/倍化$f"
        done
    done
fi

echo "$checks checks, $failures failed ($kind)"
[ "$failures" = 0 ]
