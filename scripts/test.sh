#!/usr/bin/env bash
# Every test: native, Windows under 32-bit wine, ThreadSanitizer, the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, fuzzers.
# Installs what it needs first (run as root on Debian 12).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/install_deps.sh

work="$(mktemp -d)"
cleanup() {
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display for the editor tests (X11 natively, wine's windows).
source scripts/own_xvfb.sh
start_own_xvfb "$work"
export KORVAST_ERRORS_TO_STDERR=1
export KORVAST_WINEPREFIX="$work/wine"
# The Linux binding store of every plug-in the tests create stays in the run.
export KORVAST_CONFIG_DIR="$work/config"
mkdir -p "$KORVAST_CONFIG_DIR"

passed=0
failed=0
run_suite() {
  local name="$1"
  shift
  echo "=== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "=== $name FAILED"; fi
}

bash scripts/build.sh linux
run_suite linux ctest --test-dir build/linux --output-on-failure -j "$(nproc)"
# What a frame costs for silence after loud input and for values near the
# smallest normal float, beside noise (a benchmark: it prints, it does not judge).
run_suite denormal-benchmark build/linux/bench/bench_denormal --benchmark_min_time=0.05 --benchmark_color=false

bash scripts/build.sh win32
# One prefix for the whole run; the first start creates it. The tests share
# the prefix's one real registry key for the bindings, so they run one at a time.
bash scripts/wine_run.sh wineboot -i >/dev/null 2>&1 || true
# Without a window manager, wine's managed windows take seconds to go away.
bash scripts/wine_run.sh reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
run_suite win32 ctest --test-dir build/win32 --output-on-failure -j 1

bash scripts/build.sh tsan
run_suite tsan ctest --test-dir build/tsan --output-on-failure -L tsan

bash scripts/build.sh asan
run_suite asan ctest --test-dir build/asan --output-on-failure -j "$(nproc)"

if [ -x scripts/fuzz.sh ]; then
  run_suite fuzz bash scripts/fuzz.sh
fi

echo "test suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
