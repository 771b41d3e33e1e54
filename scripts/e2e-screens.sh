#!/usr/bin/env bash
# Screenshots of the real program under Wine: every page, both dialogs and
# each kind of message box, each cropped to the windows that it shows.
#   usage: e2e-screens.sh <quorrel.exe> <e2e_driver.exe> [<folder>]
# The PNG files go into <folder>, by default screenshots/ beside the exe.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots}"

desktop_origin
screen_w=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
screen_h=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')

# Saves the screen as <name>.png, cropped to the smallest rectangle that
# holds the windows with the given captions, grown downwards by <extra>
# pixels (for a dropped-down list, which has no caption).
shot() {  # name extra caption...
  local name=$1 extra=$2 rect l t r b
  shift 2
  rect=$(windows_rect "$@")
  # Let the last change paint.
  sleep 0.7
  local full="$tmp/screen.png"
  import -display "$DISPLAY" -window root "$full"
  if [[ -z $rect ]]; then
    cp "$full" "$out/$name.png"
    fail "$name.png: none of the windows ($*) found, the whole screen is kept"
    return
  fi
  read -r l t r b <<<"$rect"
  b=$((b + extra))
  l=$((l + desk_x)) t=$((t + desk_y)) r=$((r + desk_x)) b=$((b + desk_y))
  ((l < 0)) && l=0
  ((t < 0)) && t=0
  ((r > screen_w)) && r=$screen_w
  ((b > screen_h)) && b=$screen_h
  convert "$full" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$name.png"
  if [[ -s $out/$name.png ]]; then
    ok "$out/$name.png ($((r - l)) x $((b - t)))"
  else
    fail "$name.png was not written"
  fi
}

# A message box opened by a click: the click returns while the box is up.
box_shot() {  # name box-caption button-to-answer
  if drive wait-window "$2" 10000 >/dev/null; then
    shot "$1" 0 "$CAPTION" "$2"
    must answer "$2" "$3"
  else
    fail "no box \"$2\" for $1.png"
  fi
}

game=$tmp/game
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
game_path="$(winpath "$game")\\"
missing_path="$(winpath "$tmp/missing/game")\\"

# --- The full demo package: the pages of a run, the dialogs, the question
# and the I/O error.
pkg=$tmp/package
e2e_package "$pkg"
e2e_start "$pkg" "$tmp/elsewhere"
shot sprache 0 "$CAPTION"
must click "$CAPTION" english
shot sprache-english 0 "$CAPTION"
must click "$CAPTION" next
shot einleitung 0 "$CAPTION"

# The car name opens the model-variant dialog (the package has cars\).
must click "$CAPTION" "$(setup_line "$pkg" 1 | cut -d, -f1)"
if drive wait-window "Choose Car" 10000 >/dev/null; then
  shot choose-car 0 "$CAPTION" "Choose Car"
  must close "Choose Car"
  must wait-gone "Choose Car" 10000
else
  fail "clicking the car name did not open \"Choose Car\""
fi

must click "$CAPTION" exit
box_shot question-exit Warnung Nein

must click "$CAPTION" next
must type "$CAPTION" Edit 0 "$game_path"
must select "$CAPTION" 0 1
must click "$CAPTION" yes
shot waehlen 0 "$CAPTION"

# Drop the car box down with a real mouse click on its arrow. Its place in
# the client area follows from the design: x 172..493, y 152..173.
read -r _ _ _ _ cx cy < <(drive client-rect "$CAPTION" | grep '^client ')
arrow_x=$((desk_x + cx + 493 - 9)) arrow_y=$((desk_y + cy + 162))
probe() {  # the colour just under the car box
  import -display "$DISPLAY" -window root "$tmp/probe.png"
  convert "$tmp/probe.png" -crop "1x1+$((desk_x + cx + 300))+$((desk_y + cy + 185))" \
    -depth 8 -format '%[pixel:p{0,0}]' info:
}
before=$(probe)
xdotool mousemove "$arrow_x" "$arrow_y" click 1
sleep 0.5
if [[ $(probe) != "$before" ]]; then
  ok "the car box is dropped down"
else
  info "the car box did not drop down; the shot shows the page only"
fi
shot waehlen-dropdown 100 "$CAPTION"
xdotool key Escape
sleep 0.3
if [[ $(drive text "$CAPTION" ComboBox 0 | tail -n 1) != "Bolt Ace Coupe (blue)" ]]; then
  fail "closing the list changed the car"
fi
xdotool mousemove 0 0

must click "$CAPTION" browse
if drive wait-window "Search Folder" 10000 >/dev/null; then
  shot search-folder 0 "$CAPTION" "Search Folder"
  must close "Search Folder"
  must wait-gone "Search Folder" 10000
else
  fail "browse did not open \"Search Folder\""
fi

must click "$CAPTION" next
# The backups of the game's sounds and vehicles.bin are ticked already.
for box in "integrate sounds" "integrate new vehicles.bin"; do
  must click "$CAPTION" "$box"
done
shot advanced 0 "$CAPTION"

# A game folder whose parent is missing: the I/O error.
must click "$CAPTION" back
must type "$CAPTION" Edit 0 "$missing_path"
must click "$CAPTION" next
must click "$CAPTION" finish
box_shot question-create Warnung Ja
box_shot error-io "$TITLE" OK

# Back to the demo game: "next" leads through "Advanced" again.
must click "$CAPTION" back
must type "$CAPTION" Edit 0 "$game_path"
must click "$CAPTION" next
expect_text "$CAPTION" "integrate sounds"
must click "$CAPTION" finish
expect_text "$CAPTION" "Setup has successfully finished."
shot fertig 0 "$CAPTION"
must click "$CAPTION" exit
e2e_end 0

# --- A package without sounds or vehicles.bin: the information box, and the
# error box that lists a copy that failed.
plain=$tmp/plain
e2e_package "$plain"
rm -rf "$plain/sounds" "$plain/tables"
locked=$tmp/locked
bash "$root/scripts/make-demo-game.sh" "$locked" >/dev/null
rm "$locked/models/fordtco10.4ds"
mkdir "$locked/models/fordtco10.4ds"
e2e_start "$plain" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
must click "$CAPTION" finish
box_shot information-missing "$TITLE" OK
must type "$CAPTION" Edit 0 "$(winpath "$locked")\\"
must select "$CAPTION" 0 1
must click "$CAPTION" finish
box_shot error-copies "$TITLE" OK
must close "$CAPTION"
e2e_end 7

# --- A package without setup.ini: the "Fehler" page.
broken=$tmp/broken
e2e_package "$broken"
rm "$broken/setup.ini"
e2e_start "$broken" "$tmp/elsewhere"
expect_text "$CAPTION" "The file setup.ini could not be opend."
shot fehler 0 "$CAPTION"
must click "$CAPTION" Ende
e2e_end 1

echo "info: screenshots in $out"
e2e_finish
