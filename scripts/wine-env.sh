# Sourced by the test and demo scripts: prepares Wine for running the
# Windows builds.
#
#   source scripts/wine-env.sh      # sets WINEPREFIX, WINEDEBUG, ..., DISPLAY
#   ...
#   quorrel_wine_cleanup            # stops our wineserver and our Xvfb
#
# - WINEPREFIX: a project-local prefix (build/wineprefix, or $QUORREL_WINEPREFIX),
#   created once, with a 1024x768 virtual desktop so that windows get Wine's
#   own frames and screen coordinates match the X screen. QUORREL_SCREEN
#   (e.g. 1920x1200) sizes the desktop and an Xvfb of our own otherwise, and
#   QUORREL_DPI sets the new prefix's display scale (LogPixels, 96 = 100 %).
# - `wine` on PATH always works: where the 32-bit loader cannot run (a machine
#   without i386 support that still has wine32 installed) a small shim that
#   calls the 64-bit loader goes first on PATH.
# - QUORREL_CAN_RUN_I386=1 when this machine can execute 32-bit x86 code, so
#   that 32-bit Windows programs run under Wine; 0 otherwise, with the reason
#   in QUORREL_I386_REASON.
# - DISPLAY: when none is set, an Xvfb of our own on a free display number.
#
# A script started from a shell that has already sourced this file (such as
# a test under scripts/test.sh) inherits all of it: sourcing it again there
# changes nothing, and its cleanup there leaves the parent's Wine alone.

if [[ ${QUORREL_WINE_READY:-} == 1 ]]; then
  quorrel_wine_cleanup() { :; }
  return 0
fi

_quorrel_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

export WINEPREFIX="${QUORREL_WINEPREFIX:-$_quorrel_root/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
_quorrel_screen=${QUORREL_SCREEN:-1024x768}

QUORREL_XVFB_PID=""
QUORREL_CAN_RUN_I386=0
QUORREL_I386_REASON=""

# Can this machine run i386 code? The 32-bit Wine loader is itself an i386
# program, so it answers the question when it is installed.
if [[ -x /usr/lib/wine/wine ]]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    QUORREL_CAN_RUN_I386=1
  else
    QUORREL_I386_REASON="this machine cannot execute 32-bit x86 code (the 32-bit Wine loader fails to start)"
  fi
else
  QUORREL_I386_REASON="32-bit Wine (wine32:i386) is not installed"
fi
export QUORREL_CAN_RUN_I386 QUORREL_I386_REASON

if [[ $QUORREL_CAN_RUN_I386 -eq 0 && -x /usr/lib/wine/wine64 ]]; then
  # /usr/bin/wine prefers the 32-bit loader whenever it is installed.
  _quorrel_shim="$_quorrel_root/build/wine-bin"
  mkdir -p "$_quorrel_shim"
  for _n in wine wine-stable; do
    if [[ ! -x $_quorrel_shim/$_n ]]; then
      printf '#!/bin/sh\nexport WINELOADER=/usr/lib/wine/wine64\nexec /usr/lib/wine/wine64 "$@"\n' \
        >"$_quorrel_shim/$_n"
      chmod +x "$_quorrel_shim/$_n"
    fi
  done
  case ":$PATH:" in
    *":$_quorrel_shim:"*) ;;
    *) export PATH="$_quorrel_shim:$PATH" ;;
  esac
  unset _n _quorrel_shim
fi

_quorrel_display_free() {
  [[ ! -e /tmp/.X$1-lock && ! -e /tmp/.X11-unix/X$1 ]]
}

quorrel_start_xvfb() {
  local n tries
  for ((n = 91; n < 400; n++)); do
    _quorrel_display_free "$n" || continue
    Xvfb ":$n" -screen 0 "${_quorrel_screen}x24" -nolisten tcp >/dev/null 2>&1 &
    QUORREL_XVFB_PID=$!
    for ((tries = 0; tries < 100; tries++)); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$QUORREL_XVFB_PID" 2>/dev/null || break  # lost a race for :n
      sleep 0.1
    done
    kill "$QUORREL_XVFB_PID" 2>/dev/null || true
    wait "$QUORREL_XVFB_PID" 2>/dev/null || true
    QUORREL_XVFB_PID=""
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}

quorrel_wine_cleanup() {
  unset QUORREL_WINE_READY
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [[ -n $QUORREL_XVFB_PID ]]; then
    kill "$QUORREL_XVFB_PID" 2>/dev/null || true
    wait "$QUORREL_XVFB_PID" 2>/dev/null || true
    QUORREL_XVFB_PID=""
  fi
}

_quorrel_make_prefix() {
  [[ -f $WINEPREFIX/.quorrel-ready ]] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    # One creator at a time; the others wait and then find it ready.
    flock 9
    [[ -f $WINEPREFIX/.quorrel-ready ]] && exit 0
    echo "wine-env: creating the Wine prefix $WINEPREFIX (once, takes a little while)"
    wine wineboot -i >/dev/null 2>&1 </dev/null || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
      >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$_quorrel_screen" /f \
      >/dev/null 2>&1 </dev/null
    if [[ -n ${QUORREL_DPI:-} ]]; then
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$QUORREL_DPI" /f \
        >/dev/null 2>&1 </dev/null
    fi
    # Wine's own TrueType fonts (fonts-wine), among them "MS Sans Serif", the
    # window's design font, and Marlett for the caption buttons: this Wine
    # build does not pick them up from its data folder by itself.
    if compgen -G '/usr/share/wine/fonts/*.ttf' >/dev/null; then
      mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
      cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    wineserver -w
    [[ -f $WINEPREFIX/system.reg ]] || { echo "wine-env: wineboot failed" >&2; exit 1; }
    touch "$WINEPREFIX/.quorrel-ready"
  ) 9>"$WINEPREFIX.lock"
}

if [[ -z ${DISPLAY:-} ]]; then
  quorrel_start_xvfb
fi
_quorrel_make_prefix
# A server that stays up until the cleanup saves its start-up for every test.
wineserver -p >/dev/null 2>&1 || true
# Start Wine's background services now, with nothing attached: services
# started by a test would inherit its output pipe and keep it open, and a
# test runner that waits for the end of that output would hang.
wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
export QUORREL_WINE_READY=1
