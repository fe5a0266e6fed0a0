#!/usr/bin/env bash
# The updaters of the self-update tests, signed at test time with keys made then (no key is
# kept). Usage: make_updaters.sh FOLDER voqupd.exe voqupd-next.exe
#   old_a.exe    voqupd.exe (v2.41) signed with key a: the updater that runs
#   new_a.exe    the newer build (v2.42) signed with key a: the publisher's own new version
#   new_b.exe    the newer build signed with key b (another key, the same subject name)
#   new_none.exe the newer build unsigned
#   new_altered.exe new_a.exe with one byte of its code changed after signing
set -euo pipefail
out="$1"
here="$(cd "$(dirname "$0")" && pwd)"
sign="$here/../support/signing.sh"
rm -rf "$out"
mkdir -p "$out"
"$sign" keys "$out/keys"
"$sign" sign "$out/keys" a "$2" "$out/old_a.exe"
"$sign" sign "$out/keys" a "$3" "$out/new_a.exe"
"$sign" sign "$out/keys" b "$3" "$out/new_b.exe"
cp "$3" "$out/new_none.exe"
"$sign" alter "$out/new_a.exe" "$out/new_altered.exe"
