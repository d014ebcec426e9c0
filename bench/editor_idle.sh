#!/usr/bin/env bash
# CPU an open, resting editor costs: runs korvast-host's editor loop (idle
# calls every 30 ms, as a host does) under Xvfb for a short and a long spell and
# prints the extra CPU time per second of the long one, which leaves out start-up
# and the opening animation. The figure includes the host loop's own wake-ups
# (one sleep and a few non-blocking reads of the X connection per idle call), so
# it is an upper bound for the editor. Builds first; installs nothing beyond
# the README's dependencies.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/build.sh linux >/dev/null

host="build/linux/bin/korvast-host"
plugin="build/linux/plugin/korvast.so"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

cpu_seconds() {
  local out
  out=$( { DISPLAY="$display" /usr/bin/time -f "%U %S" \
      "$host" editor "$plugin" --seconds "$1" --idle-ms 30 >/dev/null; } 2>&1 | tail -1)
  awk -v u="${out% *}" -v s="${out#* }" 'BEGIN {print u + s}'
}

short=$(cpu_seconds 2)
long=$(cpu_seconds 22)
awk -v a="$short" -v b="$long" 'BEGIN {
  printf "CPU 2 s: %.3f s, 22 s: %.3f s; resting editor: %.2f ms of CPU per second (%.3f%%)\n",
         a, b, (b - a) / 20 * 1000, (b - a) / 20 * 100 }'
