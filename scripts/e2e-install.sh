#!/usr/bin/env bash
# End-to-end installations with the real program under Wine, driven like a
# user through e2e_driver, then checked file by file.
#   usage: e2e-install.sh install <quorrel.exe> <e2e_driver.exe>
#          e2e-install.sh errors  <quorrel.exe> <e2e_driver.exe>
# install: a typical run into a demo game folder, with every backup and the
#          package's sounds and vehicles.bin.
# errors:  the question and error boxes on the way: no to the exit question,
#          a game folder that cannot be created, then a new one that can; and
#          the box for missing choices in a package without sounds or tables.
# paths:   ordinary ways a player takes: a game path without its closing
#          backslash, a car typed into the car box, the path typed after the
#          car, "Advanced" again after a finish that did not get through,
#          backups of the game's textures, read-only package files, a texture
#          in an inner folder, a broken picture, an oversized setup.ini.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scenario=${1:-}
shift || true
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"

# Row 1 of the car box, "Bolt Ace Coupe (blue)": its game files.
row=1
row_text="Bolt Ace Coupe (blue)"
models=(fordtco00.4ds fordtco10.4ds fordTrun.4ds)
sounds=(fordT_on.wav fordT_off.wav fordT_0.wav fordT_1.wav horn11.wav)
package_sounds=(on.wav off.wav 0.wav 1.wav horn.wav)

exit_question="The installation is incomplete! Do you wish to close this application?"
create_question="This directory does not exist! Do you wish to create?"
missing_info="Some information are missing!"
done_text="Setup has successfully finished."

# The package's models, textures and (with "sounds") sounds in a game folder.
check_installed() {  # package game [sounds]
  local pkg=$1 game=$2 i
  local main extra
  main=$(setup_line "$pkg" 2)
  extra=$(setup_line "$pkg" 3)
  same_file "$game/models/${models[0]}" "$pkg/models/$main" "model 1"
  same_file "$game/models/${models[1]}" "$pkg/models/$main" "model 2"
  same_file "$game/models/${models[2]}" "$pkg/models/$extra" "model 3"
  # Colour "Standard": the first texture stays the package's own.
  local lines n texture
  lines=$(wc -l <"$pkg/setup.ini")
  for ((n = 4; n <= lines; n++)); do
    texture=$(setup_line "$pkg" "$n")
    [[ -n $texture ]] && same_file "$game/maps/$texture" "$pkg/maps/$texture" "texture $((n - 3))"
  done
  if [[ ${3:-} == sounds ]]; then
    for i in "${!sounds[@]}"; do
      same_file "$game/sounds/${sounds[$i]}" "$pkg/sounds/${package_sounds[$i]}" "sound"
    done
  fi
}

# Einleitung shows the car name, author and e-mail of setup.ini line 1.
check_intro() {  # package
  local name author email
  IFS=',' read -r name author email <<<"$(setup_line "$1" 1)"
  for field in "$name" "$author" "$email"; do
    field="${field#"${field%%[! ]*}"}"
    expect_text "$CAPTION" "$field"
  done
}

# --- A typical run with every option.
run_install() {
  local pkg=$tmp/package game=$tmp/game original=$tmp/original
  e2e_package "$pkg"
  bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
  cp -r "$game" "$original"

  e2e_start "$pkg" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  check_intro "$pkg"
  must click "$CAPTION" next

  must type "$CAPTION" Edit 0 "$(winpath "$game")\\"
  # The car box holds the whole catalogue, in english since the switch.
  local rows
  rows=$(drive items "$CAPTION" ComboBox 0)
  if [[ $(grep -cE '^[* ] [0-9]+ ' <<<"$rows") == 206 ]] &&
    grep -qE '^  178 \[--other cars--\]$' <<<"$rows" &&
    grep -qE '^  205 Manta Taxi$' <<<"$rows"; then
    ok "the car box lists the 206 catalogue rows in english"
  else
    fail "the car box rows are not the english catalogue"
  fi
  must select "$CAPTION" 0 "$row"
  if [[ $(drive text "$CAPTION" ComboBox 0 | tail -n 1) == "$row_text" ]]; then
    ok "the car box shows \"$row_text\""
  else
    fail "the car box does not show \"$row_text\""
  fi
  # The game holds the car's models, so a backup can be made.
  expect_state "$CAPTION" yes enabled
  must click "$CAPTION" yes
  expect_state "$CAPTION" yes "enabled checked"
  # The package has sounds: the way on leads to "Advanced" first.
  expect_text "$CAPTION" next
  must click "$CAPTION" next

  # The game's own sounds and vehicles.bin are saved unless the player says no.
  expect_state "$CAPTION" "backup real sounds" "enabled checked"
  expect_state "$CAPTION" "save the real vehicles.bin as vehicles.bak" "enabled checked"
  for box in "integrate sounds" "integrate new vehicles.bin"; do
    must click "$CAPTION" "$box"
    expect_state "$CAPTION" "$box" "enabled checked"
  done
  must click "$CAPTION" finish
  expect_text "$CAPTION" "$done_text"

  check_installed "$pkg" "$game" sounds
  same_file "$game/tables/vehicles.bin" "$pkg/tables/vehicles.bin" "vehicles.bin"

  # The backup holds the game's own files, side by side, and nothing else.
  local name backups=()
  for name in "${models[@]}"; do
    same_file "$game/install_backup/$name" "$original/models/$name" "backup"
    backups+=("install_backup/$name")
  done
  for name in "${sounds[@]}"; do
    [[ -f $original/sounds/$name ]] || continue
    same_file "$game/install_backup/$name" "$original/sounds/$name" "backup"
    backups+=("install_backup/$name")
  done
  same_file "$game/install_backup/vehicles.bin" "$original/tables/vehicles.bin" "backup"
  backups+=("install_backup/vehicles.bin")
  if [[ -e $game/install_backup/vehicles.bak ]]; then
    fail "install_backup holds a vehicles.bak"
  else
    ok "no vehicles.bak"
  fi

  # Nothing else was written, and nothing else changed.
  local expected_new changed
  expected_new=$(
    printf '%s\n' "${backups[@]}"
    # The record of installations and the program that undoes them.
    printf '%s\n' install_backup/quorrel-record.txt install_backup/quorrel.exe
    for ((n = 4; n <= $(wc -l <"$pkg/setup.ini"); n++)); do
      t=$(setup_line "$pkg" "$n")
      [[ -n $t && ! -f $original/maps/$t ]] && echo "maps/$t"
    done
  )
  local extra_files
  extra_files=$(comm -13 <(cd "$original" && find . -type f | sed 's|^\./||' | sort) \
    <(cd "$game" && find . -type f | sed 's|^\./||' | sort) |
    grep -vxF -f <(sort <<<"$expected_new") | grep -v '^install_backup/quorrel-logs/quorrel-.*\.txt$' || true)
  if [[ -z $extra_files ]]; then
    ok "no other new files in the game folder"
  else
    fail "unexpected new files in the game folder: $(tr '\n' ' ' <<<"$extra_files")"
  fi
  changed=$(
    cd "$original"
    find . -type f | sed 's|^\./||' | sort | while read -r f; do
      case $f in
        models/fordtco00.4ds | models/fordtco10.4ds | models/fordTrun.4ds) continue ;;
        sounds/fordT_* | sounds/horn11.wav | tables/vehicles.bin) continue ;;
      esac
      cmp -s "$f" "$game/$f" || echo "$f"
    done
  )
  if [[ -z $changed ]]; then
    ok "the game's other files are unchanged"
  else
    fail "files of other cars changed: $(tr '\n' ' ' <<<"$changed")"
  fi

  # "exit" on the last page ends the program without a question.
  must click "$CAPTION" exit
  if drive wait-gone "$CAPTION" 15000 >/dev/null; then
    ok "exit on the last page closes the window"
  else
    fail "the window is still there after exit"
  fi
  e2e_end 0
}

# --- The boxes on the way, and a game folder made by the wizard.
run_errors() {
  local pkg=$tmp/package missing=$tmp/missing/game newgame=$tmp/newgame
  e2e_package "$pkg"

  e2e_start "$pkg" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  # The exit question answered no leaves the page as it was.
  must click "$CAPTION" exit
  expect_box Warnung "$exit_question" Nein
  expect_text "$CAPTION" "on your hard disk:"
  must click "$CAPTION" next

  # The folder above the game folder does not exist: the single-level
  # creation fails and nothing is made.
  must type "$CAPTION" Edit 0 "$(winpath "$missing")\\"
  must select "$CAPTION" 0 "$row"
  must click "$CAPTION" next
  must click "$CAPTION" "integrate sounds"
  must click "$CAPTION" finish
  expect_box Warnung "$create_question" Ja
  expect_box "$TITLE" "Ungültiger Dateiname." OK
  expect_text "$CAPTION" "integrate sounds"
  expect_text "$CAPTION" finish
  if [[ -e $tmp/missing ]]; then
    fail "something was created: $(find "$tmp/missing" | tr '\n' ' ')"
  else
    ok "nothing was created for the missing folder"
  fi

  # Back to the path, past the folder dialog, to a folder that can be made.
  must click "$CAPTION" back
  expect_text "$CAPTION" "Choose the car you want to replace:"
  must click "$CAPTION" browse
  if drive wait-window "Search Folder" 10000 >/dev/null; then
    ok "browse opens \"Search Folder\""
  else
    fail "browse did not open \"Search Folder\""
  fi
  must close "Search Folder"
  must wait-gone "Search Folder" 10000
  must type "$CAPTION" Edit 0 "$(winpath "$newgame")\\"
  # The finish on "Advanced" did not get through, so the way on leads there
  # again rather than installing at once.
  expect_text "$CAPTION" next
  must click "$CAPTION" next
  expect_text "$CAPTION" "integrate sounds"
  expect_state "$CAPTION" "integrate sounds" "enabled checked"
  must click "$CAPTION" finish
  expect_box Warnung "$create_question" Ja
  expect_text "$CAPTION" "$done_text"
  # "integrate sounds", ticked before the failure, still applies; the rest
  # was never offered or chosen.
  check_installed "$pkg" "$newgame" sounds
  expect_absent "$newgame/tables" "tables in the new game folder"
  # Nothing of the game was there to save: only the record and the program
  # that undoes it.
  local kept
  kept=$(cd "$newgame/install_backup" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
  if [[ $kept =~ ^quorrel-logs/quorrel-[0-9-]+\.txt\ quorrel-record\.txt\ quorrel\.exe\ $ ]]; then
    ok "install_backup in the new game folder holds the log, the record and the program only"
  else
    fail "install_backup in the new game folder holds: $kept"
  fi
  must click "$CAPTION" exit
  e2e_end 0

  # A package without sounds and vehicles.bin: no "Advanced", and finish
  # without a car tells what is missing.
  local plain=$tmp/plain
  e2e_package "$plain"
  rm -rf "$plain/sounds" "$plain/tables"
  e2e_start "$plain" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  must click "$CAPTION" next
  expect_text "$CAPTION" finish
  must click "$CAPTION" finish
  expect_box "$TITLE" "$missing_info" OK
  expect_text "$CAPTION" "Choose the car you want to replace:"

  # A game file whose place is taken by a folder is found before anything is
  # written: it is listed, nothing of the package lands, and the wizard does
  # not claim success.
  local locked=$tmp/locked
  bash "$root/scripts/make-demo-game.sh" "$locked" >/dev/null
  rm "$locked/models/${models[1]}"
  mkdir "$locked/models/${models[1]}"
  must type "$CAPTION" Edit 0 "$(winpath "$locked")\\"
  must select "$CAPTION" 0 "$row"
  must click "$CAPTION" finish
  expect_box "$TITLE" "$(printf '%s\n%s (access denied)' \
    "The following files could not be installed:" \
    "$(winpath "$locked")\\models\\${models[1]}")" OK
  expect_text "$CAPTION" "Choose the car you want to replace:"
  if cmp -s "$locked/models/${models[0]}" "$plain/models/$(setup_line "$plain" 2)"; then
    fail "model 1 was written although the run was refused"
  fi
  [[ ! -e $locked/install_backup ]] || fail "install_backup made although the run was refused"

  # The window's close box ends the program without the exit question; the
  # refused run gives its code.
  must close "$CAPTION"
  e2e_end 7
}

# Owner write bit of a file: Wine gives a file with the read-only attribute
# none, and root can write anything, so the bits are what tells.
writable() { (($(stat -c '%#a' "$1") & 0200)); }

# --- Ordinary ways a player takes through the window.
run_paths() {
  local pkg=$tmp/package game=$tmp/game original=$tmp/original
  local first_texture
  e2e_package "$pkg"
  first_texture=$(setup_line "$pkg" 4)
  bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
  # A repaint: the game already has the first texture.
  printf 'ORIGINAL GAME TEXTURE\r\n' >"$game/maps/$first_texture"
  cp -r "$game" "$original"

  e2e_start "$pkg" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  must click "$CAPTION" next

  # The car first, with no path: nothing to back up yet.
  must type "$CAPTION" Edit 0 ""
  must select "$CAPTION" 0 "$row"
  expect_state "$CAPTION" yes disabled
  # The path afterwards, without its closing backslash: the game folder is
  # found and the backup can be answered.
  must type "$CAPTION" Edit 0 "$(winpath "$game")"
  expect_state "$CAPTION" yes enabled

  # A text that names no car chooses none: "Advanced" shows, finishing there
  # tells what is missing and installs nothing.
  must type "$CAPTION" ComboBox 0 "no such car"
  expect_state "$CAPTION" yes disabled
  must click "$CAPTION" next
  expect_text "$CAPTION" "integrate sounds"
  expect_state "$CAPTION" "backup real sounds" disabled
  must click "$CAPTION" "integrate sounds"
  must click "$CAPTION" finish
  expect_box "$TITLE" "$missing_info" OK
  same_file "$game/sounds/${sounds[4]}" "$original/sounds/${sounds[4]}" "the game's horn untouched"

  # The car typed as it reads in the list, in other letter case.
  must click "$CAPTION" back
  must type "$CAPTION" ComboBox 0 "  bolt ace coupe (BLUE)"
  expect_state "$CAPTION" yes enabled
  must click "$CAPTION" yes
  # "Advanced" again, now offering the sounds' backup for this car.
  must click "$CAPTION" next
  expect_text "$CAPTION" "integrate sounds"
  expect_state "$CAPTION" "backup real sounds" "enabled checked"
  must click "$CAPTION" finish
  expect_text "$CAPTION" "$done_text"

  check_installed "$pkg" "$game" sounds
  for name in "${models[@]}"; do
    same_file "$game/install_backup/$name" "$original/models/$name" "model backup"
  done
  same_file "$game/install_backup/${sounds[4]}" "$original/sounds/${sounds[4]}" "sound backup"
  same_file "$game/install_backup/$first_texture" "$original/maps/$first_texture" "texture backup"
  local beside
  for beside in gamemodels gamemaps gamesounds gameinstall_backup; do
    expect_absent "$tmp/$beside" "$beside beside the game folder"
  done
  must click "$CAPTION" exit
  e2e_end 0

  # A package extracted read-only, with a texture in an inner folder and a
  # picture that is no bitmap.
  local ro=$tmp/readonly rogame=$tmp/rogame
  e2e_package "$ro"
  printf 'body\\door.tga\r\n' >>"$ro/setup.ini"
  mkdir -p "$ro/maps/body"
  printf 'DOOR TEXTURE\r\n' >"$ro/maps/body/door.tga"
  printf 'not a bitmap' >"$ro/setup.bmp"
  find "$ro" -type f -exec chmod a-w {} +
  bash "$root/scripts/make-demo-game.sh" "$rogame" >/dev/null
  local pass
  for pass in 1 2; do
    e2e_launch "$ro" "$tmp/elsewhere"
    # The picture's error, and yet the model variants are there.
    expect_box "$TITLE" "Bitmap ist ungültig." OK
    must wait-window "$CAPTION" 60000
    must click "$CAPTION" english
    must click "$CAPTION" next
    must click "$CAPTION" "Demo Roadster"
    if drive wait-window "Choose Car" 10000 >/dev/null; then
      ok "pass $pass: the car name opens \"Choose Car\""
      must close "Choose Car"
    else
      fail "pass $pass: the model variants were lost"
    fi
    must click "$CAPTION" next
    must type "$CAPTION" Edit 0 "$(winpath "$rogame")\\"
    must select "$CAPTION" 0 "$row"
    must click "$CAPTION" next
    must click "$CAPTION" finish
    expect_text "$CAPTION" "$done_text"
    must click "$CAPTION" exit
    e2e_end 0
    same_file "$rogame/maps/body/door.tga" "$ro/maps/body/door.tga" "pass $pass: texture in an inner folder"
    same_file "$rogame/models/${models[0]}" "$ro/models/$(setup_line "$ro" 2)" "pass $pass: model 1"
    if writable "$rogame/models/${models[0]}" && writable "$rogame/maps/body/door.tga"; then
      ok "pass $pass: the installed files are not read-only"
    else
      fail "pass $pass: an installed file took the package's read-only attribute"
    fi
  done

  # A setup.ini far too large to be one: the error page, with a message.
  local big=$tmp/big
  e2e_package "$big"
  head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$big/setup.ini"
  e2e_launch "$big" "$tmp/elsewhere"
  local out
  out=$(drive answer "$TITLE" OK 10000) || true
  if grep -q 'setup.ini' <<<"$out"; then
    ok "an oversized setup.ini is reported: $(grep '^message:' <<<"$out")"
  else
    fail "no message for an oversized setup.ini"
    echo "$out"
  fi
  must wait-window "$CAPTION" 60000
  expect_text "$CAPTION" "Die Datei setup.ini konnte nicht initialisiert werden!"
  must close "$CAPTION"
  e2e_end 1
}

case $scenario in
  install) run_install ;;
  errors) run_errors ;;
  paths) run_paths ;;
  *)
    echo "usage: $0 install|errors|paths <quorrel.exe> <e2e_driver.exe>" >&2
    exit 2
    ;;
esac
e2e_finish
