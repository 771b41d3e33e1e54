#!/usr/bin/env bash
# End-to-end: package texts in the encodings authors save them in, with the
# real program under Wine. A package whose setup.ini is UTF-8 without a mark
# (Czech letters in the car's name, the author and a texture name) and whose
# readme.txt is UTF-16 with a mark, as Notepad's "Unicode" saves it: the
# introduction page shows the texts, and the installation copies the texture
# under its Czech name.
#   usage: e2e-text.sh <quorrel.exe> <e2e_driver.exe> [<screenshot folder>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Wine names Unix files and passes arguments in the locale's character set:
# UTF-8, so that "škoda_karoserie.tga" is that name on disk too.
export LC_ALL=C.UTF-8
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
shots=${3:-}

car="Škoda Příliš žluťoučký"
author="Kůň Ďábelský"
email="kůň@example.cz"
texture="škoda_karoserie.tga"
readme_lines=(
  "Příliš žluťoučký kůň úpěl ďábelské ódy."
  "Grüße, € 5 – „uvozovky“ and a car: 🚗"
)
done_text="Setup has successfully finished."
# Row 1 of the car box, "Bolt Ace Coupe (blue)": its game files.
row=1
models=(fordtco00.4ds fordtco10.4ds fordTrun.4ds)

# UTF-16 LE with its mark, from UTF-8 text.
utf16() {
  printf '\xFF\xFE'
  iconv -f UTF-8 -t UTF-16LE
}

# The screen cropped to the main window, for looking at.
screenshot() {  # name
  [[ -n $shots ]] || return 0
  local x y w h desk_x desk_y
  read -r _ x y w h < <(drive window-rect "$CAPTION" | grep '^window ') || return 0
  desktop_origin
  mkdir -p "$shots"
  sleep 0.7
  import -display "$DISPLAY" -window root -crop "${w}x${h}+$((x + desk_x))+$((y + desk_y))" \
    +repage "$shots/$1.png"
  info "screenshot $shots/$1.png"
}

pkg=$tmp/package game=$tmp/game original=$tmp/original
e2e_package "$pkg"
# No sounds and no table: finish installs at once.
rm -rf "$pkg/sounds" "$pkg/tables"
mv "$pkg/maps/roadster_body.tga" "$pkg/maps/$texture"
printf '%s, %s, %s\r\nroadster.4ds\r\nroadster_crash.4ds\r\n%s\r\nroadster_interior.tga\r\n' \
  "$car" "$author" "$email" "$texture" >"$pkg/setup.ini"
printf '[deutsch]\r\n1=Ein Paket für Quorrel.\r\n[english]\r\n1=%s\r\n2=  "%s"\r\n' \
  "${readme_lines[@]}" | utf16 >"$pkg/readme.txt"
bash "$root/scripts/make-demo-game.sh" "$game" >/dev/null
cp -r "$game" "$original"

e2e_start "$pkg" "$tmp/elsewhere"
must click "$CAPTION" english
must click "$CAPTION" next

# Einleitung: the fields of setup.ini line 1 and the english read-me. Texts
# are compared here, in UTF-8, rather than passed to the driver.
texts=$(drive texts "$CAPTION" | tr -d '\r')
for field in "$car" "$author" "$email"; do
  if grep -qF "\"$field\"" <<<"$texts"; then
    ok "the introduction shows \"$field\""
  else
    fail "the introduction does not show \"$field\""
    echo "$texts"
  fi
done
# The driver echoes the command first, then the memo's lines.
memo=$(drive text "$CAPTION" Edit 0 | tr -d '\r' | sed '1{/^> /d}')
expected=$(printf '%s\n' "${readme_lines[@]}")
if [[ $memo == "$expected" ]]; then
  ok "the memo shows the UTF-16 read-me: $(tr '\n' ' ' <<<"$memo")"
else
  fail "the memo shows \"$memo\", expected \"$expected\""
fi
screenshot text-intro

must click "$CAPTION" next
must type "$CAPTION" Edit 0 "$(winpath "$game")\\"
must select "$CAPTION" 0 "$row"
must click "$CAPTION" finish
expect_text "$CAPTION" "$done_text"

same_file "$game/models/${models[0]}" "$pkg/models/roadster.4ds" "model 1"
same_file "$game/models/${models[1]}" "$pkg/models/roadster.4ds" "model 2"
same_file "$game/models/${models[2]}" "$pkg/models/roadster_crash.4ds" "model 3"
same_file "$game/maps/$texture" "$pkg/maps/$texture" "texture with a Czech name"
same_file "$game/maps/roadster_interior.tga" "$pkg/maps/roadster_interior.tga" "texture 2"
# Nothing under a name decoded some other way. (install_backup\ holds what
# the backup, on by default, saved, and the record of the installation.)
new_files=$(comm -13 <(cd "$original" && find . -type f | sort) \
  <(cd "$game" && find . -type f -not -path './install_backup/*' | sort))
if [[ $new_files == "$(printf './maps/%s\n' "$texture" roadster_interior.tga | sort)" ]]; then
  ok "the new files in the game folder are the two textures"
else
  fail "new files in the game folder: $(tr '\n' ' ' <<<"$new_files")"
fi

must click "$CAPTION" exit
e2e_end 0
e2e_finish
