#!/usr/bin/env bash
# Undoing installations with the real program under Wine: an installation
# through the wizard, its entry in Windows' list of installed programs, the
# restore window that entry starts, a file the player changed, and two
# packages over one car walked back to the game's own files. Screenshots of
# the "Fertig" page, the restore window and its result boxes.
#
# With --uninstall: the entry as Windows' list of programs uses it. Two
# packages installed, the entry's version, day and size, its restore run
# from a temporary copy of the program, one undo and then the last; after
# it install_backup\ keeps only the game's original that was there before,
# the entry is gone, and the next run of the wizard removes the copy.
#
# With --linux: the game on the Linux side of Wine, in a fake home folder
# that HOME names, with no store keys in the prefix: a Steam library on an
# SD card, and a flatpak Steam's own library, each shown in the path box;
# an installation there, undone through Windows' list of programs.
#   usage: e2e-restore.sh [--uninstall|--linux] <quorrel.exe> <e2e_driver.exe> [<folder>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
mode=restore
if [[ ${1:-} == --uninstall || ${1:-} == --linux ]]; then
  mode=${1#--}
  shift
fi
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots/$mode}"
# A restore window of a temporary copy is no process the driver started,
# and the launcher of the program that started it ends only with it.
restore_pid="" kept_launcher=""
# shellcheck disable=SC2317  # run by the EXIT trap
end_restore_copy() {
  if [[ -n $restore_pid ]]; then wine taskkill /f /pid "$restore_pid" >/dev/null 2>&1 || true; fi
  if [[ -n $kept_launcher ]]; then kill "$kept_launcher" 2>/dev/null || true; fi
}
trap 'end_restore_copy; e2e_cleanup' EXIT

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

# The game folder's uninstall entry as text; nothing when there is none.
# Read from an export (UTF-16): `reg query` would show the console's code
# page.
uninstall_export() {  # game-folder
  local file="$tmp/entry.reg"
  rm -f "$file"
  wine reg export "$(uninstall_key "$1")" "$(winpath "$file")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}

# A string value of the entry.
uninstall_value() {  # game-folder name
  uninstall_export "$1" | sed -n "s/^\"$2\"=\"\(.*\)\"$/\1/p" | perl -pe 's/\\(.)/$1/g'
}

# A number value (DWORD) of the entry, in decimal.
uninstall_number() {  # game-folder name
  local hex
  hex=$(uninstall_export "$1" | sed -n "s/^\"$2\"=dword:\([0-9a-f]*\)$/\1/p")
  [[ -z $hex ]] || echo $((16#$hex))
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
  e2e_start_restore_line "$1"
  follow_restore_window
}

# The process of the restore window, and the program file it runs from
# (restore_program). Started from the kept program, that is a temporary copy
# and the program started has ended: e2e_end then waits for the copy.
follow_restore_window() {
  local line started
  line=$(drive window-process "$CAPTION" | tr -d '\r' | grep '^process ') || true
  read -r _ restore_pid restore_program <<<"$line"
  started=$(awk '/^started / {print $NF}' "$launcher_log" 2>/dev/null | tr -d '\r')
  if [[ -n $restore_pid && $restore_pid != "$started" ]]; then
    if [[ -n $launcher_pid ]]; then
      started_program_ended
      # Under Wine the copy holds the launcher's output open.
      kept_launcher=$launcher_pid
    fi
    launcher_log="$tmp/launcher-$(date +%s%N).log"
    drive attach "$restore_pid" -- wait-exit 240000 >"$launcher_log" 2>&1 &
    launcher_pid=$!
  else
    restore_pid=""
  fi
}

# The program a command started has ended with exit code 0.
started_program_ended() {
  local i=0 code
  while ! grep -q '^exit code ' "$launcher_log" && ((i++ < 300)); do sleep 0.1; done
  code=$(awk '/^exit code / {print $3}' "$launcher_log" | tr -d '\r')
  if [[ $code == 0 ]]; then
    ok "the program the command started ended with exit code 0, its copy runs on"
  else
    fail "the program the command started did not end with exit code 0"
    cat "$launcher_log"
  fi
}

# The restore window runs from a fresh copy in Wine's temporary folder.
expect_temporary_copy() {
  if [[ -n $restore_pid && $restore_program =~ \\quorrel-restore-[0-9]+\\quorrel\.exe$ ]]; then
    ok "the restore runs from a temporary copy: $restore_program"
  else
    fail "the restore runs from \"$restore_program\", not from a temporary copy"
  fi
}

# The restore window is closed, and its program ends with code 0.
close_restore() {
  must click "$CAPTION" Close
  e2e_end 0
  if [[ -n $kept_launcher ]]; then
    wait "$kept_launcher" 2>/dev/null || true
    kept_launcher=""
  fi
}

expect_rows() {  # expected rows (one a line)
  local got
  got=$(restore_rows | sed 's/^[0-9-]* [0-9:]*   //')
  if [[ $got == "$1" ]]; then
    ok "the list shows: $(tr '\n' ';' <<<"$1")"
  else
    fail "the list shows \"$got\", expected \"$1\""
  fi
}

# The game folder as it was, byte for byte, install_backup\ too: after the
# last undo nothing of the program's own is left there.
expect_original() {  # game original
  local game=$1 original=$2 differ
  differ=$(diff -r "$original" "$game" 2>&1 || true)
  if [[ -z $differ ]]; then
    ok "the game folder is as before, byte for byte, with nothing of the program left"
  else
    fail "the game folder differs: $differ"
  fi
}

# --- With --uninstall: the entry as Windows' list of programs uses it.

# The size of a file of the game folder, its name's case as Windows ignores
# it; 0 when there is none.
size_in() {  # game path-with-backslashes
  local found
  found=$(find "$1" -ipath "$1/${2//\\//}" -type f | head -n 1)
  if [[ -n $found ]]; then stat -c %s "$found"; else echo 0; fi
}

# The entry's version is the program's version resource; its day the newest
# recorded installation's; its size, in KiB rounded up, the game files the
# record names (each once), the copies saved to undo them, the record and
# the kept program.
expect_entry_facts() {  # game
  local game=$1 record=$1/install_backup/quorrel-record.txt bytes=0 path want got
  want=$(strings -e l "$exe" | grep -A1 -x ProductVersion | tail -n 1)
  got=$(uninstall_value "$game" DisplayVersion)
  if [[ -n $want && $got == "$want" ]]; then
    ok "DisplayVersion $got, as the program's version resource"
  else
    fail "DisplayVersion is \"$got\", the program's version resource \"$want\""
  fi
  want=$(tr -d '\r' <"$record" | sed -n 's/^date=//p' | tail -n 1 | cut -c1-10 | tr -d -)
  got=$(uninstall_value "$game" InstallDate)
  if [[ ${#got} == 8 && $got == "$want" ]]; then
    ok "InstallDate $got, the newest installation's day"
  else
    fail "InstallDate is \"$got\", expected \"$want\""
  fi
  while read -r path; do
    bytes=$((bytes + $(size_in "$game" "$path")))
  done < <(tr -d '\r' <"$record" | sed -n -e 's/^file=//p' -e 's/^before=saved [0-9a-f]* //p' |
    sort -uf)
  bytes=$((bytes + $(stat -c %s "$record") + $(stat -c %s "$game/install_backup/quorrel.exe")))
  want=$(((bytes + 1023) / 1024))
  got=$(uninstall_number "$game" EstimatedSize)
  if [[ $got == "$want" ]]; then
    ok "EstimatedSize $got KiB"
  else
    fail "EstimatedSize is \"$got\" KiB, expected $want"
  fi
}

# Uninstalls the game folder's entry through Wine's list of programs, which
# starts the entry's command and waits for that program to end; the restore
# window then runs from its temporary copy.
start_from_list() {  # game
  local key i=0 uninstaller
  key=$(uninstall_key "$1")
  launcher_log="$tmp/uninstaller-$(date +%s%N).log"
  launcher_pid=""
  wine uninstaller --remove "${key##*\\}" >"$launcher_log" 2>&1 &
  uninstaller=$!
  e2e_expect_window "Wine's list of programs opens the restore window" \
    "no restore window from Wine's list of programs"
  follow_restore_window
  expect_temporary_copy
  while kill -0 "$uninstaller" 2>/dev/null && ((i++ < 300)); do sleep 0.1; done
  if kill -0 "$uninstaller" 2>/dev/null; then
    fail "Wine's list of programs still waits for the program it started"
    kill "$uninstaller" 2>/dev/null || true
  else
    ok "the program the list started has ended, its restore window stays"
  fi
  wait "$uninstaller" 2>/dev/null || true
}

# The folders of temporary copies in Wine's temporary folder, one a line.
restore_copies() {
  local temp
  temp=$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
  temp=$(wine winepath -u "$temp" 2>/dev/null | tr -d '\r')
  find "$temp" -maxdepth 1 -type d -name 'quorrel-restore-*' | sort
}

uninstall_scenario() {
  local pkg=$tmp/package pkg2=$tmp/package2 game=$tmp/game original=$tmp/original copies
  e2e_package "$pkg"
  e2e_package "$pkg2"
  printf 'second package model\r\n' >"$pkg2/models/roadster.4ds"
  sed -i '1s/^Demo Roadster/Demo Speedster/' "$pkg2/setup.ini"
  bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
  # What an older wizard saved, unrecorded: an original the player relies on.
  mkdir -p "$game/install_backup"
  printf 'the model an older wizard saved\r\n' >"$game/install_backup/fordtco00_old.4ds"
  cp -r "$game" "$original"

  install_package "$pkg" "$game"
  leave_wizard
  install_package "$pkg2" "$game"
  leave_wizard
  expect_entry_facts "$game"

  start_from_list "$game"
  expect_rows "Demo Speedster in place of $row_text
Demo Roadster in place of $row_text"
  shot list-two "$CAPTION"
  must click "$CAPTION" Restore
  result_box list-second "The installation of Demo Speedster has been undone."
  expect_rows "Demo Roadster in place of $row_text"
  close_restore
  if [[ -f $game/install_backup/quorrel.exe ]]; then
    ok "the entry's program stays while an installation is left"
  else
    fail "install_backup/quorrel.exe is gone with an installation left"
  fi
  expect_entry_facts "$game"

  start_from_list "$game"
  must click "$CAPTION" Restore
  result_box list-first "The installation of Demo Roadster has been undone."
  expect_text "$CAPTION" "There is nothing to restore in $(game_path "$game")."
  shot list-none "$CAPTION"
  close_restore
  # Only the older wizard's original is left in install_backup.
  expect_original "$game" "$original"
  if wine reg query "$(uninstall_key "$game")" >/dev/null 2>&1; then
    fail "the uninstall entry is still there with nothing left to restore"
  else
    ok "the uninstall entry is gone with the last installation"
  fi
  if wine uninstaller --list 2>/dev/null | grep -qF "Mafia cars (Quorrel) — $(game_path "$game")"; then
    fail "Wine's list of programs still shows the game folder"
  else
    ok "Wine's list of programs no longer shows the game folder"
  fi

  # A copy cannot remove itself: the last one stays until the next run.
  copies=$(restore_copies)
  if [[ $(wc -l <<<"$copies") == 1 && -f $copies/quorrel.exe &&
    $restore_program == *"\\$(basename "$copies")\\quorrel.exe" ]]; then
    ok "only the last restore's copy is left in the temporary folder"
  else
    fail "temporary copies left: $(tr '\n' ' ' <<<"$copies")"
  fi
  e2e_start "$pkg" "$tmp/elsewhere"
  must close "$CAPTION"
  e2e_end 2
  copies=$(restore_copies)
  if [[ -z $copies ]]; then
    ok "the next run removed it"
  else
    fail "temporary copies still left: $(tr '\n' ' ' <<<"$copies")"
  fi
}

# --- With --linux: the game found on the Linux side.

# Language and intro with HOME at `home`, then the path box's text on
# "Waehlen" -> shown.
linux_path_box() {  # home package
  HOME=$1 e2e_start "$2" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  must click "$CAPTION" next
  shown=$(drive text "$CAPTION" Edit 0 | tail -n 1 | tr -d '\r')
}

expect_shown() {  # expected what
  if [[ $shown == "$1" ]]; then
    ok "the path box starts with $2: $1"
  else
    fail "the path box shows \"$shown\", expected $2 \"$1\""
  fi
}

# Steam's manifest of the game, and the game, in the library.
steam_game() {  # library
  mkdir -p "$1/steamapps"
  printf '"AppState"\n{\n\t"appid"\t\t"40990"\n\t"installdir"\t\t"Mafia"\n}\n' \
    >"$1/steamapps/appmanifest_40990.acf"
  bash "$root/scripts/make-demo-game.sh" "$1/steamapps/common/Mafia" >/dev/null
  printf 'MZ' >"$1/steamapps/common/Mafia/GameV12.exe"
}

linux_scenario() {
  local pkg=$tmp/package home got steam sd game
  e2e_package "$pkg"
  # Nothing in the prefix leads the search.
  wine reg delete 'HKCU\Software\Quorrel' /f >/dev/null 2>&1 || true
  wine reg delete 'HKLM\SOFTWARE\GOG.com' /f /reg:32 >/dev/null 2>&1 || true
  wine reg delete 'HKCU\Software\Valve' /f >/dev/null 2>&1 || true

  # Native Steam, its second library on the Steam Deck's SD card.
  home=$tmp/home/deck steam=$tmp/home/deck/.local/share/Steam sd=$tmp/run/media/mmcblk0p1
  mkdir -p "$steam/steamapps"
  got=$(HOME=$home wine cmd /c 'echo %WINEHOMEDIR%' 2>/dev/null | tr -d '\r')
  if [[ $got == "\\??\\$(winpath "$home")" ]]; then
    ok "Wine passes the fake home on: $got"
  else
    fail "WINEHOMEDIR is \"$got\" with HOME=$home"
  fi
  printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' \
    "$steam" "$sd" >"$steam/steamapps/libraryfolders.vdf"
  steam_game "$sd"
  linux_path_box "$home" "$pkg"
  expect_shown "$(winpath "$sd")\\steamapps\\common\\Mafia\\" "the game on the SD card"
  must close "$CAPTION"
  e2e_end 2

  # Flatpak Steam, the game in its own library: found, installed into and
  # undone through Windows' list of programs.
  home=$tmp/home/flat steam=$tmp/home/flat/.var/app/com.valvesoftware.Steam/.local/share/Steam
  steam_game "$steam"
  game=$steam/steamapps/common/Mafia
  cp -r "$game" "$tmp/original"
  linux_path_box "$home" "$pkg"
  expect_shown "$(winpath "$game")\\" "the flatpak Steam's game"
  must select "$CAPTION" 0 "$row"
  must click "$CAPTION" next
  must click "$CAPTION" finish
  expect_text "$CAPTION" "$done_text"
  leave_wizard
  if diff -rq "$tmp/original" "$game" >/dev/null; then
    fail "nothing was installed into $game"
  else
    ok "the package is installed into the flatpak Steam's game"
  fi
  start_from_list "$game"
  must click "$CAPTION" Restore
  result_box linux-undone "The installation of Demo Roadster has been undone."
  close_restore
  expect_original "$game" "$tmp/original"
}

if [[ $mode == uninstall ]]; then
  uninstall_scenario
  e2e_finish
fi
if [[ $mode == linux ]]; then
  linux_scenario
  e2e_finish
fi

# --- One installation, undone from Windows' list of programs.
pkg=$tmp/package game=$tmp/game original=$tmp/original
e2e_package "$pkg"
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
cp -r "$game" "$original"

install_package "$pkg" "$game"
# The demo game's table is a placeholder the game could not read: the
# package's replaces it whole, and the page says so.
expect_text "$CAPTION" "The whole vehicles.bin was replaced, because the game's own vehicles.bin cannot be read. Replaced files are saved in install_backup."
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
expect_temporary_copy
expect_rows "Demo Roadster in place of $row_text"
expect_text "$CAPTION" "Restore"
expect_text "$CAPTION" "Close"
shot restore-window "$CAPTION"
must click "$CAPTION" Restore
result_box restore-done "The installation of Demo Roadster has been undone."
expect_rows ""
expect_text "$CAPTION" "There is nothing to restore in $(game_path "$game")."
close_restore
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
close_restore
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
close_restore
expect_original "$game" "$original"

e2e_finish
