#!/bin/sh
# The problem report end to end under Wine: a real SMTP server (smtp-server,
# see tests/smtp/server.js) on 127.0.0.1 port 25, then report_test.exe, which
# drives scaletool against it.
# Usage: report_e2e.sh NODE SERVER_JS NODE_MODULES WORKDIR REPORT_TEST_EXE SCALETOOL_EXE
set -eu
node=$1 server_js=$2 modules=$3 work=$4 test_exe=$5 scaletool=$6
here=$(cd "$(dirname "$0")" && pwd)
tag=$(echo "${WINE_TEST_LANG:-zh_CN.UTF-8}" | cut -c1-2)
work="$work/$tag"
rm -rf "$work"; mkdir -p "$work/tmp"
log="$work/events.log"; : >"$log"

NODE_PATH="$modules" "$node" "$server_js" "$log" \
    '{"authMethods":["PLAIN","LOGIN"],"users":{"report@example.com":"secret","refused@example.com":"secret"},"refuseRcpt":["refused@example.com"]}' 25 >"$work/port" 2>"$work/server.err" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT INT TERM
i=0
until grep -q '^PORT ' "$work/port"; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $server 2>/dev/null; then
        echo "report_e2e: the SMTP server did not start on port 25:" >&2
        cat "$work/server.err" >&2
        exit 1
    fi
    sleep 0.1
done

export SMTP_EVENT_LOG="$log" SCALETOOL_EXE="$scaletool" UIDRIVER_TMP="$work/tmp"
sh "$here/../wine/wine-run.sh" "$test_exe"
