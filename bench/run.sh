#!/bin/sh
# Times double against an awk program doing the same rewrite and against a plain
# cp of the file, on a generated skin of a few million vertex lines; then peak
# memory of double for a 1 MB and a 100 MB input. Run by hand:
#   sh bench/run.sh [PROGRAM] [LINES]
# (PROGRAM defaults to build/native/double/double, LINES to 3000000.)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "${1:-$here/../build/native/double/double}")" && pwd)/$(basename "${1:-double}")
lines=${2:-3000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# model LINES FILE: vertex lines in the game's shapes, a comment every 100 lines.
model() {
    awk -v n="$1" 'BEGIN {
        srand(11)
        for (i = 0; i < n; i++) {
            if (i % 100 == 0) { printf "# part %d\r\n", i; continue }
            printf "%sv %.6f %.6f %.6f n 0 0 1 c 255 255 255 255 vt %.5f %.5f\r\n",
                (i % 2 ? "    " : ""), (rand() - 0.5) * 40, (rand() - 0.5) * 40, (rand() - 0.5) * 40, rand(), rand()
        }
    }' >"$2"
}

# The rewrite a user would script: same matching, same rebuilt line.
cat >rewrite.awk <<'AWK'
BEGIN { ORS = "\r\n" }
{ sub(/\r$/, "") }
/ v |v\t|^[ \t]*v[ \t]/ {
    rest = substr($0, index($0, "v") + 1)
    match(rest, /^[ \t]*[^ \t]*[ \t]*[^ \t]*[ \t]*[^ \t]*/)
    head = substr(rest, 1, RLENGTH); tail = substr(rest, RLENGTH + 1)
    sub(/^[ \t]+/, "", head); split(head, f, /[ \t]+/)
    printf "    v  %.5f   %.5f  %.5f%s\r\n", f[1] * k, f[2] * k, f[3] * k, tail
    next
}
{ print }
AWK

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

model "$lines" model.skc
size=$(wc -c <model.skc)
echo "input: $lines lines, $size bytes"

t0=$(now); "$program" man 2 model.skc >/dev/null; t1=$(now)
awk -v k=2 -f rewrite.awk model.skc >awk.skc; t2=$(now)
cp model.skc copy.skc; t3=$(now)
d=$(seconds "$t0" "$t1"); a=$(seconds "$t1" "$t2"); c=$(seconds "$t2" "$t3")
cmp -s 倍化model.skc awk.skc && same="same bytes" || same="DIFFERENT bytes"
echo "double: ${d} s   awk ($(readlink -f "$(command -v awk)" | xargs basename)): ${a} s   cp: ${c} s   (double and awk: $same)"
awk -v d="$d" -v a="$a" -v c="$c" 'BEGIN {
    printf "awk / double = %.2f   double / cp = %.2f\n", a / d, (c > 0 ? d / c : 0) }'
for peer in mawk gawk; do
    command -v $peer >/dev/null || continue
    t0=$(now); $peer -v k=2 -f rewrite.awk model.skc >awk.skc; t1=$(now)
    echo "  $peer alone: $(seconds "$t0" "$t1") s"
done
rm -f 倍化model.skc awk.skc copy.skc model.skc

for mb in 1 100; do
    model $((mb * 1024 * 1024 / 79)) m$mb.skc
    rss=$(/usr/bin/time -v "$program" man 2 m$mb.skc 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }')
    echo "peak memory, $(wc -c <m$mb.skc) byte input: ${rss} kB"
    rm -f m$mb.skc 倍化m$mb.skc
done
