#!/usr/bin/env bash
# Runs the report-table benchmark under Wine.  Usage: table_bench.sh BUILD_WIN_DIR [rows...]
set -e
build="$1"; shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
. "$here/scripts/wine-env.sh" "$build"
"$here/scripts/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
for args in "${@:-200 nopump}"; do
  "$here/scripts/wine-run.sh" "$build/voq_table_bench.exe" $args </dev/null
done
