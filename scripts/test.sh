#!/usr/bin/env bash
# The whole test run on a fresh machine: setup, build, every test (native and under Wine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${VOQ_BUILD:-$root/build}"
"$root/scripts/setup.sh"
# Includes point down the layers only (and the subsystems meet through their routine headers).
python3 "$root/scripts/check_layers.py"
"$root/scripts/build.sh"
. "$root/scripts/wine-env.sh" "$out/win"
status=0
ctest --test-dir "$out/native" --output-on-failure -j "$(nproc)" || status=1
ctest --test-dir "$out/win" --output-on-failure -j "$(nproc)" || status=1
exit $status
