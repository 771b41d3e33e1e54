#!/usr/bin/env bash
# A package unpacked from an archive of its folder, as a Mac zips it: the
# program at the top, __MACOSX\ and the archive beside the package folder,
# setup.ini two folders down. The box before the "Fehler" page names that
# folder in the four languages, the page keeps its own texts, and the
# program started from the folder named opens as usual.
#   usage: e2e-nested.sh <quorrel.exe> <e2e_driver.exe> [<screenshot folder>]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR/.. source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$@"
screenshot_folder "${3:-$(dirname "$exe")/screenshots/nested}"
desktop_origin

top=$tmp/download
inner="Lancia Astura by Tomas/Lancia Astura 1936"
mkdir -p "$top/__MACOSX/Lancia Astura by Tomas" "$top/Lancia Astura by Tomas"
printf 'mac' >"$top/__MACOSX/Lancia Astura by Tomas/._Lancia Astura 1936"
printf 'PK' >"$top/Lancia Astura.zip"
e2e_package "$top/$inner"
cp "$exe" "$top/quorrel.exe"

e2e_launch "$top" "$tmp/elsewhere"
if drive wait-window "$TITLE" 60000 >/dev/null; then
  if result=$(drive fits "$TITLE" 2>&1); then
    ok "the box's text fits: $(tail -n 1 <<<"$result")"
  else
    fail "the box's text does not fit: $result"
  fi
  shot nested-box "$TITLE"
  # Read joined: the box may break a line where it is full.
  said=$(drive answer "$TITLE" OK | tr -d '\r\n')
  folder='Lancia Astura by Tomas\Lancia Astura 1936\'
  for start in "setup.ini liegt nicht hier, sondern im Ordner „$folder“." \
    "setup.ini is not here but in the folder \"$folder\"." \
    "setup.ini není zde, ale ve složce „$folder“." \
    "setup.ini n´est pas ici mais dans le dossier « $folder »."; do
    if grep -qF "$start" <<<"$said"; then
      ok "the box says: $start"
    else
      fail "the box does not say: $start"
      echo "$said"
    fi
  done
else
  fail "no box names the folder of setup.ini"
fi
must wait-window "$CAPTION" 20000
for text in "Die Datei setup.ini konnte nicht initialisiert werden!" \
  "The file setup.ini could not be opend."; do
  expect_text "$CAPTION" "$text"
done
shot nested-fehler "$CAPTION"
must close "$CAPTION"
e2e_end 1  # a package that cannot be read

# Started from the folder the box names, it is a package like any other.
e2e_start "$top/$inner" "$tmp/elsewhere"
expect_text "$CAPTION" "Choose your language:"
must close "$CAPTION"
e2e_end 2
e2e_finish
