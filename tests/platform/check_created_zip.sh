#!/usr/bin/env bash
# After the Windows tests: the archive that CreateZipFromFiles made passes "unzip -t" and
# unpacks with Info-ZIP to the bytes of its files. Usage: check_created_zip.sh FOLDER
set -euo pipefail
cd "$1/created"
unzip -tq made.zip
rm -rf unpacked && mkdir unpacked
unzip -q made.zip -d unpacked
for f in a.txt b.bin empty.txt; do cmp "unpacked/$f" "../src/$f"; done
cmp "unpacked/c.txt" "../src/sub/c.txt"
[ "$(zipinfo -1 made.zip | tr '\n' ' ')" = "a.txt b.bin c.txt empty.txt " ]
