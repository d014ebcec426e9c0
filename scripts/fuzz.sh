#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (KORVAST_FUZZ_SECONDS, default 60) on a copy of its seed corpus, all at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${KORVAST_FUZZ_SECONDS:-60}"
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVAST_FUZZ=ON -DKORVAST_BENCH=OFF "-DKORVAST_TEST_FOLDERS=fuzz" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_store_parser fuzz_bank_loader fuzz_effect

work="$(mktemp -d)"
pids=()
# Every effClose stores the bindings, and a disk's sync is much of an
# iteration: keep the store in memory where the machine has a RAM folder.
store="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$work" "$store"' EXIT
export KORVAST_CONFIG_DIR="$store/config"
# fontconfig's own leftovers at exit are not ours (see the file).
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan_suppressions.txt"
mkdir -p "$KORVAST_CONFIG_DIR"
# The targets run side by side, each on a copy of its seed corpus.
targets=(store_parser bank_loader effect)
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp -r tests/fuzz/corpus/"$target"/. "$work/$target/" 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$work/$target.log"
    echo "fuzz_$target found a failure" >&2
    failed=1
  fi
  echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') executions"
done
exit "$failed"
