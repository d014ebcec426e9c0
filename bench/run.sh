#!/usr/bin/env bash
# Throughput against peers, measured in one run by the same host: Korvast on
# its SSE2 baseline and on the kernel it dispatches to, Debian's DPF 3-Band EQ
# and LSP's para-equalizer-x16-stereo with seven bell bands, at blocks of 64
# and 1024 frames; then the Windows DLL under wine, if it is built. Prints
# ns per stereo frame (median, lowest and highest of the rounds) and the
# ratios of Korvast's medians to each peer's. Builds first; installs nothing
# beyond the README's dependencies.
#
# The rounds interleave the plug-ins, so that a machine whose speed drifts
# (a shared one) slows them all alike. BENCH_ROUNDS and BENCH_SECONDS set
# the number of rounds and the timed seconds of each measurement.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install_deps.sh
bash scripts/build.sh linux >/dev/null

rounds="${BENCH_ROUNDS:-7}"
seconds="${BENCH_SECONDS:-0.3}"
host="build/linux/bin/korvast-host"
korvast="build/linux/plugin/korvast.so"
dpf="/usr/lib/vst/3BandEQ-vst.so"
lsp="/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so"
lsp_bells=()
for band in 0 1 2 3 4 5 6; do
  # Filter type "Bell", +7.2 dB, Q 1.
  lsp_bells+=(--param "ft_$band=0.18" --param "g_$band=0.6" --param "q_$band=0.01")
done

# The kernel the plug-in picks on this processor, by the same rule.
flags="$(grep -m1 '^flags' /proc/cpuinfo || true)"
if [[ " $flags " == *" avx512f "* && " $flags " == *" avx512vl "* ]]; then
  dispatched=avx512
elif [[ " $flags " == *" avx2 "* ]]; then
  dispatched=avx2
else
  dispatched=sse2
fi

# name|environment|plug-in and its settings
configs=(
  "Korvast, $dispatched (dispatched)||$korvast --program 3"
  "Korvast, sse2|KORVAST_CHAIN_KERNEL=sse2|$korvast --program 3"
  "DPF 3-Band EQ||$dpf"
  "LSP para-equalizer x16, 7 bells||$lsp ${lsp_bells[*]}"
)

results="$(mktemp)"
wine_prefix=""
cleanup() {
  rm -f "$results"
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true
    rm -rf "$wine_prefix"
  fi
}
trap cleanup EXIT

# One measurement: ns per stereo frame, appended to the results as
# "block<TAB>name<TAB>value". The host command, the plug-in and its settings
# are words.
measure() {
  local block="$1" name="$2" environment="$3" hostCommand="$4" plugin="$5"
  local value
  set -f
  # shellcheck disable=SC2086
  value=$(env $environment $hostCommand bench $plugin --block "$block" --repeats 1 --seconds "$seconds" 2>/dev/null |
    awk '/^median:/ {print $2}')
  set +f
  printf '%s\t%s\t%s\n' "$block" "$name" "${value:-nan}" >>"$results"
}

for _ in $(seq "$rounds"); do
  for block in 64 1024; do
    for config in "${configs[@]}"; do
      IFS='|' read -r name environment plugin <<<"$config"
      measure "$block" "$name" "$environment" "$host" "$plugin"
    done
  done
done

# The DLL through the Windows build of the host, in a prefix of its own.
if [ -f build/win32/plugin/korvast.dll ] && command -v wine >/dev/null; then
  wine_prefix="$(mktemp -d)"
  export KORVAST_WINEPREFIX="$wine_prefix"
  bash scripts/wine_run.sh wineboot -i >/dev/null 2>&1 || true
  for _ in $(seq "$rounds"); do
    for block in 64 1024; do
      measure "$block" "Korvast DLL under wine, sse2" "" "bash scripts/wine_run.sh build/win32/bin/korvast-host.exe" \
        "build/win32/plugin/korvast.dll --program 3"
    done
  done
fi

# Median, lowest and highest per block and plug-in, in the order measured;
# ratios of both Korvast rows to each peer.
awk -F'\t' '
  { key = $1 "\t" $2; if (!(key in count)) order[++keys] = key; values[key, ++count[key]] = $3 }
  function median(key,   n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; i++) v[i] = values[key, i] + 0
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    low[key] = v[1]; high[key] = v[n]
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    for (k = 1; k <= keys; k++) mid[order[k]] = median(order[k])
    printf "%-6s %-36s %9s %17s %11s %11s\n", "block", "plugin", "median", "lowest-highest", "dispatched/x", "sse2/x"
    for (k = 1; k <= keys; k++) {
      key = order[k]; split(key, part, "\t")
      dispatched = ""; sse2 = ""
      for (j = 1; j <= keys; j++) {
        split(order[j], other, "\t")
        if (other[1] != part[1]) continue
        if (other[2] ~ /dispatched/) dispatched = mid[order[j]]
        if (other[2] == "Korvast, sse2") sse2 = mid[order[j]]
      }
      ratios = ""
      if (part[2] !~ /^Korvast/ && mid[key] > 0) ratios = sprintf("%11.2f %11.2f", dispatched / mid[key], sse2 / mid[key])
      printf "%-6s %-36s %9.2f %8.2f-%-8.2f %s\n", part[1], part[2], mid[key], low[key], high[key], ratios
    }
    printf "ns per stereo frame over %d rounds\n", count[order[1]]
  }' "$results"
