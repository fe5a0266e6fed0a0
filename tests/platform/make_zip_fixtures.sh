#!/usr/bin/env bash
# Makes the archives that the Windows tests of the ZIP file side read: by Info-ZIP zip and by
# Python's zipfile, with known bytes and times (UTC is the local time zone here), plus archives
# with hostile entry names. Usage: make_zip_fixtures.sh FOLDER
set -euo pipefail
out="$1"
rm -rf "$out"
mkdir -p "$out/src/sub" "$out/created"
cd "$out/src"
export TZ=UTC
python3 - <<'PY'
import random
random.seed(7)
open('a.txt', 'wb').write(b''.join(b'Redak %d QENDEF.DBF\r\n' % i for i in range(20000)))
open('b.bin', 'wb').write(bytes(random.getrandbits(8) for _ in range(200000)))
open('empty.txt', 'wb').write(b'')
open('sub/c.txt', 'wb').write(b'in a folder\n')
PY
touch -d '2020-06-01 12:34:56' a.txt
touch -d '2019-12-31 23:59:58' b.bin
touch -d '2021-01-02 00:00:00' empty.txt
touch -d '2022-07-15 08:09:10' sub/c.txt
zip -q -r ../infozip_deflated.zip a.txt b.bin empty.txt sub
zip -q -0 ../infozip_stored.zip a.txt b.bin sub/c.txt
zip -q - a.txt b.bin empty.txt | cat > ../infozip_streamed.zip
ln -s /etc/passwd link
zip -q -y ../infozip_link.zip link a.txt
python3 - <<'PY'
import zipfile

def add(z, name, data, when=(2020, 5, 1, 12, 0, 0), system=0, attr=0):
    info = zipfile.ZipInfo(name, date_time=when)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = system
    info.external_attr = attr
    z.writestr(info, data)

with zipfile.ZipFile('../python.zip', 'w') as z:
    add(z, '\u010da\u0161a.txt', b'cup', (2023, 3, 14, 15, 9, 26))
    add(z, 'DEF.BAZ', open('a.txt', 'rb').read(), (2001, 2, 3, 4, 5, 6))

with zipfile.ZipFile('../hostile.zip', 'w') as z:
    add(z, '../../escape1.txt', b'1')
    add(z, '/abs/escape2.txt', b'2')
    add(z, 'C:\\windows\\escape3.txt', b'3')
    add(z, 'C:escape4.txt', b'4')
    add(z, 'sub\\..\\..\\escape5.txt', b'5')
    add(z, 'CON', b'device')
    add(z, 'nul.txt', b'device')
    add(z, 'x.txt:stream', b'stream')
    add(z, 'sub/. .', b'dots')
    add(z, 'link', b'../../outside.txt', system=3, attr=0o120777 << 16)
    add(z, 'folder/', b'')
    add(z, 'dup.txt', b'first')
    add(z, 'DUP.TXT', b'second')
PY

# Archives whose entries share bytes, written record by record: sixteen names over one
# stream of 4 MiB of zeros (64 MiB unpacked from 5 KB), and a stored entry whose data is a
# whole local record that a second entry names. Then a sound archive of many small entries.
python3 - <<'PY'
import struct, zipfile, zlib

def deflate(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()

def local(name, data, method, packed):
    return struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, method, 0x6000, 0x50a1,
                       zlib.crc32(data), len(packed), len(data), len(name), 0) + name + packed

def central(name, data, method, packed, offset):
    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, method, 0x6000, 0x50a1,
                       zlib.crc32(data), len(packed), len(data), len(name), 0, 0, 0, 0, 0,
                       offset) + name

def archive(path, records, entries):
    directory = b''.join(central(*e) for e in entries)
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries),
                      len(directory), len(records), 0)
    open(path, 'wb').write(records + directory + end)

zeros = bytes(4 << 20)
packed = deflate(zeros)
archive('../overlap.zip', local(b'n0.dat', zeros, 8, packed),
        [(b'n%d.dat' % i, zeros, 8, packed, 0) for i in range(16)])
inner = local(b'b.txt', b'bee', 0, b'bee')
archive('../nested.zip', local(b'a.txt', inner, 0, inner),
        [(b'a.txt', inner, 0, inner, 0), (b'b.txt', b'bee', 0, b'bee', 30 + len(b'a.txt'))])

with zipfile.ZipFile('../many.zip', 'w') as z:
    for i in range(1000):
        kind = zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED
        z.writestr(zipfile.ZipInfo('f%04d.txt' % i, (2020, 5, 1, 12, 0, 0)),
                   b'' if i % 3 == 0 else b'%d' % i, compress_type=kind)
PY
# Info-ZIP sees the same: the first two are refused as overlapped, the third is sound.
for bad in overlap nested; do
  if unzip -tq "../$bad.zip" >/dev/null 2>&1; then echo "unzip accepted $bad.zip" >&2; exit 1; fi
done
unzip -tq ../many.zip >/dev/null
