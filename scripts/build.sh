#!/usr/bin/env bash
# Configures and builds both trees: build/native (pure modules, tests under the sanitizers,
# the reference server) and build/win (voqupd.exe and the Windows tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${VOQ_BUILD:-$root/build}"
jobs="${VOQ_JOBS:-$(nproc)}"
cmake -S "$root" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$out/native" -j "$jobs"
cmake -S "$root" -B "$out/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$out/win" -j "$jobs"
