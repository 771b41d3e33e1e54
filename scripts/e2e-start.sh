#!/usr/bin/env bash
# End-to-end start of the real program: a copy of the demo package with the
# exe inside, started from another working folder, checked on the screen and
# closed again.
#   usage: e2e-start.sh <quorrel.exe> <e2e_driver.exe>
# Uses DISPLAY and the Wine set-up of the calling scripts/test.sh when there
# is one, and makes its own otherwise.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 <quorrel.exe> <e2e_driver.exe>" >&2
  exit 2
fi
exe=$(realpath "$1")
driver=$(realpath "$2")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
caption="Quorrel v1.11 by Pelvar"

tmp=$(mktemp -d)
launcher_pid=""
cleanup() {
  if [[ -n $launcher_pid ]] && kill -0 "$launcher_pid" 2>/dev/null; then
    kill "$launcher_pid" 2>/dev/null || true
  fi
  quorrel_wine_cleanup 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"

failures=0
ok() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$root/demo/package" "$tmp/package"
cp "$exe" "$tmp/package/quorrel.exe"
mkdir "$tmp/elsewhere"

drive() { wine "$driver" "$@"; }

# The launcher owns the process: it starts it from the other folder and
# reports its exit code when it ends.
drive start "$tmp/package/quorrel.exe" "$tmp/elsewhere" -- wait-exit 120000 \
  >"$tmp/launcher.log" 2>&1 &
launcher_pid=$!

if drive wait-window "$caption" 60000; then
  ok "main window \"$caption\" shows"
else
  fail "no main window \"$caption\""
  cat "$tmp/launcher.log"
  exit 1
fi

rect=$(drive client-rect "$caption" | grep '^client ' || true)
read -r _ width height left top <<<"${rect/ at / }"
if [[ ${width:-} == 507 && ${height:-} == 342 ]]; then
  ok "client area 507 x 342"
else
  fail "client area is '${width:-?} x ${height:-?}', expected 507 x 342"
fi

if drive expect-text "$caption" "Choose your language:" >/dev/null; then
  ok "the page shows \"Choose your language:\""
else
  fail "no visible \"Choose your language:\""
  drive texts "$caption" || true
fi

# Screen to X coordinates: Wine's virtual desktop is an X window of its own.
desk_x=0 desk_y=0
if info=$(xwininfo -name "Default - Wine desktop" 2>/dev/null); then
  desk_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  desk_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
fi

# The painted strip below the picture, at client row 330. Column 160 lies
# under the page container's frame, so 159 stands for the strip's last column.
columns=(0 2 80 159)
expected=(255 254 223 192)
shot="$tmp/screen.png"
grey() {  # x y -> the grey level there, or "r,g,b" when it is no grey
  convert "$shot" -crop "1x1+$1+$2" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info: |
    awk -F, '$1 == $2 && $2 == $3 {print $1; next} {print}'
}
levels=()
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  import -display "$DISPLAY" -window root "$shot"
  levels=()
  for x in "${columns[@]}"; do
    levels+=("$(grey $((desk_x + ${left:-0} + x)) $((desk_y + ${top:-0} + 330)))")
  done
  [[ ${levels[*]} == "${expected[*]}" ]] && break
  sleep 0.5
done
for i in "${!columns[@]}"; do
  if [[ ${levels[$i]} == "${expected[$i]}" ]]; then
    ok "strip column ${columns[$i]}, row 330: grey ${levels[$i]}"
  else
    fail "strip column ${columns[$i]}, row 330: ${levels[$i]}, expected ${expected[$i]}"
  fi
done
echo "info: column 160, row 330 shows $(grey $((desk_x + ${left:-0} + 160)) $((desk_y + ${top:-0} + 330))) (the page container's frame)"
cp "$shot" "$(dirname "$exe")/e2e-start.png" 2>/dev/null &&
  echo "info: screenshot in $(dirname "$exe")/e2e-start.png"

drive close "$caption" >/dev/null || fail "could not close the window"
launcher_rc=0
wait "$launcher_pid" || launcher_rc=$?
launcher_pid=""
code=$(awk '/^exit code / {print $3}' "$tmp/launcher.log" | tr -d '\r')
if [[ $launcher_rc -eq 0 && $code == 0 ]]; then
  ok "the program ended with exit code 0"
else
  fail "the program did not end with exit code 0 (driver exit $launcher_rc)"
  cat "$tmp/launcher.log"
fi

if ((failures > 0)); then
  echo "e2e-start: $failures check(s) failed"
  exit 1
fi
echo "e2e-start: all checks passed"
