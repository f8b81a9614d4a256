#!/bin/sh
# (to be filled) Cross-builds libjpeg for the Windows build into $1.
exit 0
