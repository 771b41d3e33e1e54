#!/usr/bin/env bash
# The game folder in the real window under Wine: found through a GOG key and
# through a Steam library, remembered after an installation; the question
# for a folder without the game; a running game's program in the game
# folder; twelve game files held open by another program while the window
# keeps answering.
#   usage: e2e-find.sh <quorrel.exe> <e2e_driver.exe> <a windowed program> [<screenshots>]
# The windowed program (any that shows a window until it is closed) plays
# the running game.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$1" "$2"
running_program=$(realpath "$3")
shots=${4:-}

done_text="Setup has successfully finished."
models=(fordtco00.4ds fordtco10.4ds fordTrun.4ds)
sounds=(fordT_on.wav fordT_off.wav fordT_0.wav fordT_1.wav horn11.wav)

# Nothing of an earlier run may lead the search: no remembered folder, no
# store keys.
reg_clean() {
  wine reg delete 'HKCU\Software\Quorrel' /f >/dev/null 2>&1 || true
  wine reg delete 'HKLM\SOFTWARE\GOG.com' /f /reg:32 >/dev/null 2>&1 || true
  wine reg delete 'HKCU\Software\Valve' /f >/dev/null 2>&1 || true
}
trap 'reg_clean; e2e_cleanup' EXIT

# A demo game folder with the game's program in it.
make_game() {  # folder
  bash "$root/scripts/make-demo-game.sh" "$1" >/dev/null
  printf 'MZ' >"$1/Game.exe"
}

# Language, intro, then the path box's text on "Waehlen" -> shown.
path_box() {  # package
  e2e_start "$1" "$tmp/elsewhere"
  must click "$CAPTION" english
  must click "$CAPTION" next
  must click "$CAPTION" next
  shown=$(drive text "$CAPTION" Edit 0 | tail -n 1 | tr -d '\r')
}

close_wizard() {  # [exit code, 0: installed]
  must close "$CAPTION"
  e2e_end "${1:-0}"
}

expect_path() {  # shown expected what
  if [[ $1 == "$2" ]]; then
    ok "the path box starts with $3: $2"
  else
    fail "the path box shows \"$1\", expected $3 \"$2\""
  fi
}

# Up to "Advanced" with car row 1 (the demo package brings sounds).
to_advanced() {  # game-path
  must type "$CAPTION" Edit 0 "$1"
  must select "$CAPTION" 0 1
  must click "$CAPTION" next
}

pkg=$tmp/package
e2e_package "$pkg"
reg_clean

# --- GOG: the game's key in the 32-bit view.
gog=$tmp/gog/Mafia
make_game "$gog"
wine reg add 'HKLM\SOFTWARE\GOG.com\Games\1207658695' /v gameName /d Mafia /f /reg:32 >/dev/null
wine reg add 'HKLM\SOFTWARE\GOG.com\Games\1207658695' /v path /d "$(winpath "$gog")" /f \
  /reg:32 >/dev/null
path_box "$pkg"
expect_path "$shown" "$(winpath "$gog")\\" "the GOG game"
close_wizard 2
reg_clean

# --- Steam: SteamPath with forward slashes, a second library in the 2021
# list, the game's manifest there.
steam=$tmp/steam library=$tmp/library
mkdir -p "$steam/steamapps" "$library/steamapps"
make_game "$library/steamapps/common/Mafia"
vdf_path=$(winpath "$library")
cat >"$steam/steamapps/libraryfolders.vdf" <<EOF
"libraryfolders"
{
	"0"
	{
		"path"		"$(winpath "$steam" | sed 's/\\/\\\\/g')"
	}
	"1"
	{
		"path"		"${vdf_path//\\/\\\\}"
		"apps"
		{
			"40990"		"1546842112"
		}
	}
}
EOF
printf '"AppState"\n{\n\t"appid"\t\t"40990"\n\t"name"\t\t"Mafia"\n\t"installdir"\t\t"Mafia"\n}\n' \
  >"$library/steamapps/appmanifest_40990.acf"
steam_path=$(winpath "$steam")
wine reg add 'HKCU\Software\Valve\Steam' /v SteamPath /d "${steam_path//\\//}" /f >/dev/null
path_box "$pkg"
expect_path "$shown" "$(winpath "$library")\\steamapps\\common\\Mafia\\" "the Steam library's game"
close_wizard 2
reg_clean

# --- A folder without the game: the question names it; "Nein" writes
# nothing and stays, "Ja" installs.
docs=$tmp/docs
mkdir -p "$docs"
echo "dear" >"$docs/letter.txt"
e2e_start "$pkg" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
to_advanced "$(winpath "$docs")\\"
must click "$CAPTION" finish
foreign="Mafia does not seem to be installed in the folder $(winpath "$docs")\\: it holds none of the files Game.exe, GameV12.exe, LS3DF.dll, rw_data.dll and none of the folders models, maps, tables, sounds. Do you wish to install there anyway?"
expect_box Warnung "$foreign" Nein
expect_absent "$docs/models" "models in the folder without the game"
expect_text "$CAPTION" "integrate sounds"
must click "$CAPTION" finish
expect_box Warnung "$foreign" Ja
expect_text "$CAPTION" "$done_text"
close_wizard

# --- The game runs from its folder: named, nothing written; closed, the
# installation goes through, and the folder is remembered.
game=$tmp/game
make_game "$game"
cp -r "$game" "$tmp/original"
cp "$running_program" "$game/Game.exe"
running_log=$tmp/running.log
drive start "$game/Game.exe" "$tmp" -- wait-exit 120000 >"$running_log" 2>&1 &
running_pid=$!
must wait-window "Minimal window" 30000
e2e_start "$pkg" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
to_advanced "$(winpath "$game")\\"
must click "$CAPTION" finish
expect_box "$TITLE" "Mafia is still running: $(winpath "$game")\\Game.exe
Please close the game, then start the installation again." OK
for name in "${models[@]}"; do
  same_file "$game/models/$name" "$tmp/original/models/$name" "the game's model while it runs"
done
must close "Minimal window"
wait "$running_pid" || true
must click "$CAPTION" finish
expect_text "$CAPTION" "$done_text"
close_wizard
path_box "$pkg"
expect_path "$shown" "$(winpath "$game")\\" "the folder of the last installation"
close_wizard 2

# --- Twelve of the game's files held open by another program: the window
# answers throughout, the run ends with the list of the held files, and
# none of them is changed.
held_game=$tmp/held
make_game "$held_game"
for texture in roadster_body.tga roadster_interior.tga roadster_wheels.tga; do
  printf 'ORIGINAL GAME FILE: %s\r\n' "$texture" >"$held_game/maps/$texture"
done
cp -r "$held_game" "$tmp/held-original"
held=()
for name in "${models[@]}"; do held+=("$held_game/models/$name"); done
for name in roadster_body.tga roadster_interior.tga roadster_wheels.tga; do
  held+=("$held_game/maps/$name")
done
for name in "${sounds[@]}"; do held+=("$held_game/sounds/$name"); done
held+=("$held_game/tables/vehicles.bin")
e2e_start "$pkg" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next
must click "$CAPTION" next
to_advanced "$(winpath "$held_game")\\"
must click "$CAPTION" "integrate sounds"
must click "$CAPTION" "integrate new vehicles.bin"
run_log=$tmp/held-run.log
# One driver holds the files for the whole run.
drive hold "${held[@]}" -- press "$CAPTION" finish -- sleep 1000 -- texts "$CAPTION" \
  -- alive "$CAPTION" 3000 2000 -- answer "$TITLE" OK 20000 -- release >"$run_log" 2>&1 &
run_pid=$!
if [[ -n $shots ]]; then
  # The window while the copy waits for the held files.
  sleep 1.2
  mkdir -p "$shots"
  desktop_origin
  read -r l t r b <<<"$(windows_rect "$CAPTION")"
  import -display "$DISPLAY" -window root "$tmp/screen.png"
  convert "$tmp/screen.png" -crop "$((r - l))x$((b - t))+$((l + desk_x))+$((t + desk_y))" +repage \
    "$shots/progress.png" && ok "$shots/progress.png"
fi
if wait "$run_pid"; then
  ok "the window answered throughout the run"
else
  fail "the run with held files"
  cat "$run_log"
fi
if grep -q 'msctls_progress32' "$run_log" && grep -q '"Copying ' "$run_log"; then
  ok "a progress bar and the file being copied show during the run"
else
  fail "no progress bar during the run"
  cat "$run_log"
fi
listed=$(grep -cE '\((access denied|error 32)\)' "$run_log" || true)
if [[ $listed == 12 ]]; then
  ok "the twelve held files are listed"
else
  fail "$listed held files listed, expected 12"
  cat "$run_log"
fi
for file in "${held[@]}"; do
  same_file "$file" "$tmp/held-original/${file#"$held_game"/}" "a held file"
done
expect_text "$CAPTION" "integrate sounds"
close_wizard 4

e2e_finish
