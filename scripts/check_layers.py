#!/usr/bin/env python3
"""Checks the include graph of src/ against the layers of the program.

Layers, top to bottom: app -> inventory, server, install -> shell -> gui -> platform -> zip
-> common. An include may point down or within its own folder, never up. The subsystems
(inventory, server, install) reach each other, and the shell, only through the routine
header of the other folder (inventory/inventory.h, server/server.h, install/install.h,
shell/shell.h). Pure files (the sources of the *_pure libraries and of zip/ and common/)
include no Windows header and nothing of gui/ or platform/.

Prints every offending include and exits with 1 when there is one.
"""
import pathlib
import re
import sys

RANK = {"app": 5, "inventory": 4, "server": 4, "install": 4, "shell": 3, "gui": 2,
        "platform": 1, "zip": 0, "common": -1}
SUBSYSTEMS = {"inventory", "server", "install", "shell"}
ROUTINE_HEADER = {name: f"{name}/{name}.h" for name in SUBSYSTEMS}
WINDOWS_HEADERS = re.compile(r"^(windows|winsock2|ws2tcpip|shellapi|shlobj|commctrl|wintrust|"
                             r"wincrypt|softpub|psapi|uxtheme|objbase|shlwapi)\.h$", re.I)
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.M)


def pure_sources(root):
    """The files built into the pure libraries, read from the folders' CMakeLists.txt."""
    pure = set()
    for cmake in root.glob("src/*/CMakeLists.txt"):
        text = cmake.read_text()
        for block in re.finditer(r"voq_pure_library\((\w+)(.*?)\)", text, re.S):
            for name in re.findall(r"[\w/]+\.cpp", block.group(2)):
                pure.add(cmake.parent / name)
        if "file(GLOB" in text and "voq_pure_library" in text:
            pure.update(cmake.parent.glob("*.cpp"))
    return pure


def headers_of(source, root, seen):
    """The project headers a pure source reaches in its own folder (their includes count too)."""
    for kind, target in INCLUDE.findall(source.read_text(errors="replace")):
        path = root / "src" / target
        if kind == '"' and path.suffix == ".h" and path.exists() and path not in seen:
            seen.add(path)
            headers_of(path, root, seen)
    return seen


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    problems = []
    for f in sorted((root / "src").rglob("*")):
        rel = f.relative_to(root / "src")
        if f.suffix not in (".h", ".cpp") or len(rel.parts) < 2 or rel.parts[0] not in RANK:
            continue
        folder = rel.parts[0]
        for kind, target in INCLUDE.findall(f.read_text(errors="replace")):
            if kind != '"' or "/" not in target:
                continue
            to = target.split("/")[0]
            if to not in RANK or to == folder:
                continue
            if RANK[to] > RANK[folder]:
                problems.append(f"src/{rel} includes {target}: {to}/ is above {folder}/")
            elif folder in SUBSYSTEMS | {"app"} and to in SUBSYSTEMS and target != ROUTINE_HEADER[to]:
                if not (folder == "app" and to == "shell"):
                    problems.append(f"src/{rel} includes {target}: {to}/ is reached through "
                                    f"{ROUTINE_HEADER[to]}")
    for source in sorted(pure_sources(root)):
        for path in sorted({source} | headers_of(source, root, set())):
            for kind, target in INCLUDE.findall(path.read_text(errors="replace")):
                top = target.split("/")[0]
                if WINDOWS_HEADERS.match(target) or (kind == '"' and top in ("gui", "platform")):
                    problems.append(f"{path.relative_to(root)} (pure) includes {target}")
    for p in dict.fromkeys(problems):
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
