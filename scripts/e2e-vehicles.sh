#!/usr/bin/env bash
# Two car packages with their own vehicles.bin over two of the game's cars,
# with the real program under Wine: the game's table holds both cars'
# handling, each in the record of the car it replaced; undoing the older
# takes back only its record, undoing the newer gives the game's table back
# byte for byte. All tables are synthetic ones in the game's layout.
#   usage: e2e-vehicles.sh <quorrel.exe> <e2e_driver.exe> [<screenshots>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots/vehicles}"

desktop_origin

table() { bash "$root/scripts/make-vehicles-table.sh" "$@"; }

# The demo's car under its own name, with no sounds: "Advanced" offers only
# the table, an author's copy of the game's with one car's handling edited.
make_package() {  # folder name table-records...
  local pkg=$1 name=$2 t
  shift 2
  e2e_package "$pkg"
  rm -rf "$pkg/sounds" "$pkg/color"
  for t in body interior wheels; do
    mv "$pkg/maps/roadster_$t.tga" "$pkg/maps/${name}_$t.tga"
  done
  printf '%s, Quorrel Demo Team, demo@example.invalid\r\nroadster.4ds\r\nroadster_crash.4ds\r\n%s_body.tga\r\n%s_interior.tga\r\n%s_wheels.tga\r\n' \
    "$name" "$name" "$name" "$name" >"$pkg/setup.ini"
  table "$pkg/tables/vehicles.bin" "$@"
}

# The wizard's whole run over one catalogue row, the table integrated and
# saved; checks what the finish page says of it.
install_car() {  # package game row note
  e2e_start "$1" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  must click "$CAPTION" next
  must type "$CAPTION" Edit 0 "$(winpath "$2")\\"
  must select "$CAPTION" 0 "$3"
  must click "$CAPTION" next
  expect_state "$CAPTION" "save the real vehicles.bin as vehicles.bak" "enabled checked"
  must click "$CAPTION" "integrate new vehicles.bin"
  must click "$CAPTION" finish
  expect_text "$CAPTION" "Setup has successfully finished."
  expect_text "$CAPTION" "$4 Replaced files are saved in install_backup."
  must click "$CAPTION" exit
  e2e_end 0
}

same_table() {  # expected-records... (the game's table compared byte for byte)
  local expected=$tmp/expected.bin
  table "$expected" "$@"
  same_file "$game/tables/vehicles.bin" "$expected" "the game's table holds $*"
}

game=$tmp/game
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
# The game's own table: row 1's car (Bolt Ace Coupe), row 33's (Bolt Model B
# Cabriolet) and one with a police-chase level.
table "$game/tables/vehicles.bin" FORDTCO:a ForAca:b MILLER:c:C
cp "$game/tables/vehicles.bin" "$tmp/original.bin"

# Alpha's author edited the Brubaker; Bravo's the Bolt Ace Coupe.
pkgA=$tmp/packageA pkgB=$tmp/packageB
make_package "$pkgA" Alpha FORDTCO:a ForAca:b MILLER:x:C
make_package "$pkgB" Bravo FORDTCO:y ForAca:b MILLER:c:C

install_car "$pkgA" "$game" 1 \
  "vehicles.bin: only the handling of FORDTCO was replaced, every other car stays as it was."
same_table FORDTCO:x ForAca:b MILLER:c:C
same_file "$game/install_backup/vehicles.bin" "$tmp/original.bin" "the game's table is saved"
install_car "$pkgB" "$game" 33 \
  "vehicles.bin: only the handling of ForAca was replaced, every other car stays as it was."
# Both cars keep their own handling.
same_table FORDTCO:x ForAca:y MILLER:c:C
if grep -q "only the handling of ForAca was replaced" "$game"/install_backup/quorrel-logs/*.txt; then
  ok "the log says which record was merged"
else
  fail "the log does not say which record was merged"
fi

# --- The older one undone alone: only its record goes back.
e2e_start_restore "$pkgA" "$game"
rows=$(restore_rows)
if [[ $(sed -n 2p <<<"$rows") == *Alpha* ]]; then ok "the older row is Alpha's"; else fail "rows: $rows"; fi
must select-row "$CAPTION" 0 1
shot older-selected "$CAPTION"
must click "$CAPTION" Restore
expect_box "$TITLE" "The installation of Alpha has been undone." OK
same_table FORDTCO:a ForAca:y MILLER:c:C
# --- The newer one: the game's table as it was, byte for byte.
must click "$CAPTION" Restore
expect_box "$TITLE" "The installation of Bravo has been undone." OK
same_file "$game/tables/vehicles.bin" "$tmp/original.bin" "the game's own table is back"
must click "$CAPTION" Close
e2e_end 0

e2e_finish
