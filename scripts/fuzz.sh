#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (KORVAST_FUZZ_SECONDS, default 60) on a copy of its seed corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${KORVAST_FUZZ_SECONDS:-60}"
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVAST_FUZZ=ON -DKORVAST_BENCH=OFF "-DKORVAST_TEST_FOLDERS=fuzz" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_store_parser fuzz_bank_loader

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KORVAST_CONFIG_DIR="$work/config"
mkdir -p "$KORVAST_CONFIG_DIR"
for target in store_parser bank_loader; do
  mkdir -p "$work/$target"
  cp -r tests/fuzz/corpus/"$target"/. "$work/$target/" 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    echo "fuzz_$target found a failure" >&2
    exit 1
  fi
  grep -E '^Done|stat::number_of_executed_units' "$work/$target.log" || true
done
