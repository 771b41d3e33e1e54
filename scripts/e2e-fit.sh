#!/usr/bin/env bash
# Every page, both dialogs and the restore window in the four languages, at
# the Wine prefix's display scale: no text may pass the client area, none may
# be cut inside its control, no list row at the list's edge (e2e_driver
# `fits`). Then the "Fehler" page of a refused setup.ini,
# and the error box of an installation that failed for 20 long names, which
# must lie wholly on the work area with its button. Saves a screenshot of each.
#   usage: e2e-fit.sh <quorrel.exe> <e2e_driver.exe> [<folder>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots/fit}"
info "dpi ${QUORREL_DPI:-96}, screen ${QUORREL_SCREEN:-1024x768}, display $DISPLAY"
desktop_origin

fits() {  # caption what
  local result
  if result=$(drive fits "$1" 2>&1); then
    ok "$2: $(tail -n 1 <<<"$result")"
  else
    fail "$2: $result"
  fi
}

# A dialog that the last click opens: its texts fit, then it is closed.
dialog_fits() {  # caption what what-opened-it
  if drive wait-window "$1" 10000 >/dev/null; then
    fits "$1" "$2"
    must close "$1"
    must wait-gone "$1" 10000
  else
    fail "$3 did not open \"$1\""
  fi
}

# The window lies wholly on the work area of its monitor.
on_work_area() {  # caption
  local x y w h wl wt ww wh
  read -r _ x y w h < <(drive window-rect "$1" | grep '^window ')
  read -r _ wl wt ww wh < <(drive work-area "$1" | grep '^work-area ')
  if ((x >= wl && y >= wt && x + w <= wl + ww && y + h <= wt + wh)); then
    ok "\"$1\" at $x,$y ${w}x$h lies on the work area $wl,$wt ${ww}x$wh"
  else
    fail "\"$1\" at $x,$y ${w}x$h leaves the work area $wl,$wt ${ww}x$wh"
  fi
}

game=$tmp/game
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
game_path="$(winpath "$game")\\"

# Radio button, then the captions of next, finish and browse in that
# language, and the restore window's button for its list by car.
languages=(
  "deutsch|weiter|Fertigstellen|durchsuchen|Nach Autos"
  "english|next|finish|browse|By car"
  "cesky|dále|dokoncit|vyhledat|Podle aut"
  "français|Suivant|Terminer|Parcourir...|Par voiture"
)
pkg=$tmp/package
e2e_package "$pkg"
car=$(setup_line "$pkg" 1 | cut -d, -f1)
for entry in "${languages[@]}"; do
  IFS='|' read -r language next finish browse by_car <<<"$entry"
  tag=${language//ç/c}
  rm -rf "$game"
  bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
  e2e_start "$pkg" "$tmp/elsewhere"
  must click "$CAPTION" "$language"
  fits "$CAPTION" "Sprache, $language"
  shot "sprache-$tag" "$CAPTION"

  must click "$CAPTION" "$next"
  fits "$CAPTION" "Einleitung, $language"
  shot "einleitung-$tag" "$CAPTION"
  must click "$CAPTION" "$car"
  dialog_fits "Choose Car" "model-variant dialog, $language" "clicking the car name"

  must click "$CAPTION" "$next"
  must type "$CAPTION" Edit 0 "$game_path"
  must select "$CAPTION" 0 1
  fits "$CAPTION" "Waehlen, $language"
  shot "waehlen-$tag" "$CAPTION"
  must click "$CAPTION" "$browse"
  dialog_fits "Search Folder" "folder dialog, $language" "\"$browse\""

  must click "$CAPTION" "$next"
  fits "$CAPTION" "Advanced, $language"
  shot "advanced-$tag" "$CAPTION"
  must click "$CAPTION" "$finish"
  if drive wait-window "$TITLE" 3000 >/dev/null; then
    fail "the installation reported an error"
    drive answer "$TITLE" OK || true
  fi
  fits "$CAPTION" "Fertig, $language"
  shot "fertig-$tag" "$CAPTION"
  must close "$CAPTION"
  e2e_end 0

  # The restore window, in the language of the installation just made, its
  # rows whole, and by the game's cars.
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start-command "\"$(winpath "$pkg")\\quorrel.exe\" /restore \"$game_path\"" \
    "$tmp/elsewhere" -- wait-exit 240000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
  must wait-window "$CAPTION" 60000
  fits "$CAPTION" "restore window, $language"
  shot "restore-$tag" "$CAPTION"
  must click "$CAPTION" "$by_car"
  fits "$CAPTION" "restore window by car, $language"
  shot "restore-by-car-$tag" "$CAPTION"
  must close "$CAPTION"
  e2e_end 0
done

# A setup.ini that names a file outside the package: a box says which line
# and why, then the "Fehler" page.
refused=$tmp/refused
e2e_package "$refused"
printf 'Roadster, Maker, mail@example.invalid\r\nroadster.4ds\r\n\r\n..\\..\\x.tga\r\n' \
  >"$refused/setup.ini"
e2e_launch "$refused" "$tmp/elsewhere"
if drive wait-window "$TITLE" 60000 >/dev/null; then
  on_work_area "$TITLE"
  fits "$TITLE" "the box of the refused setup.ini"
  shot refused "$TITLE"
  why=$(drive answer "$TITLE" OK)
  if grep -q 'setup.ini, Zeile 4: ' <<<"$why" && grep -q 'setup.ini, line 4: ' <<<"$why"; then
    ok "the box names line 4"
  else
    fail "the box does not name line 4: $why"
  fi
else
  fail "no box says why setup.ini was refused"
fi
must wait-window "$CAPTION" 20000
fits "$CAPTION" "Fehler"
shot fehler "$CAPTION"
must close "$CAPTION"
e2e_end 1  # a package that cannot be read

# 20 long texture names the package lacks: the error box lists them all.
failing=$tmp/failing
e2e_package "$failing"
rm -rf "$failing/sounds" "$failing/tables"
{
  printf 'Roadster, Maker, mail@example.invalid\r\nroadster.4ds\r\n\r\n'
  for i in $(seq -w 1 20); do
    printf 'bodywork\\roadster_%s_chrome_and_paint_layer_with_a_long_descriptive_name.tga\r\n' "$i"
  done
} >"$failing/setup.ini"
rm -rf "$game"
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
e2e_start "$failing" "$tmp/elsewhere"
must click "$CAPTION" weiter
must click "$CAPTION" weiter
must type "$CAPTION" Edit 0 "$game_path"
must select "$CAPTION" 0 1
must click "$CAPTION" Fertigstellen
if drive wait-window "$TITLE" 20000 >/dev/null; then
  on_work_area "$TITLE"
  fits "$TITLE" "the error box of 20 failures"
  shot error-20-names "$TITLE"
  out_box=$(drive answer "$TITLE" OK)
  for i in 01 20; do
    # The box breaks long names where the line is full: read them joined.
    if tr -d '\r\n' <<<"$out_box" | grep -q "roadster_${i}_chrome"; then
      ok "the box holds name $i"
    else
      fail "the box lacks name $i"
    fi
  done
else
  fail "no error box for the failed installation"
fi
must close "$CAPTION"
e2e_end 1  # package files missing

echo "info: screenshots in $out"
e2e_finish
