#!/usr/bin/env bash
# Undoing installations with the real program under Wine: an installation
# through the wizard, its entry in Windows' list of installed programs, the
# restore window that entry starts, a file the player changed, and two
# packages over one car walked back to the game's own files. Screenshots of
# the "Fertig" page, the restore window and its result boxes.
#   usage: e2e-restore.sh <quorrel.exe> <e2e_driver.exe> [<folder>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots/restore}"

desktop_origin

# Row 1 of the car box, "Bolt Ace Coupe (blue)".
row=1
row_text="Bolt Ace Coupe (blue)"
done_text="Setup has successfully finished."
uninstall_keys='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# A message box: its screenshot with the window below it, then its text
# checked and answered.
result_box() {  # name text
  if drive wait-window "$TITLE" 30000 >/dev/null; then
    shot "$1" "$CAPTION" "$TITLE"
  else
    fail "no result box for $1"
  fi
  expect_box "$TITLE" "$2" OK
}

# The Windows path of a folder, without its closing backslash.
game_path() { winpath "$1"; }

# The uninstall entry's key: "Quorrel-" and 16 hex digits of the SHA-256 of
# the folder as Windows compares it.
uninstall_key() {  # game-folder
  local folded
  folded=$(game_path "$1" | tr '[:upper:]' '[:lower:]')
  echo "$uninstall_keys\\Quorrel-$(printf '%s' "$folded" | sha256sum | cut -c1-16)"
}

# A string value of the game folder's uninstall entry; nothing when there is
# none. Read from an export (UTF-16): `reg query` would show the console's
# code page.
uninstall_value() {  # game-folder name
  local file="$tmp/entry.reg"
  rm -f "$file"
  wine reg export "$(uninstall_key "$1")" "$(winpath "$file")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"$/\1/p" |
    perl -pe 's/\\(.)/$1/g'
}

# The whole run of the wizard into a game folder, every backup answered yes
# or ticked, the package's sounds and vehicles.bin installed.
install_package() {  # package game
  local pkg=$1 game=$2
  e2e_start "$pkg" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  must click "$CAPTION" next
  must type "$CAPTION" Edit 0 "$(game_path "$game")\\"
  must select "$CAPTION" 0 "$row"
  # Backups are the answer given unless the player says no.
  expect_state "$CAPTION" yes "enabled checked"
  must click "$CAPTION" next
  # The backups of the game's sounds and vehicles.bin are ticked already.
  for box in "integrate sounds" "integrate new vehicles.bin"; do
    must click "$CAPTION" "$box"
  done
  must click "$CAPTION" finish
  expect_text "$CAPTION" "$done_text"
}

leave_wizard() {
  must click "$CAPTION" exit
  e2e_end 0
}

# Starts a whole command line, as Windows starts an uninstall entry, and
# waits for the restore window.
start_restore() {  # command-line
  mkdir -p "$tmp/elsewhere"
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start-command "$1" "$tmp/elsewhere" -- wait-exit 240000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
  if drive wait-window "$CAPTION" 60000 >/dev/null; then
    ok "the restore window shows"
  else
    fail "no restore window for $1"
    cat "$launcher_log"
    e2e_finish
  fi
}

# The rows of the restore window's list, without the driver's markers.
restore_rows() { drive items "$CAPTION" ListBox 0 | tr -d '\r' | sed -n 's/^[* ] *[0-9]* //p'; }

expect_rows() {  # expected rows (one a line)
  local got
  got=$(restore_rows | sed 's/^[0-9-]* [0-9:]*   //')
  if [[ $got == "$1" ]]; then
    ok "the list shows: $(tr '\n' ';' <<<"$1")"
  else
    fail "the list shows \"$got\", expected \"$1\""
  fi
}

# The game folder as it was: every file of <original> the same, and nothing
# new outside install_backup\ but the program's kept copy.
expect_original() {  # game original
  local game=$1 original=$2 differ extra
  differ=$(diff -r "$original" "$game" --exclude=install_backup 2>&1 || true)
  if [[ -z $differ ]]; then
    ok "the game folder is as before, byte for byte"
  else
    fail "the game folder differs: $differ"
  fi
  extra=$(cd "$game/install_backup" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
  if [[ $extra == "quorrel.exe" || -z $extra ]]; then
    ok "install_backup holds nothing but the kept program"
  else
    fail "install_backup still holds: $(tr '\n' ' ' <<<"$extra")"
  fi
}

# --- One installation, undone from Windows' list of programs.
pkg=$tmp/package game=$tmp/game original=$tmp/original
e2e_package "$pkg"
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
cp -r "$game" "$original"

install_package "$pkg" "$game"
expect_text "$CAPTION" "Replaced files are saved in install_backup."
expect_text "$CAPTION" "To undo, uninstall \"Mafia cars (Quorrel)\"."
shot fertig "$CAPTION"
leave_wizard

if [[ -f $game/install_backup/quorrel-record.txt ]]; then
  ok "the record is kept in install_backup"
else
  fail "no install_backup/quorrel-record.txt"
fi
name=$(uninstall_value "$game" DisplayName)
command=$(uninstall_value "$game" UninstallString)
if [[ $name == "Mafia cars (Quorrel) — $(game_path "$game")" ]]; then
  ok "Windows' list of programs shows \"$name\""
else
  fail "uninstall entry DisplayName is \"$name\""
fi
if [[ $command == "\"$(game_path "$game")\\install_backup\\quorrel.exe\" /restore \"$(game_path "$game")\"" ]]; then
  ok "the entry starts the kept program with /restore"
else
  fail "uninstall entry UninstallString is \"$command\""
fi

if wine uninstaller --list 2>/dev/null | grep -q "Mafia cars (Quorrel)"; then
  ok "Wine's uninstaller lists the entry"
else
  fail "Wine's uninstaller does not list \"Mafia cars (Quorrel)\""
fi

start_restore "$command"
expect_rows "Demo Roadster in place of $row_text"
expect_text "$CAPTION" "Restore"
expect_text "$CAPTION" "Close"
shot restore-window "$CAPTION"
must click "$CAPTION" Restore
result_box restore-done "The installation of Demo Roadster has been undone."
expect_rows ""
expect_text "$CAPTION" "There is nothing to restore in $(game_path "$game")."
must click "$CAPTION" Close
e2e_end 0
expect_original "$game" "$original"
if wine reg query "$(uninstall_key "$game")" >/dev/null 2>&1; then
  fail "the uninstall entry is still there with nothing left to restore"
else
  ok "the uninstall entry is gone with the last installation"
fi

# --- A file the player changed stays, and the result says so.
install_package "$pkg" "$game"
leave_wizard
printf 'tuned by the player\r\n' >"$game/models/fordtco10.4ds"
start_restore "$(uninstall_value "$game" UninstallString)"
must click "$CAPTION" Restore
result_box restore-partly "The installation of Demo Roadster has been undone, except for the following files, which were left as they are:
$(game_path "$game")\\models\\fordtco10.4ds (changed since the installation; saved copy stays in $(game_path "$game")\\install_backup\\fordtco10.4ds)"
must click "$CAPTION" Close
e2e_end 0
if [[ $(cat "$game/models/fordtco10.4ds") == "tuned by the player"* ]]; then
  ok "the player's file is left as it is"
else
  fail "the player's file was changed"
fi
same_file "$game/models/fordtco00.4ds" "$original/models/fordtco00.4ds" "restored model"
same_file "$game/install_backup/fordtco10.4ds" "$original/models/fordtco10.4ds" "saved copy"
rm -rf "$game" && cp -r "$original" "$game"

# --- Two packages over one car, walked back to the game's own files with
# the program of the second package.
pkg2=$tmp/package2
e2e_package "$pkg2"
printf 'second package model\r\n' >"$pkg2/models/roadster.4ds"
sed -i '1s/^Demo Roadster/Demo Speedster/' "$pkg2/setup.ini"
install_package "$pkg" "$game"
leave_wizard
cp -r "$game" "$tmp/after-first"
install_package "$pkg2" "$game"
leave_wizard
same_file "$game/install_backup/fordtco00.4ds" "$original/models/fordtco00.4ds" \
  "the flat backup keeps the game's own model"

# The folder typed as players type it, with its closing backslash (which
# escapes the quote after it).
start_restore "\"$(winpath "$pkg2")\\quorrel.exe\" /restore \"$(game_path "$game")\\\""
expect_rows "Demo Speedster in place of $row_text
Demo Roadster in place of $row_text"
shot restore-two "$CAPTION"
must click "$CAPTION" Restore
result_box restore-second "The installation of Demo Speedster has been undone."
expect_rows "Demo Roadster in place of $row_text"
differ=$(diff -r "$tmp/after-first" "$game" --exclude=install_backup 2>&1 || true)
if [[ -z $differ ]]; then
  ok "the first package's files are back"
else
  fail "after one undo the game differs from after the first package: $differ"
fi
must click "$CAPTION" Restore
result_box restore-first "The installation of Demo Roadster has been undone."
must click "$CAPTION" Close
e2e_end 0
expect_original "$game" "$original"

e2e_finish
