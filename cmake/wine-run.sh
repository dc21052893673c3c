#!/bin/sh
# Runs a cross-built Windows program under wine in the given prefix: wine-run.sh PREFIX PROGRAM ARGS...
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
