#!/usr/bin/env bash
# Start-up benchmark under Wine: the wizard against a minimal Win32 window,
# started in turn, each timed from its process start until its window shows
# and answers (bench/StartupTimer.cpp). Prints every run, the medians and the
# wizard's time as a multiple of the minimal window's.
#
#   scripts/bench-startup.sh [RUNS]      # RUNS >= 5, default 9
#
# PRESET chooses the Windows build (default win64; windows where 32-bit code
# runs), BUILD_DIR its folder (default build/<preset>). The wizard starts
# from a copy of the demo package, as a player starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=${1:-9}
if ! [[ $runs =~ ^[0-9]+$ ]] || ((runs < 5)); then
  echo "usage: $0 [RUNS], RUNS at least 5" >&2
  exit 2
fi
preset=${PRESET:-win64}
build=${BUILD_DIR:-$root/build/$preset}

cmake --preset "$preset" -B "$build" >/dev/null
cmake --build "$build" -j2 --target quorrel bench_minimal_window startup_timer >/dev/null

tmp=$(mktemp -d)
cleanup() {
  quorrel_wine_cleanup 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"

cp -r "$root/demo/package" "$tmp/package"
cp "$build/quorrel.exe" "$tmp/package/quorrel.exe"
mkdir "$tmp/minimal"
cp "$build/bench/bench_minimal_window.exe" "$tmp/minimal/"

winpath() { printf 'Z:%s' "${1//\//\\}"; }
wine "$build/bench/startup_timer.exe" "$runs" \
  "$(winpath "$tmp/minimal/bench_minimal_window.exe")" "$(winpath "$tmp/minimal")" \
  "$(winpath "$tmp/package/quorrel.exe")" "$(winpath "$tmp/package")"
