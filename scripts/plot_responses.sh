#!/usr/bin/env bash
# The README's program pictures: measures every factory program's magnitude
# response through the plug-in (korvast-host response, left and right output)
# and draws one small picture per program with gnuplot.
#
#   bash scripts/plot_responses.sh [OUT_DIR]        (default docs/responses)
#
# OUT_DIR receives responses.dat, the numbers (one gnuplot data block per
# program, in program order), and program-NN.png, NN the program's index.
# KORVAST_BUILD names the build that measures (default build/linux, which is
# built first when it is missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/responses}"
build="${KORVAST_BUILD:-$root/build/linux}"
host="$build/bin/korvast-host"
plugin="$build/plugin/korvast.so"
if [ -z "${KORVAST_BUILD:-}" ] && { [ ! -x "$host" ] || [ ! -f "$plugin" ]; }; then
  bash "$root/scripts/build.sh" linux
fi
command -v gnuplot >/dev/null || { echo "plot_responses.sh: gnuplot is missing (scripts/install_deps.sh)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 121 points evenly spaced on a log scale, 20 Hz to 20 kHz (40 a decade).
freqs="$(awk 'BEGIN { for (i = 0; i <= 120; i++) printf "%s%.2f", (i ? "," : ""), 20 * 1000 ^ (i / 120) }')"

"$host" info "$plugin" >"$work/info"
count="$(awk '/^programs: / { print $2; exit }' "$work/info")"
[ "${count:-0}" -gt 0 ] || { echo "plot_responses.sh: the plug-in lists no programs" >&2; exit 1; }

# Each program on its own host process, a few at a time.
seq 0 $((count - 1)) | xargs -P 4 -I{} sh -c \
  '"$1" response "$2" --program "$3" --freqs "$4" >"$5/$3.txt"' _ "$host" "$plugin" {} "$freqs" "$work"

mkdir -p "$out"
{
  echo "# Korvast's factory programs: magnitude response in dB of the left (ch0) and right (ch1)"
  echo "# output, measured through the plug-in by korvast-host response at 44100 Hz."
  echo "# Made by scripts/plot_responses.sh; one data block per program, in program order."
  for ((i = 0; i < count; i++)); do
    echo
    echo
    # The program's name as the plug-in lists it.
    awk -v i="$i" 'listing && $1 == i { $1 = ""; sub(/^ +/, ""); print "# program " i " " $0; exit }
                   /^programs:$/ { listing = 1 }' "$work/info"
    cat "$work/$i.txt"
  done
} >"$out/responses.dat"

gnuplot <<EOF
set terminal pngcairo size 320,150 font "DejaVu Sans,8"
set logscale x
set xrange [20:20000]
set yrange [-32:32]
set xtics ("100" 100, "1k" 1000, "10k" 10000)
set mxtics 10
set ytics ("-24" -24, "-12" -12, "0" 0, "+12" 12, "+24" 24)
set grid xtics ytics mxtics lc rgb "#d8d8d8"
set format x "%g"
set lmargin 4
set rmargin 1
set tmargin 0.5
set bmargin 1.5
unset key
do for [i = 0:$((count - 1))] {
  set output sprintf("$out/program-%02d.png", i)
  plot "$out/responses.dat" index i using 1:2 with lines lw 4 lc rgb "#f0a860" title "left", \
       "" index i using 1:3 with lines lw 1.5 dt (5,3) lc rgb "#1f3f8a" title "right"
}
EOF
echo "wrote $out/responses.dat and $count pictures"
