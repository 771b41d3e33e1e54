#!/usr/bin/env bash
# Creates a stand-in for an installed game in <folder>: the models\, maps\,
# sounds\ and tables\ files of a few catalogue cars, each a small text file,
# so that the wizard has something to back up and overwrite.
#   usage: make-demo-game.sh <folder>
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 <folder>" >&2
  exit 2
fi
game=$1
mkdir -p "$game"/{models,maps,sounds,tables}

put() {  # folder name...
  local dir=$1
  shift
  for name in "$@"; do
    printf 'ORIGINAL GAME FILE: %s\r\n' "$name" >"$game/$dir/$name"
  done
}

# "Bolt Ace Coupe (blau)", the first car row.
put models fordtco00.4ds fordtco10.4ds fordTrun.4ds
put sounds fordT_on.wav fordT_off.wav fordT_0.wav fordT_1.wav horn11.wav
# "Bolt Model B Cabriolet (braun)".
put models ForAca00.4ds ForAca11.4ds coupe.4ds
put sounds fordA_on.wav fordA_off.wav fordA_0.wav fordA_1.wav horn1.wav
# "Bolt V8 Coupe (grün)".
put models forVco00.4ds forVco10.4ds
put sounds fordV8_on.wav fordV8_off.wav fordV8_0.wav fordV8_1.wav horn5.wav
# "Brubaker 4WD": no horn of its own.
put models miller00.4ds miller10.4ds millerRacing.4ds
put sounds bug_on.wav bug_off.wav miller_0.wav miller_1.wav

put maps fordtco00.bmp skybox.bmp
put tables vehicles.bin
echo "make-demo-game: demo game folder in $game"
