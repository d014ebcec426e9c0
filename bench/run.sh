#!/usr/bin/env bash
# Throughput against peers, measured in one run by the same host: Korvast,
# Debian's DPF 3-Band EQ and LSP's para-equalizer-x16-stereo with seven bell
# bands, at blocks of 64 and 1024 frames. Prints ns per stereo frame and the
# ratio of Korvast to each peer. Builds first; installs nothing beyond the
# README's dependencies.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install_deps.sh
bash scripts/build.sh linux >/dev/null

host="build/linux/bin/korvast-host"
korvast="build/linux/plugin/korvast.so"
dpf="/usr/lib/vst/3BandEQ-vst.so"
lsp="/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so"
lsp_bells=()
for band in 0 1 2 3 4 5 6; do
  # Filter type "Bell", +7.2 dB, Q 1.
  lsp_bells+=(--param "ft_$band=0.18" --param "g_$band=0.6" --param "q_$band=0.01")
done

median() { "$host" bench "$@" --repeats 7 | awk '/^median:/ {print $2}'; }

printf '%-6s %-34s %10s %10s\n' block plugin ns/frame korvast/x
for block in 64 1024; do
  k=$(median "$korvast" --block "$block" --program 3)
  d=$(median "$dpf" --block "$block")
  l=$(median "$lsp" --block "$block" "${lsp_bells[@]}")
  printf '%-6s %-34s %10s %10s\n' "$block" "Korvast (program 3)" "$k" "1.00"
  printf '%-6s %-34s %10s %10.2f\n' "$block" "DPF 3-Band EQ" "$d" "$(awk -v a="$k" -v b="$d" 'BEGIN {print a / b}')"
  printf '%-6s %-34s %10s %10.2f\n' "$block" "LSP para-equalizer x16, 7 bells" "$l" "$(awk -v a="$k" -v b="$l" 'BEGIN {print a / b}')"
done
