# Sourced by the scripts that run Windows programs: a Wine prefix for the build folder and a
# display (Xvfb) when there is none.  Usage: . scripts/wine-env.sh BUILD_DIR
mkdir -p "$1"
voq_build_dir="$(cd "$1" && pwd)"
export WINEPREFIX="$voq_build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
voq_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# What the EXIT trap set below does: a script that sets an EXIT trap of its own after this
# file calls it from there, or the display and the wine server outlive the script.
voq_wine_cleanup() { :; }
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    voq_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    voq_wine_cleanup() {
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      kill "$voq_xvfb_pid" 2>/dev/null || true
    }
    trap voq_wine_cleanup EXIT
    break
  done
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$voq_here/wine-run.sh" wineboot -i >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
# Debian's Wine looks for its own fonts (Tahoma, Marlett, MS Sans Serif; package fonts-wine)
# in a folder that does not exist: without them every text falls back to a wider font and the
# caption buttons lose their glyphs. The Windows font folder of the prefix gets them.
voq_fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d /usr/share/wine/fonts ] && [ -d "$voq_fonts" ] && [ ! -e "$voq_fonts/tahoma.ttf" ]; then
  ln -sf /usr/share/wine/fonts/* "$voq_fonts/" 2>/dev/null || true
fi
# A crashing test must end, not wait in the debugger: no post-mortem debugger in the prefix.
if grep -q '"Debugger"="winedbg' "$WINEPREFIX/system.reg" 2>/dev/null; then
  "$voq_here/wine-run.sh" reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /f >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
# Xvfb has no window manager: Wine would wait 2 s for one at every window that is hidden or
# closed. Windows that no window manager handles close at once.
if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  "$voq_here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
# One wineserver for the whole run, so that every test does not start its own.
wineserver -p >/dev/null 2>&1 </dev/null || true
# The first Wine program of a wineserver starts Wine's services, which inherit its output and
# would keep a test runner's pipe open after the test ended: start them here, detached.
"$voq_here/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
