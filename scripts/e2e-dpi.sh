#!/usr/bin/env bash
# The real program at a display scale other than 100 %: a Wine prefix of its
# own with that dpi (LogPixels) and an X screen of the given size. Checks the
# window's client size and place, buttons and radio buttons at their scaled
# places and sizes, the strip's grey levels along a scaled row and the two
# dialogs' sizes, and saves screenshots.
#   usage: e2e-dpi.sh <dpi> <width>x<height> <quorrel.exe> <e2e_driver.exe> [<folder>]
# The PNG files go into <folder>, by default screenshots-dpi<dpi>/ beside the exe.
set -euo pipefail

if [[ $# -lt 4 ]]; then
  echo "usage: $0 <dpi> <width>x<height> <quorrel.exe> <e2e_driver.exe> [<folder>]" >&2
  exit 2
fi
dpi=$1 screen=$2
shift 2
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# This dpi needs a prefix and a screen of its own: the caller's Wine only
# when it is one of this dpi and size (a CTest fixture's), otherwise our own.
if [[ ${QUORREL_WINE_READY:-} != 1 || ${QUORREL_DPI:-} != "$dpi" || ${QUORREL_SCREEN:-} != "$screen" ]]; then
  unset QUORREL_WINE_READY DISPLAY
  export QUORREL_DPI=$dpi QUORREL_SCREEN=$screen
  export QUORREL_WINEPREFIX="$root/build/wineprefix-dpi$dpi-$screen"
fi

# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots-dpi$dpi}"
info "dpi $dpi, screen $screen, display $DISPLAY, prefix $WINEPREFIX"

# A design value (pixels at 96 dpi) at this dpi, rounded as MulDiv does.
S() {
  local v=$1
  if ((v >= 0)); then echo $(((v * dpi + 48) / 96)); else echo $((-((-v * dpi + 48) / 96))); fi
}

desktop_origin

expect_equal() {  # what got expected
  if [[ $2 == "$3" ]]; then ok "$1: $2"; else fail "$1: '$2', expected '$3'"; fi
}

# A top-level window: its client size, and its whole outer rectangle on the
# work area of its monitor; where the scaled design place leaves room, there.
check_window() {  # caption design-left design-top design-client-width design-client-height
  local caption=$1 x y w h cw ch wl wt ww wh want_x want_y
  read -r _ cw ch _ < <(drive client-rect "$caption" | grep '^client ' | sed 's/ at / /')
  expect_equal "\"$caption\" client area" "$cw x $ch" "$(S "$4") x $(S "$5")"
  read -r _ x y w h < <(drive window-rect "$caption" | grep '^window ')
  read -r _ wl wt ww wh < <(drive work-area "$caption" | grep '^work-area ')
  want_x=$(S "$2") want_y=$(S "$3")
  ((want_x + w > wl + ww)) && want_x=$((wl + ww - w))
  ((want_y + h > wt + wh)) && want_y=$((wt + wh - h))
  ((want_x < wl)) && want_x=$wl
  ((want_y < wt)) && want_y=$wt
  expect_equal "\"$caption\" outer top-left corner (work area $wl,$wt ${ww}x$wh, window ${w}x$h)" \
    "$x,$y" "$want_x,$want_y"
  if ((x >= wl && y >= wt && x + w <= wl + ww && y + h <= wt + wh)); then
    ok "\"$caption\" lies wholly on the work area"
  else
    fail "\"$caption\" at $x,$y ${w}x$h leaves the work area $wl,$wt ${ww}x$wh"
  fi
}

# A control at its scaled place and size; `left` and `top` are in client
# coordinates of the window, made of the scaled parts as the window adds them.
check_control() {  # caption text left top width height
  local got
  got=$(drive control-rect "$1" "$2" | grep '^control ' | cut -d' ' -f2-)
  expect_equal "\"$2\" place and size" "$got" "$3 $4 $(S "$5") $(S "$6")"
}

# A control on a page of the main window: notebook at 160,-24, page inset 4,24.
page_x() { echo $(($(S 160) + $(S 4) + $(S "$1"))); }
page_y() { echo $(($(S -24) + $(S 24) + $(S "$1"))); }

pkg=$tmp/package
e2e_package "$pkg"
e2e_start "$pkg" "$tmp/elsewhere"
check_window "$CAPTION" 298 121 507 342

check_control "$CAPTION" deutsch "$(page_x 8)" "$(page_y 88)" 113 20
check_control "$CAPTION" english "$(page_x 8)" "$(page_y 112)" 113 17
check_control "$CAPTION" "zurück" "$(page_x 8)" "$(page_y 312)" 89 25
check_control "$CAPTION" weiter "$(page_x 128)" "$(page_y 312)" 89 25
check_control "$CAPTION" Ende "$(page_x 248)" "$(page_y 312)" 89 25
# Labels size themselves to their text: a scaled font makes them taller.
label_h=$(drive control-rect "$CAPTION" "Choose your language:" | grep '^control ' | cut -d' ' -f5)
if ((${label_h:-0} >= $(S 13) - 2)); then
  ok "the label's text is drawn at the scaled size (height $label_h, $(S 13) scaled)"
else
  fail "the label is ${label_h:-?} pixels high, as at 96 dpi; expected about $(S 13)"
fi

# The strip along client row 330 of the design, below the picture: white at
# the left edge, 223 in the middle of the design's 160 columns, silver at the
# last column before the page container, never lighter going right.
read -r _ _ _ left top < <(drive client-rect "$CAPTION" | grep '^client ' | sed 's/ at / /')
row=$(S 330) last=$(($(S 160) - 1))
greys=()
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  import -display "$DISPLAY" -window root "$tmp/screen.png"
  # One line of "x,y: (r,g,b) ..." per pixel; the grey, or r,g,b when it is none.
  mapfile -t greys < <(convert "$tmp/screen.png" \
    -crop "$((last + 1))x1+$((desk_x + left))+$((desk_y + top + row))" -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 == $2 && $2 == $3 {print $1; next} {print $1 "," $2 "," $3}')
  [[ ${greys[0]:-} == 255 && ${greys[$last]:-} == 192 ]] && break
  sleep 0.5
done
for pair in "0 255" "$(S 2) 254" "$(S 80) 223" "$last 192"; do
  read -r x want <<<"$pair"
  expect_equal "strip column $x, row $row" "${greys[$x]:-?}" "$want"
done
lighter=""
for ((x = 1; x <= last; x++)); do
  if ! [[ ${greys[$x]:-x} =~ ^[0-9]+$ && ${greys[$((x - 1))]:-x} =~ ^[0-9]+$ ]] ||
    ((greys[x] > greys[x - 1])); then
    lighter="$lighter $x:${greys[$((x - 1))]:-?}->${greys[$x]:-?}"
  fi
done
if [[ -z $lighter ]]; then
  ok "the strip never gets lighter from column 0 to $last"
else
  fail "the strip gets lighter or is no grey at:$lighter"
fi
# The picture shows at the scaled size: a point near its bottom right
# corner shows the picture's own colour there, not the strip beside it.
rgb_at() {  # image x y
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
read -r wr wg wb < <(rgb_at "$pkg/setup.bmp" 150 300)
read -r gr gg gb < <(rgb_at "$tmp/screen.png" $((desk_x + left + $(S 150))) $((desk_y + top + $(S 300))))
if [[ -n ${gb:-} ]] && ((${wr:-0} - gr < 48 && gr - ${wr:-0} < 48 && wg - gg < 48 && gg - wg < 48 &&
  wb - gb < 48 && gb - wb < 48)); then
  ok "the picture is scaled: design point 150,300 shows its colour ($gr,$gg,$gb)"
else
  fail "the picture is not scaled: design point 150,300 shows ${gr:-?},${gg:-?},${gb:-?}, the picture has ${wr:-?},${wg:-?},${wb:-?}"
fi
shot sprache "$CAPTION"

must click "$CAPTION" english
must click "$CAPTION" next
shot einleitung "$CAPTION"
must click "$CAPTION" "$(setup_line "$pkg" 1 | cut -d, -f1)"
if drive wait-window "Choose Car" 10000 >/dev/null; then
  check_window "Choose Car" 393 162 195 77
  check_control "Choose Car" OK "$(S 64)" "$(S 48)" 65 25
  shot choose-car "$CAPTION" "Choose Car"
  must close "Choose Car"
  must wait-gone "Choose Car" 10000
else
  fail "clicking the car name did not open \"Choose Car\""
fi

must click "$CAPTION" exit
if drive wait-window Warnung 10000 >/dev/null; then
  shot question-exit "$CAPTION" Warnung
  must answer Warnung Nein
else
  fail "no exit question"
fi

must click "$CAPTION" next
check_control "$CAPTION" browse "$(page_x 264)" "$(page_y 96)" 65 21
shot waehlen "$CAPTION"
must click "$CAPTION" browse
if drive wait-window "Search Folder" 10000 >/dev/null; then
  check_window "Search Folder" 400 132 218 258
  check_control "Search Folder" OK "$(S 80)" "$(S 232)" 64 25
  shot search-folder "$CAPTION" "Search Folder"
  must close "Search Folder"
  must wait-gone "Search Folder" 10000
else
  fail "browse did not open \"Search Folder\""
fi

must close "$CAPTION"
e2e_end 2  # nothing tried
info "screenshots in $out"
e2e_finish
