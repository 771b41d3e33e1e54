#!/usr/bin/env bash
# Writes a synthetic table in the layout of the game's tables\vehicles.bin:
# one record per argument, each level's block filled with one letter, so that
# a check sees which car's handling ended up where. Never a table of the game.
#   usage: make-vehicles-table.sh <file> NAME:FILL[:FILL2]...
#   (FILL2: a second, police-chase level)
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 <file> NAME:FILL[:FILL2]..." >&2
  exit 2
fi
out=$1
shift
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
block=$((0x1121))
{
  le32 1
  le32 $#
  for car in "$@"; do
    IFS=: read -r name fill second <<<"$car"
    levels=1
    [[ -n $second ]] && levels=2
    le32 $((36 + levels * (4 + block)))
    printf '%s' "$name"
    head -c $((32 - ${#name})) /dev/zero
    le32 $levels
    for f in "$fill" $second; do
      le32 $block
      head -c $block /dev/zero | tr '\0' "$f"
    done
  done
} >"$out"
