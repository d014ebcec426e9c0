#!/usr/bin/env bash
# Runs a Windows program under 32-bit wine in the prefix the test run made.
# The prefix is created on first use if KORVAST_WINEPREFIX is not set up yet.
set -eu
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${KORVAST_WINEPREFIX:-${TMPDIR:-/tmp}/korvast-wine}"
exec wine "$@"
