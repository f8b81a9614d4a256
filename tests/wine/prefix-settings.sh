#!/bin/sh
# Settings of the test prefix: every program runs in one virtual desktop, which
# gives windows their frames and a known screen size.
set -eu
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null
