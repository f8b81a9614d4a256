#!/bin/sh
# Installs what the builds and tests need on a Debian 12 machine, as root.
# Does nothing when everything is already there.
set -eu

need=""
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }

pkgs="cmake make g++ googletest libgtest-dev libjpeg62-turbo-dev
g++-mingw-w64-i686 gcc-mingw-w64-i686 binutils-mingw-w64-i686
wine wine64 wine32:i386 fonts-wine xvfb x11-utils imagemagick xdotool
fonts-wqy-microhei fonts-wqy-zenhei locales gawk
dpkg-dev python3
time"

for p in $pkgs; do have "$p" || need="$need $p"; done
# The SMTP test server runs on Node.js; machines of this kind bring their own.
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v npm >/dev/null 2>&1 || need="$need npm"

if [ -n "$need" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "install-deps: missing packages:$need (run as root to install them)" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    case "$need" in *:i386*) dpkg --add-architecture i386 ;; esac
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $need >/dev/null
fi

# Both test locales.
for l in zh_CN.UTF-8 en_US.UTF-8; do
    if ! locale -a 2>/dev/null | grep -qi "^$(echo $l | sed 's/UTF-8/utf8/')\$"; then
        if [ "$(id -u)" = 0 ]; then
            sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
            grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" >> /etc/locale.gen
            locale-gen >/dev/null
        fi
    fi
done
