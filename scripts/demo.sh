#!/usr/bin/env bash
# Runs the wizard on the demo package under Wine.
#
#   bash scripts/demo.sh
#
# Builds quorrel.exe (preset windows, 32-bit, the file that ships), puts it
# into a fresh copy of demo/package beside a demo game folder and starts it
# from another working folder, as a shortcut would. With a DISPLAY the window
# opens there and the script waits until it is closed. Without one it runs on
# a virtual screen, saves a screenshot to build/demo-screenshot.png and
# closes the program again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
prefix=${QUORREL_BUILD_PREFIX:-build/}
caption="Quorrel v1.11 by Pelvar"

bash scripts/deps.sh

build() {  # preset -> sets $dir
  dir="${prefix}$1"
  echo "demo: building quorrel.exe (preset $1, $dir)"
  mkdir -p "$dir"
  if ! { cmake --preset "$1" -B "$dir" && cmake --build "$dir" -j 2 --target quorrel e2e_driver; } \
    >"$dir/demo-build.log" 2>&1; then
    tail -n 40 "$dir/demo-build.log"
    echo "demo: the build failed (log: $dir/demo-build.log)"
    exit 1
  fi
}

had_display=${DISPLAY:-}
work=$(mktemp -d /tmp/quorrel-demo.XXXXXX)
launcher_pid=""
cleanup() {
  if [[ -n $launcher_pid ]] && kill -0 "$launcher_pid" 2>/dev/null; then
    kill "$launcher_pid" 2>/dev/null || true
  fi
  quorrel_wine_cleanup 2>/dev/null || true
  [[ -z $had_display ]] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

build windows
# shellcheck source=wine-env.sh
source scripts/wine-env.sh
if [[ $QUORREL_CAN_RUN_I386 -ne 1 ]]; then
  echo "demo: $QUORREL_I386_REASON, so the 32-bit quorrel.exe cannot run here; running the x86-64 build of the same sources instead."
  build win64
fi

cp -r demo/package "$work/package"
cp "$dir/quorrel.exe" "$work/package/quorrel.exe"
bash scripts/make-demo-game.sh "$work/Mafia" >/dev/null
mkdir "$work/elsewhere"
game_dos="Z:$(tr / '\\' <<<"$work/Mafia")\\"
echo "demo: package in $work/package"
echo "demo: demo game folder in $work/Mafia (type $game_dos as the game path)"

if [[ -n $had_display ]]; then
  echo "demo: starting the wizard on $DISPLAY; close it to end the demo"
  rc=0
  (cd "$work/elsewhere" && wine "$work/package/quorrel.exe") || rc=$?
  echo "demo: the wizard ended with exit code $rc; the demo folder stays in $work"
  exit 0
fi

driver="$dir/e2e/e2e_driver.exe"
wine "$driver" start "$work/package/quorrel.exe" "$work/elsewhere" -- wait-exit 120000 \
  >"$work/launcher.log" 2>&1 &
launcher_pid=$!
if ! wine "$driver" wait-window "$caption" 60000 >/dev/null; then
  echo "demo: the window \"$caption\" did not show"
  cat "$work/launcher.log"
  exit 1
fi
sleep 1  # let it finish painting
mkdir -p build
import -display "$DISPLAY" -window root build/demo-screenshot.png
echo "demo: screenshot of the wizard in $root/build/demo-screenshot.png"
wine "$driver" close "$caption" >/dev/null
wait "$launcher_pid" || true
launcher_pid=""
echo "demo: the wizard closed ($(grep -m1 '^exit code' "$work/launcher.log" || echo 'no exit code'))"
