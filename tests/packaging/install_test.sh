#!/usr/bin/env bash
# The install step as a user runs it, into temporary prefixes, plain and
# stripped: exactly the plug-in, korvast-host and the licence texts land
# there, nothing of the installed host points back into the build tree, and
# the installed host loads the installed plug-in through its entry and
# measures what the build tree's pair measures.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KORVAST_CONFIG_DIR="$work/config"
mkdir -p "$KORVAST_CONFIG_DIR"

fail() { echo "install_test: $*" >&2; exit 1; }

required=(bin/korvast-host lib/vst/korvast.so share/doc/korvast/licences/DSEG-font.txt
  share/doc/korvast/licences/DejaVu-font.txt share/doc/korvast/licences/stb.txt)

# What the build tree's host measures of the build tree's plug-in (the
# listing's first line names the file).
measure() { "$1" info "$2" | tail -n +2; "$1" response "$2" --program 3; }
measure "$build/bin/korvast-host" "$build/plugin/korvast.so" >"$work/expected"

for flags in "" "--strip"; do
  prefix="$work/prefix${flags}"
  # shellcheck disable=SC2086
  cmake --install "$build" --prefix "$prefix" $flags >/dev/null
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed"
  for file in "${required[@]}"; do
    grep -qx "$file" "$work/installed" || fail "$file is missing from the install${flags:+ ($flags)}"
  done
  # Beyond the plug-in and the host, licence texts only.
  stray="$(grep -vx -e bin/korvast-host -e lib/vst/korvast.so -e 'share/doc/korvast/licences/[A-Za-z0-9-]*\.txt' \
    "$work/installed" || true)"
  [ -z "$stray" ] || fail "the install${flags:+ ($flags)} holds more than it should: $stray"
  for licence in "$prefix"/share/doc/korvast/licences/*.txt; do
    [ -s "$licence" ] || fail "$licence is empty"
  done
  if readelf -d "$prefix/bin/korvast-host" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "the installed korvast-host still looks into the build tree for libraries"
  fi
  measure "$prefix/bin/korvast-host" "$prefix/lib/vst/korvast.so" >"$work/measured" ||
    fail "the installed korvast-host could not load the installed plug-in${flags:+ ($flags)}"
  diff -u "$work/expected" "$work/measured" >&2 ||
    fail "the installed plug-in${flags:+ ($flags)} answers differently from the built one"
done
grep -q "unique id: 'Zelm'" "$work/expected" || fail "the plug-in's listing names no unique id 'Zelm'"
echo "install_test: plain and stripped installs load and measure as the build does"
