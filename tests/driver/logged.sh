#!/bin/sh
# Runs a Windows test program through wine-run.sh with its output going to a
# file, then shows it. Wine processes that the test starts (the desktop, a
# program's children) inherit the output; a pipe of CTest's would stay open
# until they end, a file does not.
# Usage: logged.sh LOGDIR PROGRAM.exe [args...]   (the log is named by program and locale)
set -u
mkdir -p "$1"
loc=${WINE_TEST_LANG:-zh_CN.UTF-8}
log="$1/$(basename "$2" .exe).${loc%%.*}.log"
shift
here=$(cd "$(dirname "$0")" && pwd)
status=0
sh "$here/../wine/wine-run.sh" "$@" >"$log" 2>&1 || status=$?
cat "$log"
exit $status
