#!/usr/bin/env bash
# The eleven files of the benchmarks' update package, in FOLDER: 8 incompressible files and 3
# text tables of 32 MiB each (352 MiB; about 270 MiB when zipped at level 6).
#   bench/make_package_files.sh FOLDER
set -euo pipefail
rm -rf "$1" && mkdir -p "$1"
for i in 1 2 3 4 5 6 7 8; do head -c 32M /dev/urandom >"$1/random$i.bin"; done
python3 - "$1" <<'PY'
import random, sys
random.seed(1)
words = [b'QENDEF', b'racun', b'stavka', b'iznos', b'PDV', b'datum', b'kupac', b'0.00']
for i in range(1, 4):
    with open(f'{sys.argv[1]}/text{i}.dbf', 'wb') as f:
        left = 32 << 20
        while left > 0:
            line = b' '.join(random.choice(words) for _ in range(12)) + b'\r\n'
            line = line[:left]
            f.write(line)
            left -= len(line)
PY
