#!/usr/bin/env bash
# What the compiler cannot see of the folders' dependencies. Each library's
# include root holds only its own folder, so an include of a folder that is
# not linked already fails to compile; left to check here:
#   - a folder that links one it never includes (a dependency on paper only);
#   - folders that depend on each other in a circle (CMake links those);
#   - a folder of src/ that is no layer of the build at all.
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
  unused=$(comm -23 <(echo "$declared") <(echo "$included") | sed '/^$/d')
  if [[ -n $unused ]]; then
    echo "FAIL: $dir links $(echo $unused) but includes nothing of it"
    failed=1
  else
    echo "ok:   $dir uses ${declared//$'\n'/, }"
  fi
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
