#!/usr/bin/env bash
# Runs a Windows program under Wine: the cross-compiling emulator of the Windows build.
# WINEPREFIX comes from the caller (each build folder has its own prefix).
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-voq}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
wine_bin=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
exec "$wine_bin" "$@"
