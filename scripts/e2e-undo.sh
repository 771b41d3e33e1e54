#!/usr/bin/env bash
# Installations that do not go as planned, with the real program under Wine:
# a run killed while it copies (undone by the restore window) and one killed
# while it puts files in place (undone by the next run); two wizards finishing
# into one folder; a package missing a texture; a relative game folder; a
# restore while the game runs. Screenshots of the boxes these give.
#   usage: e2e-undo.sh <quorrel.exe> <e2e_driver.exe> <a windowed program> [<screenshots>]
# The windowed program (any that shows a window until it is closed) plays
# the running game.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$1" "$2"
running_program=$(realpath "$3")
screenshot_folder "${4:-$(dirname "$exe")/screenshots/undo}"

desktop_origin

row=1
row_text="Bolt Ace Coupe (blue)"
done_text="Setup has successfully finished."
failed_head="The following files could not be installed:"

# Wizards started besides lib.sh's one: "launcher-pid windows-pid", ended
# on the way out.
wizards=()
# shellcheck disable=SC2317  # run by the trap
undo_cleanup() {
  local entry
  for entry in "${wizards[@]}"; do
    read -r lpid wpid <<<"$entry"
    if kill -0 "$lpid" 2>/dev/null; then
      wine taskkill /f /pid "$wpid" >/dev/null 2>&1 || true
      kill "$lpid" 2>/dev/null || true
    fi
  done
  e2e_cleanup
}
trap undo_cleanup EXIT

# --- Helpers.

# A driver step in the windows of one process, when two share a caption.
on() {  # windows-pid command...
  local pid=$1
  shift
  must attach "$pid" -- "$@"
}

# Starts a wizard and waits for its own window; sets wiz_pid (Windows) and
# wiz_launcher, wiz_log.
launch_wizard() {  # package-folder working-folder
  mkdir -p "$2"
  wiz_log="$tmp/wizard-$(date +%s%N).log"
  drive start "$1/quorrel.exe" "$2" -- wait-exit 240000 >"$wiz_log" 2>&1 &
  wiz_launcher=$!
  wiz_pid=""
  local i=0
  while [[ -z $wiz_pid ]] && ((i++ < 600)); do
    sleep 0.1
    wiz_pid=$(awk '/^started / {print $NF}' "$wiz_log" | tr -d '\r')
  done
  if [[ -z $wiz_pid ]]; then
    fail "the wizard of $1 did not start"
    cat "$wiz_log"
    e2e_finish
  fi
  wizards+=("$wiz_launcher $wiz_pid")
  on "$wiz_pid" wait-window "$CAPTION" 60000 >/dev/null
}

# Waits for a wizard started by launch_wizard to end.
wizard_ended() {  # launcher-pid log [exit code, 0: installed]
  local code=${3:-0}
  wait "$1" || true
  if grep -q "^exit code $code" "$2"; then
    ok "the wizard ended with exit code $code"
  else
    fail "the wizard did not end with exit code $code"
    cat "$2"
  fi
}

# The Linux process of a running Windows program: Wine shows its Windows
# path as the command line.
linux_pid() {  # unix path of the exe
  local want proc first
  want=$(winpath "$1")
  for proc in /proc/[0-9]*; do
    first=$(tr '\0' '\n' <"$proc/cmdline" 2>/dev/null | head -n 1) || continue
    if [[ $first == "$want" ]]; then
      echo "${proc#/proc/}"
      return
    fi
  done
}

# From the language page to "Advanced" of the demo package's car row 1 with
# every backup, the sounds and vehicles.bin ticked; waits at "finish".
to_finish() {  # windows-pid game [deutsch]
  local pid=$1 game=$2
  if [[ ${3:-} == deutsch ]]; then
    on "$pid" click "$CAPTION" deutsch
    on "$pid" click "$CAPTION" weiter
    on "$pid" click "$CAPTION" weiter
    on "$pid" type "$CAPTION" Edit 0 "$(winpath "$game")\\"
    on "$pid" select "$CAPTION" 0 "$row"
    on "$pid" click "$CAPTION" weiter
    on "$pid" click "$CAPTION" "Sounds einbinden"
    return
  fi
  on "$pid" click "$CAPTION" english
  on "$pid" click "$CAPTION" next
  on "$pid" click "$CAPTION" next
  on "$pid" type "$CAPTION" Edit 0 "$(winpath "$game")\\"
  on "$pid" select "$CAPTION" 0 "$row"
  on "$pid" click "$CAPTION" next
  # The backups of the game's sounds and vehicles.bin are ticked already.
  for box in "integrate sounds" "integrate new vehicles.bin"; do
    on "$pid" click "$CAPTION" "$box"
  done
}

record_file() { echo "$1/install_backup/quorrel-record.txt"; }

# A record line's value in each entry, in order ("car", "date", ...).
record_values() {  # game key
  local file
  file=$(record_file "$1")
  [[ -f $file ]] || return 0
  tr -d '\r' <"$file" | sed -n "s/^$2=//p"
}

unfinished() { grep -q '^state=unfinished' "$(record_file "$1")" 2>/dev/null; }

# Staged copies beside their targets (~quorrel-<pid>-<n>.tmp).
staged_copies() { find "$1" -name '~quorrel-*.tmp' 2>/dev/null | sed "s|^$1/||" | sort; }

# Waits until the condition (a shell command) holds; false if it never does
# while the program lives.
wait_until() {  # linux-pid command...
  local pid=$1 i
  shift
  for ((i = 0; i < 6000; i++)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.02
  done
  return 1
}

# The game folder as it was: every file of <pristine> the same, nothing else
# outside install_backup\, and install_backup\ holding at most the kept
# program.
expect_pristine() {  # game pristine what
  local differ extra
  differ=$(diff -r "$2" "$1" --exclude=install_backup 2>&1 || true)
  if [[ -z $differ ]]; then
    ok "$3: the game folder is as before, byte for byte"
  else
    fail "$3: the game folder differs: $differ"
  fi
  extra=$(cd "$1/install_backup" 2>/dev/null && find . -type f | sed 's|^\./||' | sort || true)
  if [[ -z $extra || $extra == "quorrel.exe" ]]; then
    ok "$3: install_backup holds nothing but the kept program"
  else
    fail "$3: install_backup still holds: $(tr '\n' ' ' <<<"$extra")"
  fi
}

# Starts a whole command line, as Windows starts an uninstall entry, and
# waits for the restore window.
start_restore() {  # command-line
  mkdir -p "$tmp/elsewhere"
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start-command "$1" "$tmp/elsewhere" -- wait-exit 240000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
  if drive attach "$(restore_pid)" -- wait-window "$CAPTION" 60000 >/dev/null; then
    ok "the restore window shows"
  else
    fail "no restore window for $1"
    cat "$launcher_log"
    e2e_finish
  fi
}

restore_pid() {
  local pid="" i=0
  while [[ -z $pid ]] && ((i++ < 600)); do
    pid=$(awk '/^started / {print $NF}' "$launcher_log" 2>/dev/null | tr -d '\r')
    [[ -n $pid ]] || sleep 0.1
  done
  echo "$pid"
}

restore_command() {  # package game
  echo "\"$(winpath "$1")\\quorrel.exe\" /restore \"$(winpath "$2")\""
}

expect_rows() {  # expected rows (one a line)
  local got
  got=$(drive attach "$(restore_pid)" -- items "$CAPTION" ListBox 0 | tr -d '\r' |
    sed -n 's/^[* ] *[0-9]* //p' | sed 's/^[0-9-]* [0-9:]*   //')
  if [[ $got == "$1" ]]; then
    ok "the restore list shows: $(tr '\n' ';' <<<"$1")"
  else
    fail "the restore list shows \"$got\", expected \"$1\""
  fi
}

# The box of the restore window (or the wizard): screenshot, then its text.
result_box() {  # name text [caption]
  if drive wait-window "$TITLE" 30000 >/dev/null; then
    shot "$1" "${3:-$CAPTION}" "$TITLE"
  else
    fail "no box for $1"
  fi
  expect_box "$TITLE" "$2" OK
}

# One restore through the window: Restore pressed once, the box says the
# car's installation is undone, the window closed. The window speaks the
# newest installation's language (`deutsch` for a German one).
restore_once() {  # package game car [name rows [deutsch]]
  local restore=Restore said="The installation of $3 has been undone."
  if [[ ${6:-} == deutsch ]]; then
    restore=Wiederherstellen said="Die Installation von $3 wurde rückgängig gemacht."
  fi
  start_restore "$(restore_command "$1" "$2")"
  [[ -n ${5:-} ]] && expect_rows "$5"
  [[ -n ${4:-} ]] && shot "$4" "$CAPTION"
  must attach "$(restore_pid)" -- click "$CAPTION" "$restore"
  result_box "${4:-restore}-done" "$said"
  # Its buttons now speak the language of what is left.
  must attach "$(restore_pid)" -- close "$CAPTION"
  e2e_end 0
}

# --- The game and the packages.

pristine=$tmp/pristine
bash "$root/scripts/make-demo-game.sh" "$pristine" >/dev/null
# The game has the first texture already: its original is saved and must
# come back.
printf 'ORIGINAL GAME TEXTURE\r\n' >"$pristine/maps/roadster_body.tga"
fresh_game() {  # folder
  rm -rf "$1"
  cp -r "$pristine" "$1"
}

# A package whose textures take a while to copy: 16 of 24 MiB in an inner
# folder the run makes, so that a run can be cut off with copies half made.
big=$tmp/big
e2e_package "$big"
sed -i '1s/^Demo Roadster/Big Roadster/' "$big/setup.ini"
mkdir -p "$big/maps/big"
head -c $((24 << 20)) /dev/urandom >"$big/maps/big/big_1.tga"
for i in $(seq 1 16); do
  [[ $i == 1 ]] || cp -l "$big/maps/big/big_1.tga" "$big/maps/big/big_$i.tga"
  # Each its own content: one hash per source is read.
  printf '%s' "$i" | dd of="$big/maps/big/big_$i.tga" bs=1 seek=0 conv=notrunc status=none
  printf 'big\\big_%s.tga\r\n' "$i" >>"$big/setup.ini"
done
small=$tmp/small
e2e_package "$small"

# === 1. A run killed while it copies, undone by the restore window.
game=$tmp/game
fresh_game "$game"
launch_wizard "$big" "$tmp/elsewhere"
to_finish "$wiz_pid" "$game"
lpid=$(linux_pid "$big/quorrel.exe")
on "$wiz_pid" press "$CAPTION" finish
# shellcheck disable=SC2317  # called by wait_until
copying() { unfinished "$game" && [[ -n $(staged_copies "$game/maps/big") ]]; }
if wait_until "$lpid" copying; then
  kill -KILL "$lpid"
  wait "$wiz_launcher" || true
  ok "the run was killed while it copied: $(staged_copies "$game" | wc -l) staged copies"
else
  fail "the run ended before it could be cut off"
fi
if unfinished "$game" && [[ -n $(staged_copies "$game") ]]; then
  ok "the record holds the cut-off run as unfinished, its staged copies are left"
else
  fail "after the kill: no unfinished record or no staged copy"
fi
restore_once "$big" "$game" "Big Roadster" restore-interrupted \
  "Big Roadster in place of $row_text (interrupted)"
expect_pristine "$game" "$pristine" "killed while copying, restored"
expect_absent "$game/install_backup/quorrel-record.txt" "record after undoing the only installation"

# === 1b. A run killed while it puts its files in place (a held game file
# keeps it there), undone first by the next run.
fresh_game "$game"
launch_wizard "$big" "$tmp/elsewhere"
to_finish "$wiz_pid" "$game"
lpid=$(linux_pid "$big/quorrel.exe")
# One driver holds vehicles.bin, the last file to be placed, until the
# wizard is gone.
holder_log=$tmp/holder.log
drive attach "$wiz_pid" -- hold "$game/tables/vehicles.bin" -- press "$CAPTION" finish \
  -- wait-gone "$CAPTION" 240000 -- release >"$holder_log" 2>&1 &
holder=$!
# shellcheck disable=SC2317  # called by wait_until
placing() {
  unfinished "$game" && grep -q '^written=[0-9a-f]' "$(record_file "$game")" &&
    ! cmp -s "$game/models/fordtco00.4ds" "$pristine/models/fordtco00.4ds"
}
if wait_until "$lpid" placing; then
  kill -KILL "$lpid"
  wait "$wiz_launcher" || true
  ok "the run was killed while it put its files in place"
else
  fail "the run ended before it could be cut off while placing"
  cat "$holder_log"
fi
wait "$holder" || true
cut_date=$(record_values "$game" date | tail -n 1)
if unfinished "$game" && cmp -s "$game/models/fordtco00.4ds" "$big/models/roadster.4ds" &&
  cmp -s "$game/tables/vehicles.bin" "$pristine/tables/vehicles.bin"; then
  ok "cut off with the models replaced and vehicles.bin not yet"
else
  fail "after the kill the game is not half installed as expected"
fi
launch_wizard "$small" "$tmp/elsewhere"
to_finish "$wiz_pid" "$game"
on "$wiz_pid" click "$CAPTION" finish
if drive wait-window "$TITLE" 30000 >/dev/null; then
  shot interrupted-undone "$CAPTION" "$TITLE"
fi
expect_box "$TITLE" "An interrupted installation (Big Roadster, $cut_date) was undone first." OK
expect_text "$CAPTION" "$done_text"
on "$wiz_pid" click "$CAPTION" exit
wizard_ended "$wiz_launcher" "$wiz_log"
cars=$(record_values "$game" car | tr '\n' ';')
if [[ $cars == "Demo Roadster;" ]] && ! unfinished "$game"; then
  ok "the record holds the new installation only, finished"
else
  fail "the record holds \"$cars\" (unfinished: $(unfinished "$game" && echo yes || echo no))"
fi
same_file "$game/models/fordtco00.4ds" "$small/models/roadster.4ds" "the new run's model"
same_file "$game/install_backup/fordtco00.4ds" "$pristine/models/fordtco00.4ds" \
  "the flat backup keeps the game's own model"
same_file "$game/install_backup/roadster_body.tga" "$pristine/maps/roadster_body.tga" \
  "the flat backup keeps the game's own texture"
expect_absent "$game/maps/big" "folder of the cut-off run"
left=$(staged_copies "$game")
if [[ -z $left ]]; then
  ok "no staged copy is left"
else
  fail "staged copies left: $(tr '\n' ' ' <<<"$left")"
fi
restore_once "$small" "$game" "Demo Roadster" "" "Demo Roadster in place of $row_text"
expect_pristine "$game" "$pristine" "after the run that undid the cut-off one, restored"

# === 2. Two wizards into one folder. While one is in the middle of its run
# (stopped there), the other (in German) and a restore are refused and
# change nothing; once it goes on, both installations are recorded.
fresh_game "$game"
launch_wizard "$big" "$tmp/elsewhere"
a_pid=$wiz_pid a_launcher=$wiz_launcher a_log=$wiz_log
to_finish "$a_pid" "$game"
launch_wizard "$small" "$tmp/elsewhere2"
b_pid=$wiz_pid b_launcher=$wiz_launcher b_log=$wiz_log
to_finish "$b_pid" "$game" deutsch
a_lpid=$(linux_pid "$big/quorrel.exe")
on "$a_pid" press "$CAPTION" finish
if wait_until "$a_lpid" copying; then
  kill -STOP "$a_lpid"
  ok "the first wizard's run is held in the middle of its copies"
else
  fail "the first wizard's run was not seen copying"
fi
snapshot() { (cd "$game" && find . -printf '%p %s\n' | sort); }
during=$(snapshot)
on "$b_pid" press "$CAPTION" Fertigstellen
if drive attach "$b_pid" -- wait-window "$TITLE" 30000 >/dev/null; then
  shot busy "$TITLE"
fi
expect_box "$TITLE" "Im Ordner $(winpath "$game") läuft gerade eine andere Installation oder Wiederherstellung. Bitte warten Sie, bis sie beendet ist, und versuchen Sie es dann erneut." OK
start_restore "$(restore_command "$small" "$game")"
expect_rows "Big Roadster in place of $row_text (interrupted)"
must attach "$(restore_pid)" -- click "$CAPTION" Restore
result_box restore-busy "Another installation or restore is running in the folder $(winpath "$game"). Please wait until it has finished, then try again."
must attach "$(restore_pid)" -- click "$CAPTION" Close
e2e_end 0
if [[ $(snapshot) == "$during" ]]; then
  ok "the refused wizard and the refused restore changed nothing in the game folder"
else
  fail "the game folder changed while the first run was held: $(diff <(echo "$during") <(snapshot) | tr '\n' ' ')"
fi
kill -CONT "$a_lpid"
i=0
while ((i++ < 300)); do
  drive attach "$a_pid" -- expect-text "$CAPTION" "$done_text" >/dev/null 2>&1 && break
  sleep 0.2
done
on "$a_pid" expect-text "$CAPTION" "$done_text" >/dev/null
ok "the first wizard finished"
# The refused one tries again and gets through.
on "$b_pid" click "$CAPTION" Fertigstellen
on "$b_pid" expect-text "$CAPTION" "Die Installation wurde erfolgreich durchgeführt." >/dev/null
ok "the refused wizard finished on its second try"
cars=$(record_values "$game" car | tr '\n' ';')
if [[ $cars == "Big Roadster;Demo Roadster;" ]] && ! unfinished "$game"; then
  ok "both installations are recorded, in order, finished"
else
  fail "the record holds \"$cars\""
fi
on "$a_pid" click "$CAPTION" exit
on "$b_pid" click "$CAPTION" Ende
wizard_ended "$a_launcher" "$a_log"
wizard_ended "$b_launcher" "$b_log"
# The game's car as the window's language names it.
restore_once "$small" "$game" "Demo Roadster" "" "Demo Roadster statt Bolt Ace Coupe (blau)
Big Roadster statt Bolt Ace Coupe (blau)" deutsch
restore_once "$small" "$game" "Big Roadster"
expect_pristine "$game" "$pristine" "two wizards one after the other, both restored"

# --- Both finishing at the same moment: each that reached "Fertig" has its
# entry, one refused may try again.
fresh_game "$game"
second=$tmp/second
e2e_package "$second"
sed -i '1s/^Demo Roadster/Demo Speedster/' "$second/setup.ini"
launch_wizard "$small" "$tmp/elsewhere"
a_pid=$wiz_pid a_launcher=$wiz_launcher a_log=$wiz_log
to_finish "$a_pid" "$game"
launch_wizard "$second" "$tmp/elsewhere2"
b_pid=$wiz_pid b_launcher=$wiz_launcher b_log=$wiz_log
to_finish "$b_pid" "$game"
must attach "$a_pid" -- press "$CAPTION" finish -- attach "$b_pid" -- press "$CAPTION" finish \
  >/dev/null
finished=()
for pid in "$a_pid" "$b_pid"; do
  state=""
  i=0
  while [[ -z $state ]] && ((i++ < 300)); do
    if drive attach "$pid" -- expect-text "$CAPTION" "$done_text" >/dev/null 2>&1; then
      state=finished
    elif drive attach "$pid" -- wait-window "$TITLE" 200 >/dev/null 2>&1; then
      state=box
    fi
  done
  if [[ $state == box ]]; then
    said=$(drive attach "$pid" -- answer "$TITLE" OK 1000 | sed -n 's/^message: //p')
    if [[ $said == "Another installation or restore is running in the folder $(winpath "$game"). Please wait until it has finished, then try again." ]]; then
      ok "one wizard at the same moment was refused as busy"
    else
      fail "a wizard at the same moment showed \"$said\""
    fi
    on "$pid" click "$CAPTION" finish
    on "$pid" expect-text "$CAPTION" "$done_text" >/dev/null
  elif [[ $state != finished ]]; then
    fail "a wizard at the same moment neither finished nor showed a box"
  fi
  finished+=("$pid")
done
cars=$(record_values "$game" car | sort | tr '\n' ';')
if [[ ${#finished[@]} == 2 && $cars == "Demo Roadster;Demo Speedster;" ]]; then
  ok "both wizards finished and both installations are recorded"
else
  fail "finished: ${#finished[@]}, the record holds \"$cars\""
fi
on "$a_pid" click "$CAPTION" exit
on "$b_pid" click "$CAPTION" exit
wizard_ended "$a_launcher" "$a_log"
wizard_ended "$b_launcher" "$b_log"
newest=$(record_values "$game" car | tail -n 1)
older=$(record_values "$game" car | head -n 1)
restore_once "$small" "$game" "$newest"
restore_once "$small" "$game" "$older"
expect_pristine "$game" "$pristine" "two wizards at the same moment, both restored"

# === 3. A package missing a texture and with an empty one: all named at
# once, nothing written.
broken=$tmp/broken
e2e_package "$broken"
printf 'missing.tga\r\nempty.tga\r\n' >>"$broken/setup.ini"
: >"$broken/maps/empty.tga"
fresh_game "$game"
launch_wizard "$broken" "$tmp/elsewhere"
to_finish "$wiz_pid" "$game"
on "$wiz_pid" click "$CAPTION" finish
if drive wait-window "$TITLE" 30000 >/dev/null; then
  shot missing-files "$CAPTION" "$TITLE"
fi
expect_box "$TITLE" "$failed_head
$(winpath "$broken")\\maps\\missing.tga (source file missing)
$(winpath "$broken")\\maps\\empty.tga (the file is empty)" OK
expect_text "$CAPTION" "integrate sounds"
differ=$(diff -r "$pristine" "$game" 2>&1 || true)
if [[ -z $differ ]]; then
  ok "nothing was written in the game folder, no install_backup"
else
  fail "the refused run wrote: $differ"
fi
# A new folder the player let the wizard make is not left behind either.
newgame=$tmp/new/game
mkdir -p "$tmp/new"
on "$wiz_pid" click "$CAPTION" back
on "$wiz_pid" type "$CAPTION" Edit 0 "$(winpath "$newgame")\\"
on "$wiz_pid" click "$CAPTION" next
on "$wiz_pid" click "$CAPTION" finish
expect_box Warnung "This directory does not exist! Do you wish to create?" Ja
expect_box "$TITLE" "$failed_head
$(winpath "$broken")\\maps\\missing.tga (source file missing)
$(winpath "$broken")\\maps\\empty.tga (the file is empty)" OK
made=$(cd "$tmp/new" && find . -mindepth 1 | sort | tr '\n' ' ')
if [[ -z $made ]]; then
  ok "nothing was made for the new game folder"
else
  fail "the refused run left in the new folder's place: $made"
fi
on "$wiz_pid" close "$CAPTION"
wizard_ended "$wiz_launcher" "$wiz_log" 1  # a package missing files

# === 4. A relative game folder: refused, nothing written anywhere. The game
# lies where "..\game" leads from both the package and the working folder.
rel=$tmp/rel
mkdir -p "$rel"
fresh_game "$rel/game"
e2e_package "$rel/pkg"
mkdir -p "$rel/work"
before=$(cd "$rel" && find . | sort && find . -type f -exec md5sum {} + | sort)
launch_wizard "$rel/pkg" "$rel/work"
on "$wiz_pid" click "$CAPTION" english
on "$wiz_pid" click "$CAPTION" next
on "$wiz_pid" click "$CAPTION" next
for typed in ..\\game\\ mafia\\; do
  on "$wiz_pid" type "$CAPTION" Edit 0 "$typed"
  on "$wiz_pid" select "$CAPTION" 0 "$row"
  on "$wiz_pid" click "$CAPTION" next
  # Refused on the way on, or at the latest when finishing.
  if ! drive wait-window "$TITLE" 2000 >/dev/null 2>&1; then
    on "$wiz_pid" click "$CAPTION" finish
  fi
  if drive wait-window "$TITLE" 15000 >/dev/null; then
    shot "relative-${typed//[^a-z]/}" "$CAPTION" "$TITLE"
  fi
  expect_box "$TITLE" "\"$typed\" is not a full path. Please give the game folder with its drive or network share, for example C:\\Program Files\\Mafia\\." OK
  # Any other box (the create question) out of the way.
  drive answer Warnung Nein 500 >/dev/null 2>&1 && fail "a question came for \"$typed\""
  if drive attach "$wiz_pid" -- expect-text "$CAPTION" "integrate sounds" >/dev/null 2>&1; then
    on "$wiz_pid" click "$CAPTION" back
  fi
done
after=$(cd "$rel" && find . | sort && find . -type f -exec md5sum {} + | sort)
if [[ $before == "$after" ]]; then
  ok "nothing was written beside the package, the working folder or the game"
else
  fail "a relative folder wrote: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
fi
on "$wiz_pid" close "$CAPTION"
wizard_ended "$wiz_launcher" "$wiz_log" 2  # nothing tried

# === 5. A restore while the game runs from its folder waits, as installing
# does; once the game ends it goes through.
fresh_game "$game"
cp "$running_program" "$game/Game.exe"
rm -rf "$pristine" && cp -r "$game" "$pristine"
launch_wizard "$small" "$tmp/elsewhere"
to_finish "$wiz_pid" "$game"
on "$wiz_pid" click "$CAPTION" finish
on "$wiz_pid" expect-text "$CAPTION" "$done_text" >/dev/null
on "$wiz_pid" click "$CAPTION" exit
wizard_ended "$wiz_launcher" "$wiz_log"
running_log=$tmp/running.log
drive start "$game/Game.exe" "$tmp" -- wait-exit 240000 >"$running_log" 2>&1 &
running_pid=$!
must wait-window "Minimal window" 30000
start_restore "$(restore_command "$small" "$game")"
must attach "$(restore_pid)" -- click "$CAPTION" Restore
result_box restore-game-running "Mafia is still running: $(winpath "$game")\\Game.exe
Please close the game, then start the installation again."
same_file "$game/models/fordtco00.4ds" "$small/models/roadster.4ds" "the installed model while the game runs"
if [[ $(record_values "$game" car) == "Demo Roadster" ]]; then
  ok "the installation stays recorded while the game runs"
else
  fail "the record changed while the game ran"
fi
must close "Minimal window"
wait "$running_pid" || true
must attach "$(restore_pid)" -- click "$CAPTION" Restore
result_box restore-after-game "The installation of Demo Roadster has been undone."
must attach "$(restore_pid)" -- click "$CAPTION" Close
e2e_end 0
expect_pristine "$game" "$pristine" "restored once the game ended"

e2e_finish
