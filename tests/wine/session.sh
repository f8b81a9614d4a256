#!/bin/sh
# Runs a command with a Wine session around it: an Xvfb display of its own and
# the Wine prefix BUILD/wineprefix (made on first use), inside a virtual desktop
# of 1024 x 768 so that windows get frames and screenshots look real.
# Usage: tests/wine/session.sh BUILD command args...
set -eu
build=$(cd "$1" && pwd); shift
export WINEPREFIX="$build/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEARCH=win64
here=$(cd "$(dirname "$0")" && pwd)

# A display of our own; Xvfb names a free number through the pipe.
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read disp <"$fifo"; rm -f "$fifo"
export DISPLAY=":$disp"

cleanup() { wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; }
trap cleanup EXIT INT TERM

if [ ! -f "$WINEPREFIX/.ready" ]; then
    echo "session: making the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    sh "$here/prefix-settings.sh"
    wineserver -w
    touch "$WINEPREFIX/.ready"
fi
# The server and the desktop outlive every test; started here with their
# output sent away, they hold no test's output pipe open after it has ended.
wineserver -p >/dev/null 2>&1
wine explorer /desktop=Default,1024x768 >/dev/null 2>&1 &
wine cmd /c exit >/dev/null 2>&1 || true
export WINE_SESSION=1
status=0
"$@" || status=$?
exit $status
