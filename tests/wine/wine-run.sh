#!/bin/sh
# Runs a Windows program under Wine in the locale WINE_TEST_LANG (default Chinese).
# Used as CMake's cross-compiling emulator; needs the session of session.sh.
set -eu
loc=${WINE_TEST_LANG:-zh_CN.UTF-8}
if [ -z "${WINE_SESSION:-}" ]; then
    echo "wine-run.sh: run the Windows tests through tests/wine/session.sh" >&2
    exit 2
fi
LANG=$loc LC_ALL=$loc exec wine "$@"
