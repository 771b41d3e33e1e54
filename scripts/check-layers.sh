#!/usr/bin/env bash
# Holds every folder of src/ to the libraries CMake links it with: a folder
# may include only the folders it names there, and names only those it
# includes. So the dependencies stay one way, and the build says which.
#   usage: check-layers.sh <layers.txt> <src>
# layers.txt has one line per folder: "<folder>:<used folder>;<used folder>..."
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 <layers.txt> <src>" >&2
  exit 2
fi
layers=$1 src=$2
failed=0
loops=$(mktemp)
trap 'rm -f "$loops"' EXIT
while IFS=: read -r dir uses; do
  [[ -n $dir ]] || continue
  declared=$(tr ';' '\n' <<<"$uses" | sed '/^$/d' | sort -u)
  # Folders named by the includes of this folder's own files.
  included=$(grep -rhoE '^#include "[a-z0-9_]+/' "$src/$dir" --include='*.h' --include='*.cpp' |
    sed -E 's/^#include "([a-z0-9_]+)\//\1/' | grep -vx "$dir" | sort -u || true)
  undeclared=$(comm -13 <(echo "$declared") <(echo "$included") | sed '/^$/d')
  unused=$(comm -23 <(echo "$declared") <(echo "$included") | sed '/^$/d')
  if [[ -n $undeclared ]]; then
    echo "FAIL: $dir includes $(echo $undeclared) but does not link it"
    failed=1
  fi
  if [[ -n $unused ]]; then
    echo "FAIL: $dir links $(echo $unused) but includes nothing of it"
    failed=1
  fi
  [[ -z $undeclared && -z $unused ]] && echo "ok:   $dir uses ${declared//$'\n'/, }"
done <"$layers"
# No folder reaches itself through others.
if ! tsort <(while IFS=: read -r dir uses; do
  for use in ${uses//;/ }; do echo "$dir $use"; done
done <"$layers") >/dev/null 2>"$loops"; then
  echo "FAIL: the folders depend on each other in a circle: $(tr '\n' ' ' <"$loops")"
  failed=1
fi
# Every folder of src/ is one of them.
for folder in "$src"/*/; do
  name=$(basename "$folder")
  if ! grep -q "^$name:" "$layers"; then
    echo "FAIL: src/$name is not a layer of the build"
    failed=1
  fi
done
exit $failed
