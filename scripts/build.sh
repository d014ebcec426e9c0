#!/usr/bin/env bash
# Configures and builds one target: `linux` (native), `win32` (cross, needs
# the native build for its generators; also packs the ZIP package), `tsan`
# (native, ThreadSanitizer) or `asan` (native, AddressSanitizer and
# UndefinedBehaviorSanitizer, every test).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-linux}"
jobs="$(nproc)"

case "$target" in
  linux)
    cmake -S "$root" -B "$root/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build/linux" -j "$jobs"
    ;;
  win32)
    cmake -S "$root" -B "$root/build/win32" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
      -DKORVAST_NATIVE_BUILD="$root/build/linux" >/dev/null
    cmake --build "$root/build/win32" -j "$jobs"
    # The package a Windows user gets: build/win32/korvast-<version>-win32.zip.
    (cd "$root/build/win32" && cpack >/dev/null)
    ;;
  tsan)
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVAST_TSAN=ON -DKORVAST_BENCH=OFF "-DKORVAST_TEST_FOLDERS=module;editor" \
      -DKORVAST_NATIVE_BUILD="$root/build/linux" >/dev/null
    cmake --build "$root/build/tsan" -j "$jobs"
    ;;
  asan)
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVAST_ASAN=ON -DKORVAST_BENCH=OFF >/dev/null
    cmake --build "$root/build/asan" -j "$jobs"
    ;;
  *)
    echo "build.sh: unknown target '$target' (linux, win32, tsan, asan)" >&2
    exit 2
    ;;
esac
