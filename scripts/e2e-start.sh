#!/usr/bin/env bash
# End-to-end start of the real program: a copy of the demo package with the
# exe inside, started from another working folder, checked on the screen and
# closed again.
#   usage: e2e-start.sh <quorrel.exe> <e2e_driver.exe>
# Under CTest it runs in the build folder's Wine fixtures; run by hand it
# makes its own.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
caption=$CAPTION

e2e_package "$tmp/package"
e2e_start "$tmp/package" "$tmp/elsewhere"

rect=$(drive client-rect "$caption" | grep '^client ' || true)
read -r _ width height left top <<<"${rect/ at / }"
if [[ ${width:-} == 507 && ${height:-} == 342 ]]; then
  ok "client area 507 x 342"
else
  fail "client area is '${width:-?} x ${height:-?}', expected 507 x 342"
fi

expect_text "$caption" "Choose your language:"

desktop_origin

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
# Closed before anything was tried: "cancelled".
e2e_end 2
e2e_finish
