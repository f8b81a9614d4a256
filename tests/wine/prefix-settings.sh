#!/bin/sh
# Settings of the test prefix.
set -eu
# Every program runs in one virtual desktop, which gives windows their frames
# and a known screen size.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null
# Font linking, as every Windows has it: Chinese text in the interface fonts
# falls back to a CJK font, so it reads right under an English locale too.
for f in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" Arial "Lucida Sans Unicode"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$f" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null
done
# The Chinese faces that the programs ask for are served by the CJK font we
# install, as a Chinese Windows has them (Wine would otherwise pick a jagged
# bitmap face, or none under an English locale).
for f in 宋体 新宋体 仿宋_GB2312 仿宋 SimSun NSimSun FangSong; do
    LC_ALL=zh_CN.UTF-8 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' \
        /v "$f" /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null
done
# Wine's own interface fonts (Tahoma, the caption-button symbols), which it
# does not find where Debian puts them.
for f in tahoma.ttf marlett.ttf; do
    cp "/usr/share/wine/fonts/$f" "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
done
