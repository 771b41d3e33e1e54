# shellcheck shell=bash
# Wine and an X server for running the Windows builds.
#
# Run by CTest as fixtures (cmake/WineFixtures.cmake), on a state folder in
# the build folder that holds the prefix, the X display and a `config` file
# (QUORREL_SCREEN, QUORREL_DPI):
#
#   bash scripts/wine-env.sh xvfb-start <state>    # an Xvfb of its own
#   bash scripts/wine-env.sh prefix <state>        # the prefix (made once), its wineserver
#   bash scripts/wine-env.sh run <state> cmd...    # cmd with that Wine and display
#   bash scripts/wine-env.sh prefix-stop <state>   # wineserver -k for that prefix
#   bash scripts/wine-env.sh xvfb-stop <state>     # ends that Xvfb
#   bash scripts/wine-env.sh i386                  # exit 0 when 32-bit code runs here;
#                                                  # otherwise says why
#
# Sourced by the demo and by end-to-end scripts run by hand:
#
#   source scripts/wine-env.sh      # sets WINEPREFIX, WINEDEBUG, ..., DISPLAY
#   ...
#   quorrel_wine_cleanup            # stops our wineserver and our Xvfb
#
# - WINEPREFIX: created once, with a virtual desktop of QUORREL_SCREEN
#   (1024x768) so that windows get Wine's own frames and screen coordinates
#   match the X screen; QUORREL_DPI sets a new prefix's display scale
#   (LogPixels, 96 = 100 %). Sourced, the prefix is build/wineprefix or
#   $QUORREL_WINEPREFIX.
# - `wine` on PATH always works: where the 32-bit loader cannot run (a machine
#   without i386 support that still has wine32 installed) a small shim that
#   calls the 64-bit loader goes first on PATH.
# - QUORREL_CAN_RUN_I386=1 when this machine can execute 32-bit x86 code, so
#   that 32-bit Windows programs run under Wine; 0 otherwise, with the reason
#   in QUORREL_I386_REASON.
# - DISPLAY: sourced without one, an Xvfb of our own; Xvfb picks the free
#   display number itself.
#
# A script run under `run` (or from a shell that has already sourced this
# file) inherits all of it: sourcing it again there changes nothing, and its
# cleanup there leaves the parent's Wine alone.

_quorrel_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Can this machine run i386 code? The 32-bit Wine loader is itself an i386
# program, so it answers the question when it is installed.
_quorrel_probe_i386() {
  QUORREL_CAN_RUN_I386=0
  QUORREL_I386_REASON=""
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
}

_quorrel_wine_vars() {  # prefix screen dpi
  export WINEPREFIX=$1
  export QUORREL_SCREEN=$2 QUORREL_DPI=$3
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  _quorrel_probe_i386
  if [[ $QUORREL_CAN_RUN_I386 -eq 0 && -x /usr/lib/wine/wine64 ]]; then
    # /usr/bin/wine prefers the 32-bit loader whenever it is installed.
    local shim n
    shim="$(dirname "$WINEPREFIX")/wine-bin"
    mkdir -p "$shim"
    for n in wine wine-stable; do
      if [[ ! -x $shim/$n ]]; then
        printf '#!/bin/sh\nexport WINELOADER=/usr/lib/wine/wine64\nexec /usr/lib/wine/wine64 "$@"\n' \
          >"$shim/$n"
        chmod +x "$shim/$n"
      fi
    done
    case ":$PATH:" in
      *":$shim:"*) ;;
      *) export PATH="$shim:$PATH" ;;
    esac
  fi
}

# Starts Xvfb on a display number it chooses itself and waits until it
# accepts clients. Nothing of ours stays attached to it, so that a test
# runner waiting for the end of a set-up's output does not wait for it.
_quorrel_xvfb() {  # screen -> QUORREL_XVFB_PID, DISPLAY
  local numfile tries n=""
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp </dev/null >/dev/null 2>&1 3>"$numfile" &
  QUORREL_XVFB_PID=$!
  for ((tries = 0; tries < 200; tries++)); do
    n=$(tr -dc 0-9 <"$numfile")
    [[ -n $n ]] && break
    kill -0 "$QUORREL_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numfile"
  if [[ -z $n ]]; then
    kill "$QUORREL_XVFB_PID" 2>/dev/null || true
    QUORREL_XVFB_PID=""
    echo "wine-env: could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$n"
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
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$QUORREL_SCREEN" /f \
      >/dev/null 2>&1 </dev/null
    if [[ -n $QUORREL_DPI ]]; then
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

# A server that stays up until the cleanup saves its start-up for every
# program. Wine's background services start now, with nothing attached:
# services started by a test would inherit its output pipe and keep it open,
# and a test runner that waits for the end of that output would hang.
_quorrel_start_wine() {
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

# --- Fixture commands, on a state folder.

_quorrel_state() {  # state: reads its config and display into the environment
  local state=$1
  QUORREL_SCREEN=1024x768 QUORREL_DPI=""
  if [[ ! -f $state/config ]]; then
    echo "wine-env: $state/config is missing (the build folder's configure writes it)" >&2
    exit 2
  fi
  # shellcheck disable=SC1091
  source "$state/config"
  _quorrel_wine_vars "$state/prefix" "$QUORREL_SCREEN" "$QUORREL_DPI"
}

_quorrel_state_display() {  # state
  if [[ ! -f $1/display ]]; then
    echo "wine-env: no X server for $1: run the test through ctest, whose fixture starts one" >&2
    exit 2
  fi
  DISPLAY=$(<"$1/display")
  export DISPLAY
}

_quorrel_command() {
  local cmd=${1:-} state=${2:-}
  if [[ $cmd == i386 ]]; then
    _quorrel_probe_i386
    [[ $QUORREL_CAN_RUN_I386 -eq 1 ]] && exit 0
    echo "$QUORREL_I386_REASON"
    exit 1
  fi
  if [[ -z $state ]]; then
    echo "usage: $0 xvfb-start|xvfb-stop|prefix|prefix-stop <state>; $0 run <state> <command>...; $0 i386" >&2
    exit 2
  fi
  state=$(realpath -m "$state")
  _quorrel_state "$state"
  case $cmd in
    xvfb-start)
      _quorrel_xvfb "$QUORREL_SCREEN" || exit 1
      echo "$QUORREL_XVFB_PID" >"$state/xvfb.pid"
      echo "$DISPLAY" >"$state/display"
      echo "wine-env: Xvfb $DISPLAY (${QUORREL_SCREEN}, pid $QUORREL_XVFB_PID)"
      ;;
    xvfb-stop)
      local pid
      pid=$(cat "$state/xvfb.pid" 2>/dev/null) || exit 0
      rm -f "$state/xvfb.pid" "$state/display"
      # Only the Xvfb this folder started, not whatever now has its number.
      if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == Xvfb ]]; then
        kill "$pid"
        # Until it has gone (or is only left for its new parent to reap).
        local tries
        for ((tries = 0; tries < 200; tries++)); do
          [[ $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) =~ ^[RSDT]$ ]] || break
          sleep 0.05
        done
      fi
      ;;
    prefix)
      _quorrel_state_display "$state"
      # A wineserver left from an interrupted run would still hold the
      # desktop on an X server that is gone.
      wineserver -k >/dev/null 2>&1 || true
      _quorrel_make_prefix || exit 1
      _quorrel_start_wine
      echo "wine-env: prefix $WINEPREFIX ready on $DISPLAY"
      ;;
    prefix-stop)
      wineserver -k >/dev/null 2>&1 || true
      ;;
    run)
      shift 2
      _quorrel_state_display "$state"
      export QUORREL_WINE_READY=1
      exec "$@"
      ;;
    *)
      echo "wine-env: unknown command '$cmd'" >&2
      exit 2
      ;;
  esac
  exit 0
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  _quorrel_command "$@"
fi

# --- Sourced.

if [[ ${QUORREL_WINE_READY:-} == 1 ]]; then
  quorrel_wine_cleanup() { :; }
  return 0
fi

QUORREL_XVFB_PID=""
_quorrel_wine_vars "${QUORREL_WINEPREFIX:-$_quorrel_root/build/wineprefix}" \
  "${QUORREL_SCREEN:-1024x768}" "${QUORREL_DPI:-}"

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

if [[ -z ${DISPLAY:-} ]]; then
  _quorrel_xvfb "$QUORREL_SCREEN" || return 1
fi
_quorrel_make_prefix
_quorrel_start_wine
export QUORREL_WINE_READY=1
