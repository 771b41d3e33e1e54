#!/usr/bin/env bash
# Installing and undoing without the wizard, as scripts do, with the real
# program under Wine: /VERYSILENT installs what the wizard installs for the
# same choices, with exit code 0, a log and a record entry; an unknown car
# gives 1 and writes nothing; the game running gives 7 and writes nothing;
# /RESTORE silent brings the folder back; /SILENT shows its small window.
#   usage: e2e-unattended.sh <quorrel.exe> <e2e_driver.exe> <a windowed program> [<screenshots>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$1" "$2"
running_program=$(realpath "$3")
screenshot_folder "${4:-$(dirname "$exe")/screenshots/unattended}"
desktop_origin

car="Bolt Ace Coupe (blue)"

# Runs the package's program with these switches as a script would; sets
# `code` to its exit code.
run_quiet() {  # package switches...
  local pkg=$1
  shift
  code=0
  (cd "$tmp" && wine "$pkg/quorrel.exe" "$@") >"$tmp/run.log" 2>&1 || code=$?
}

# Every file of a game folder with its checksum, logs and record apart
# (they name times and folders).
listing() {  # folder
  (cd "$1" && find . -type f ! -path './install_backup/quorrel-logs/*' \
    ! -name quorrel-record.txt -print0 | sort -z | xargs -0 md5sum)
}

expect_code() {  # expected what
  if [[ $code == "$1" ]]; then ok "$2: exit code $1"; else fail "$2: exit code $code, expected $1"; fi
}

expect_same_folder() {  # folder original what
  if [[ $(listing "$1") == "$(listing "$2")" ]]; then
    ok "$3"
  else
    fail "$3: $(diff <(listing "$2") <(listing "$1") | head -n 20)"
  fi
}

pkg=$tmp/package
e2e_package "$pkg"
original=$tmp/original
bash "$root/scripts/make-demo-game.sh" "$original" >/dev/null

# --- The wizard's run and the script's, into two copies of one game.
by_wizard=$tmp/by-wizard by_script=$tmp/by-script
cp -r "$original" "$by_wizard"
cp -r "$original" "$by_script"
e2e_start "$pkg" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
must type "$CAPTION" Edit 0 "$(winpath "$by_wizard")\\"
must select "$CAPTION" 0 1
must click "$CAPTION" next
must click "$CAPTION" "integrate sounds"
must click "$CAPTION" "integrate new vehicles.bin"
must click "$CAPTION" finish
expect_text "$CAPTION" "Setup has successfully finished."
must click "$CAPTION" exit
e2e_end 0

run_quiet "$pkg" /VERYSILENT /SUPPRESSMSGBOXES "/DIR=$(winpath "$by_script")\\" "/CAR=$car" /LANG=english
expect_code 0 "/VERYSILENT"
expect_same_folder "$by_script" "$by_wizard" "the script installed exactly what the wizard did"
expect_in_file "$by_script/install_backup/quorrel-record.txt" '^car=Demo Roadster' \
  "the installation is recorded"
log=$(ls "$by_script"/install_backup/quorrel-logs/quorrel-*.txt 2>/dev/null | head -n 1 || true)
if [[ -n $log ]] && tail -n 1 "$log" | grep -q 'Result: Setup has successfully finished. (exit code 0)'; then
  ok "the log ends with the result and the exit code"
else
  fail "no log with its result in install_backup\\quorrel-logs"
  [[ -n $log ]] && cat "$log"
fi

# --- An unknown car: 1, nothing written, the reason in the log.
game=$tmp/game
cp -r "$original" "$game"
run_quiet "$pkg" /VERYSILENT "/DIR=$(winpath "$game")" "/CAR=Bolt Ace Limousine" \
  "/LOG=$(winpath "$tmp/unknown.txt")"
expect_code 1 "an unknown car"
expect_same_folder "$game" "$original" "nothing written for an unknown car"
expect_in_file "$tmp/unknown.txt" 'Bolt Ace Limousine' "the log names the unknown car"

# --- The game running from its folder: 7, nothing written.
cp "$running_program" "$game/Game.exe"
cp -r "$game" "$tmp/with-game"
running_log=$tmp/running.log
drive start "$game/Game.exe" "$tmp" -- wait-exit 240000 >"$running_log" 2>&1 &
running_pid=$!
must wait-window "Minimal window" 30000
run_quiet "$pkg" /VERYSILENT /SUPPRESSMSGBOXES "/DIR=$(winpath "$game")" "/CAR=$car"
expect_code 7 "the game running"
expect_same_folder "$game" "$tmp/with-game" "nothing written while the game runs"
must close "Minimal window"
wait "$running_pid" || true

# --- /SILENT: the small window while it copies, a box with the result.
e2e_launch_silent() {
  mkdir -p "$tmp/elsewhere"
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start-command "\"$(winpath "$pkg")\\quorrel.exe\" /SILENT \"/DIR=$(winpath "$game")\" \"/CAR=$car\" /LANG=english" \
    "$tmp/elsewhere" -- wait-exit 240000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
}
e2e_launch_silent
if drive wait-window "$TITLE" 60000 >/dev/null; then
  shot silent-result "$TITLE"
  out=$(drive answer "$TITLE" OK 10000 || true)
  if grep -q "Setup has successfully finished." <<<"$out"; then
    ok "/SILENT tells the result in a box"
  else
    fail "/SILENT box: $out"
  fi
else
  fail "/SILENT showed no result box"
fi
e2e_end 0

# --- /RESTORE silent: the folder as it was.
run_quiet "$pkg" /VERYSILENT "/RESTORE=$(winpath "$game")\\" "/LOG=$(winpath "$tmp/restore.txt")"
expect_code 0 "/RESTORE"
expect_same_folder "$game" "$tmp/with-game" "/RESTORE brought the game folder back"
if [[ ! -e $game/install_backup ]]; then
  ok "nothing of the program is left in the game folder"
else
  fail "install_backup still holds: $(cd "$game/install_backup" && find . | tr '\n' ' ')"
fi
run_quiet "$pkg" /VERYSILENT "/RESTORE=$(winpath "$game")"
expect_code 7 "/RESTORE with nothing recorded"

# --- A bad command line: 1.
run_quiet "$pkg" /VERYSILENT /NOSUCHSWITCH
expect_code 1 "an unknown switch"

e2e_finish
