#!/usr/bin/env bash
# Taking back the installation the player means, with the real program under
# Wine: an older installation over another car selected and restored alone;
# one over the same car, restored with the newer one after the question; the
# restore window keeping its language; the line under the car box naming what
# replaced the car; Enter on the question for a folder without the game
# writing nothing. Screenshots of the windows and boxes.
#   usage: e2e-undo-select.sh <quorrel.exe> <e2e_driver.exe> [<screenshots>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots/undo-select}"

desktop_origin

# A package of the demo's models under its own car name and texture names,
# without sounds or vehicles.bin: two of them over two cars share no file.
make_package() {  # folder name
  local pkg=$1 name=$2 t
  e2e_package "$pkg"
  rm -rf "$pkg/sounds" "$pkg/tables" "$pkg/color"
  for t in body interior wheels; do
    mv "$pkg/maps/roadster_$t.tga" "$pkg/maps/${name}_$t.tga"
  done
  printf '%s, Quorrel Demo Team, demo@example.invalid\r\nroadster.4ds\r\nroadster_crash.4ds\r\n%s_body.tga\r\n%s_interior.tga\r\n%s_wheels.tga\r\n' \
    "$name" "$name" "$name" "$name" >"$pkg/setup.ini"
}

# The wizard's whole run over one catalogue row, in a language ("english" or
# "français"), the model backup answered yes where it can be.
install_car() {  # package game row language
  local pkg=$1 game=$2 row=$3 next=next finish=finish exit=exit done="Setup has successfully finished."
  if [[ $4 == français ]]; then
    next=Suivant finish=Terminer exit=Annuler done="L´installation est terminée."
  fi
  e2e_start "$pkg" "$tmp/elsewhere"
  must click "$CAPTION" "$4"
  must click "$CAPTION" "$next"
  must click "$CAPTION" "$next"
  must type "$CAPTION" Edit 0 "$(winpath "$game")\\"
  must select "$CAPTION" 0 "$row"
  must click "$CAPTION" "$finish"
  expect_text "$CAPTION" "$done"
  must click "$CAPTION" "$exit"
  e2e_end 0
}

expect_rows() {  # expected rows, dates taken off (one a line)
  local got
  got=$(restore_rows | sed 's/^[0-9-]* [0-9:]*   //')
  if [[ $got == "$1" ]]; then
    ok "the list shows: $(tr '\n' ';' <<<"$1")"
  else
    fail "the list shows \"$got\", expected \"$1\""
  fi
}

# Each row shows its date and time to the second.
expect_seconds() {
  if restore_rows | grep -qvE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}   '; then
    fail "a row without its time to the second: $(restore_rows | tr '\n' ';')"
  else
    ok "every row has its time to the second"
  fi
}

# Models of the game as in <original>.
same_car() {  # game original what files...
  local game=$1 original=$2 what=$3 f differ=""
  shift 3
  for f in "$@"; do
    cmp -s "$game/models/$f" "$original/models/$f" || differ="$differ $f"
  done
  if [[ -z $differ ]]; then ok "$what"; else fail "$what: differs in$differ"; fi
}

pkgA=$tmp/packageA pkgB=$tmp/packageB pkgC=$tmp/packageC
make_package "$pkgA" Alpha
make_package "$pkgB" Bravo
make_package "$pkgC" Charlie
game=$tmp/game original=$tmp/original
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
cp -r "$game" "$original"
car1=(fordtco00.4ds fordtco10.4ds)
car33=(ForAca00.4ds ForAca11.4ds)
row_text1="Bolt Ace Coupe (blue)"

# --- Two installations over different cars: the older goes alone.
install_car "$pkgA" "$game" 1 english
install_car "$pkgB" "$game" 33 français
cp -r "$game" "$tmp/after-two"
e2e_start_restore "$pkgA" "$game"
# The newest installation is French: so is the window, from start to end.
expect_text "$CAPTION" "Restaurer"
expect_text "$CAPTION" "Répertoire du jeu : $(winpath "$game")"
expect_seconds
rows=$(restore_rows)
older=$(sed -n 2p <<<"$rows")
if [[ $older == *"Alpha"* ]]; then ok "the older row is Alpha's"; else fail "row 2 is \"$older\""; fi
must select-row "$CAPTION" 0 1
shot two-cars-selected "$CAPTION"
must click "$CAPTION" Restaurer
expect_box "$TITLE" "L´installation de Alpha a été annulée." OK
if [[ $(restore_rows) == *Bravo* && $(restore_rows | wc -l) -eq 1 ]]; then
  ok "only Bravo is left"
else
  fail "left: $(restore_rows | tr '\n' ';')"
fi
same_car "$game" "$original" "the older car's models are the game's again" "${car1[@]}"
same_car "$game" "$tmp/after-two" "the newer car's models stay" "${car33[@]}"
for t in body interior wheels; do
  [[ -e $game/maps/Alpha_$t.tga ]] && fail "maps/Alpha_$t.tga is still there"
  [[ -e $game/maps/Bravo_$t.tga ]] || fail "maps/Bravo_$t.tga is gone"
done
ok "the older package's textures are gone, the newer one's stay"
must click "$CAPTION" Fermer
e2e_end 0

# --- The line under the car box, and a third installation in French over
# row 1; undoing the newest leaves an English one, and the window stays
# French.
e2e_start "$pkgC" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
must type "$CAPTION" Edit 0 "$(winpath "$game")\\"
must select "$CAPTION" 0 33
date_b=$(sed -n 's/^date=//p' "$game/install_backup/quorrel-record.txt" | tr -d '\r' | tail -n 1)
expect_text "$CAPTION" "Already replaced by Bravo ($date_b)."
shot replaced-line "$CAPTION"
must click "$CAPTION" exit
expect_box Warnung "The installation is incomplete! Do you wish to close this application?" Ja
e2e_end 2

install_car "$pkgC" "$game" 1 français
install_car "$pkgA" "$game" 63 english
e2e_start_restore "$pkgA" "$game"
expect_text "$CAPTION" "Restore"
must click "$CAPTION" Restore
expect_box "$TITLE" "The installation of Alpha has been undone." OK
# The newest left is Charlie's, French: the window keeps English.
expect_text "$CAPTION" "Restore"
expect_text "$CAPTION" "Close"
must click "$CAPTION" "By car"
shot by-car "$CAPTION"
expect_text "$CAPTION" "The game's replaced cars:"
must click "$CAPTION" Close
e2e_end 0

# --- Two installations over one car: the older one asks, then both go.
rm -rf "$game" && cp -r "$original" "$game"
install_car "$pkgA" "$game" 1 english
install_car "$pkgB" "$game" 1 english
e2e_start_restore "$pkgA" "$game"
expect_rows "Bravo in place of $row_text1
Alpha in place of $row_text1"
rows=$(restore_rows)
must select-row "$CAPTION" 0 1
must press "$CAPTION" Restore
if drive wait-window Warnung 20000 >/dev/null; then
  shot same-car-question "$CAPTION" Warnung
else
  fail "no question for the newer installation"
fi
expect_box Warnung "$(sed -n 2p <<<"$rows") can only be undone together with these newer installations, which replaced the same files:
$(sed -n 1p <<<"$rows")
Undo them all, the newest first?" Ja
expect_box "$TITLE" "The installation of Bravo has been undone.

The installation of Alpha has been undone." OK
expect_rows ""
must click "$CAPTION" Close
e2e_end 0
differ=$(diff -r "$original" "$game" --exclude=install_backup 2>&1 || true)
if [[ -z $differ ]]; then
  ok "the game folder is as before, byte for byte"
else
  fail "the game folder differs: $differ"
fi

# --- Enter on the question for a folder without the game writes nothing.
docs=$tmp/Documents
mkdir -p "$docs"
printf 'dear\r\n' >"$docs/letter.txt"
e2e_start "$pkgA" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
must type "$CAPTION" Edit 0 "$(winpath "$docs")\\"
must select "$CAPTION" 0 1
must press "$CAPTION" finish
if drive wait-window Warnung 20000 >/dev/null; then
  shot no-game-question "$CAPTION" Warnung
  must enter Warnung
  sleep 2
else
  fail "no question for a folder without the game"
fi
if [[ $(find "$docs" -mindepth 1 | wc -l) -eq 1 ]]; then
  ok "Enter wrote nothing into the folder without the game"
else
  fail "the folder holds: $(find "$docs" -mindepth 1 | tr '\n' ' ')"
fi
expect_text "$CAPTION" finish
must click "$CAPTION" exit
expect_box Warnung "The installation is incomplete! Do you wish to close this application?" Ja
e2e_end 2

e2e_finish
