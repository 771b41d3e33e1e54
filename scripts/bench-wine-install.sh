#!/usr/bin/env bash
# Install benchmark under Wine: the shipped quorrel.exe installing a large
# generated package (about 236 MB: two 20 MB models, 100 textures of about
# 1.9 MB, five sounds, a vehicles.bin) into a small fake game folder, against
# bench_minimal_install.exe making the same copies durably (each file into a
# temporary file beside its target, 1 MiB reads and writes, flushed, closed,
# moved over the target with write-through), backups into install_backup\
# included. Both run under the same Wine in one run, taking turns at going
# first; the medians and their ratio are printed, with each program's peak
# working set, for the large package and for one of quarter-size files
# (memory must not grow with the files).
#
#   scripts/bench-wine-install.sh [REPEATS]     # REPEATS >= 3, default 5
#   cmake --build <build> --target bench-wine-install
#
# PRESET: windows (the 32-bit program; the default where 32-bit Wine runs) or
# win64 (the x86-64 build under 64-bit Wine; the fallback, said so in the
# output). BUILD_DIR: the build folder (default build/bench-wine-<preset>);
# its Wine prefix is <build>/wine/prefix, as for its e2e tests, and the X
# server is one of our own. REF (a commit, such as main) builds that commit's
# sources, exported to <build>-src, instead of the working tree: edits in
# progress stay out of the measurement. TMPDIR chooses where the packages and
# the game folder go (about 1 GB). SMALL sets the second package's divisor
# (4).
#
# What is timed: from the click on "finish" until the end text shows, for
# both programs the same way (bench/InstallTimer.cpp). Each is started and,
# for the wizard, led through its pages by e2e_driver as in e2e.install
# (english, the game folder, the first car with backups, then sounds,
# vehicles.bin and their backups on "Advanced"), which is not timed. This is
# cleaner than timing from the start to the end and subtracting a start-up
# measured apart: the page steps are driven by separate driver processes,
# whose own start-up under Wine varies by tenths of a second. The wizard's
# time so includes what it does after the copies and before its last page:
# the record of the installation, the copy of itself into install_backup\
# (the minimal program copies that file too) and the uninstall entry.
#
# The game folder is a fresh copy of the fake game before each run, the disk
# is synced before each click, and after each run every file of the game
# folder is compared (md5) with the result of the same copies made by cp:
# both programs must write exactly the same files (the wizard adds its
# record). One unmeasured run of each comes first. The timings depend on the
# machine and its load, so the load average is shown at the start and the
# end; no test asserts on them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
repeats=${1:-5}
if ! [[ $repeats =~ ^[0-9]+$ ]] || ((repeats < 3)); then
  echo "usage: $0 [REPEATS], REPEATS at least 3" >&2
  exit 2
fi
small=${SMALL:-4}

note=""
i386=1
reason=$(bash "$root/scripts/wine-env.sh" i386) || i386=0
if [[ -z ${PRESET:-} ]]; then
  PRESET=windows
  if ((i386 == 0)); then
    PRESET=win64
    note="32-bit Wine cannot run here, so the x86-64 build instead"
    echo "bench-wine-install: $reason; measuring the x86-64 build under 64-bit Wine"
  fi
elif [[ $PRESET == windows ]] && ((i386 == 0)); then
  echo "bench-wine-install: PRESET=windows, but $reason; use PRESET=win64" >&2
  exit 2
fi
bits="32-bit program under 32-bit Wine"
[[ $PRESET == win64 ]] && bits="x86-64 program under 64-bit Wine"
build=$(realpath -m "${BUILD_DIR:-$root/build/bench-wine-$PRESET}")

source_dir=$root
if [[ -n ${REF:-} ]]; then
  commit=$(git -C "$root" rev-parse --verify "$REF^{commit}")
  source_dir=$build-src
  # Exported again only for another commit, so that an unchanged one does
  # not rebuild.
  if [[ $(cat "$source_dir/.commit" 2>/dev/null) != "$commit" ]]; then
    rm -rf "$source_dir"
    mkdir -p "$source_dir"
    git -C "$root" archive "$commit" | tar -x -C "$source_dir"
    echo "$commit" >"$source_dir/.commit"
  fi
  echo "bench-wine-install: sources of $REF, $(git -C "$root" log -1 --format='%h %s' "$commit" | cut -c1-72)"
fi
if [[ ${QUORREL_BENCH_BUILT:-} != 1 ]]; then
  (cd "$source_dir" && cmake --preset "$PRESET" -B "$build" >/dev/null)
  cmake --build "$build" -j2 --target quorrel e2e_driver bench_minimal_install install_timer \
    >/dev/null
fi
minimal_exe=$build/bench/bench_minimal_install.exe
timer_exe=$build/bench/install_timer.exe

# A wineserver of this prefix left from an interrupted run would hold a
# desktop on an X server that is gone.
export QUORREL_WINEPREFIX=$build/wine/prefix
if [[ -d $QUORREL_WINEPREFIX ]]; then
  WINEPREFIX=$QUORREL_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
fi
# shellcheck source=e2e/lib.sh
source "$root/e2e/lib.sh"
e2e_init "$build/quorrel.exe" "$build/e2e/e2e_driver.exe"
# Each run's steps go to a log; it is shown when something failed.
log=$build/bench-wine-install.log
: >"$log"
trap 'rc=$?; e2e_cleanup; if ((rc != 0)); then
  echo "bench-wine-install: failed; the end of $log:" >&2; tail -n 25 "$log" >&2; fi' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "bench-wine-install: $(wine --version), $PRESET build, $bits, $repeats runs; load average $(load)"

# Row 1 of the car box and the game files it replaces (as e2e.install).
row=1
models=(fordtco00.4ds fordtco10.4ds fordTrun.4ds)
sounds=(fordT_on.wav fordT_off.wav fordT_0.wav fordT_1.wav horn11.wav)
package_sounds=(on.wav off.wav 0.wav 1.wav horn.wav)
done_text="Setup has successfully finished."
minimal_caption="Minimal install"

texture() { printf 'bench%03d.bmp' "$1"; }
random_file() { head -c "$2" /dev/urandom >"$1"; }

# The package, its files divided in size by $2.
make_package() {  # folder divisor
  local pkg=$1 d=$2 i
  mkdir -p "$pkg"/{models,maps,sounds,tables}
  {
    printf 'Bench Roadster, Quorrel Bench, bench@example.invalid\r\n'
    printf 'bench.4ds\r\nbench_crash.4ds\r\n'
    for ((i = 0; i < 100; i++)); do printf '%s\r\n' "$(texture "$i")"; done
  } >"$pkg/setup.ini"
  random_file "$pkg/models/bench.4ds" $((20000000 / d))
  random_file "$pkg/models/bench_crash.4ds" $((20000000 / d))
  for ((i = 0; i < 100; i++)); do
    random_file "$pkg/maps/$(texture "$i")" $(((1850000 + i * 1000) / d))
  done
  for i in "${package_sounds[@]}"; do random_file "$pkg/sounds/$i" $((1100000 / d)); done
  # A table the game loads, in which more than one car differs from the
  # game's: the wizard then copies it whole, as the minimal program does.
  bash "$root/scripts/make-vehicles-table.sh" "$pkg/tables/vehicles.bin" BENCH:x FORDTCO:y
  cp "$exe" "$pkg/quorrel.exe"
}

# A small game: the car's models and sounds, every tenth of the package's
# textures (so that textures are backed up too), vehicles.bin, and files of
# another car that stay as they are.
make_game() {  # folder
  local game=$1 name i
  mkdir -p "$game"/{models,maps,sounds,tables}
  for name in "${models[@]}" ForAca00.4ds ForAca11.4ds; do
    random_file "$game/models/$name" 65536
  done
  for ((i = 0; i < 100; i += 10)); do random_file "$game/maps/$(texture "$i")" 32768; done
  random_file "$game/maps/skybox.bmp" 32768
  for name in "${sounds[@]}" fordA_on.wav; do random_file "$game/sounds/$name" 32768; done
  bash "$root/scripts/make-vehicles-table.sh" "$game/tables/vehicles.bin" BENCH:a FORDTCO:b
}

# The wizard's copies in its order, as "source<TAB>destination" of Unix
# paths: backups of the models and of the game's textures, the models, the
# textures, backups of the sounds, the sounds, vehicles.bin's backup and
# vehicles.bin, then the wizard's copy of itself.
plan() {  # package game template
  local pkg=$1 game=$2 b=$2/install_backup i name
  for name in "${models[@]}"; do printf '%s\t%s\n' "$game/models/$name" "$b/$name"; done
  for ((i = 0; i < 100; i++)); do
    name=$(texture "$i")
    [[ -f $3/maps/$name ]] && printf '%s\t%s\n' "$game/maps/$name" "$b/$name"
  done
  printf '%s\t%s\n' "$pkg/models/bench.4ds" "$game/models/${models[0]}"
  printf '%s\t%s\n' "$pkg/models/bench.4ds" "$game/models/${models[1]}"
  printf '%s\t%s\n' "$pkg/models/bench_crash.4ds" "$game/models/${models[2]}"
  for ((i = 0; i < 100; i++)); do
    name=$(texture "$i")
    printf '%s\t%s\n' "$pkg/maps/$name" "$game/maps/$name"
  done
  for name in "${sounds[@]}"; do printf '%s\t%s\n' "$game/sounds/$name" "$b/$name"; done
  for i in "${!sounds[@]}"; do
    printf '%s\t%s\n' "$pkg/sounds/${package_sounds[$i]}" "$game/sounds/${sounds[$i]}"
  done
  printf '%s\t%s\n' "$game/tables/vehicles.bin" "$b/vehicles.bin"
  printf '%s\t%s\n' "$pkg/tables/vehicles.bin" "$game/tables/vehicles.bin"
  printf '%s\t%s\n' "$pkg/quorrel.exe" "$b/quorrel.exe"
}

# Every file below a folder with its md5, the wizard's record and logs left
# out.
manifest() {  # folder
  (cd "$1" && find . -type f ! -path ./install_backup/quorrel-record.txt \
    ! -path './install_backup/quorrel-logs/*' -print0 |
    sort -z | xargs -0 md5sum)
}

game=$tmp/game
reset_game() {  # template
  rm -rf "$game"
  cp -r "$1" "$game"
  sync
}

# Checks the game folder against the expected files; the wizard's run must
# also have left its record.
check_result() {  # expected-manifest who
  if [[ $(manifest "$game") != "$(<"$1")" ]]; then
    fail "$2 wrote other files than the same copies by cp:"
    diff <(manifest "$game") "$1" | head -n 20 || true
    e2e_finish
  fi
  if [[ $2 == quorrel.exe && ! -s $game/install_backup/quorrel-record.txt ]]; then
    fail "quorrel.exe left no record"
    e2e_finish
  fi
}

# One timed install by the wizard: start, pages up to "Advanced", then the
# click on "finish". The timer's line goes to $tmp/line.
run_quorrel() {  # package template expected-manifest
  reset_game "$2"
  e2e_start "$1" "$tmp/elsewhere"
  must click "$CAPTION" english -- click "$CAPTION" next -- click "$CAPTION" next \
    -- type "$CAPTION" Edit 0 "$(winpath "$game")\\" -- select "$CAPTION" 0 "$row" \
    -- click "$CAPTION" yes -- click "$CAPTION" next \
    -- click "$CAPTION" "integrate sounds" -- click "$CAPTION" "integrate new vehicles.bin"
  sync
  timed "$CAPTION" "$done_text" quorrel.exe
  must click "$CAPTION" exit
  e2e_end 0
  check_result "$3" quorrel.exe
}

run_minimal() {  # plan template expected-manifest
  reset_game "$2"
  mkdir -p "$tmp/elsewhere"
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start-command "\"$(winpath "$tmp/minimal/bench_minimal_install.exe")\" \"$(winpath "$1")\"" \
    "$tmp/elsewhere" -- wait-exit 600000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
  must wait-window "$minimal_caption" 60000
  sync
  timed "$minimal_caption" "done" bench_minimal_install.exe
  must close "$minimal_caption"
  e2e_end 0
  check_result "$3" bench_minimal_install.exe
}

timed() {  # caption done-text who
  if ! wine "$timer_exe" "$1" finish "$2" | tr -d '\r' >"$tmp/line" || [[ ! -s $tmp/line ]]; then
    fail "$3: the timed installation failed"
    e2e_finish
  fi
  cat "$tmp/line"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

mkdir -p "$tmp/minimal"
cp "$minimal_exe" "$tmp/minimal/"
summary=()
for divisor in 1 "$small"; do
  pkg=$tmp/package-$divisor template=$tmp/game-template
  rm -rf "$template"
  make_package "$pkg" "$divisor"
  make_game "$template"
  mb=$(du -sb --exclude=quorrel.exe "$pkg" | awk '{printf "%.0f", $1 / 1e6}')
  # The expected game folder: the same copies made by cp.
  plan "$pkg" "$game" "$template" >"$tmp/plan.unix"
  reset_game "$template"
  while IFS=$'\t' read -r from to; do
    mkdir -p "$(dirname "$to")"
    cp "$from" "$to"
  done <"$tmp/plan.unix"
  manifest "$game" >"$tmp/expected"
  copies=$(wc -l <"$tmp/plan.unix")
  while IFS=$'\t' read -r from to; do
    printf '%s\t%s\n' "$(winpath "$from")" "$(winpath "$to")"
  done <"$tmp/plan.unix" >"$tmp/plan.txt"
  echo "package of $mb MB ($copies copies, backups included):"

  qt=() mt=() qpeak=() mpeak=() qbefore=()
  for ((i = 0; i <= repeats; i++)); do
    order=(quorrel minimal)
    ((i % 2 == 0)) && order=(minimal quorrel)
    for who in "${order[@]}"; do
      if [[ $who == quorrel ]]; then
        run_quorrel "$pkg" "$template" "$tmp/expected" >>"$log"
      else
        run_minimal "$tmp/plan.txt" "$template" "$tmp/expected" >>"$log"
      fi
      read -r _ seconds _ before _ peak <"$tmp/line"
      if ((i == 0)); then
        printf '  warm-up %-26s %7.3f s\n' "$who" "$seconds"
        continue
      fi
      printf '  run %-2d  %-26s %7.3f s  peak working set %6d KiB (%d before the click)\n' \
        "$i" "$who" "$seconds" "$peak" "$before"
      if [[ $who == quorrel ]]; then
        qt+=("$seconds") qpeak+=("$peak") qbefore+=("$before")
      else
        mt+=("$seconds") mpeak+=("$peak")
      fi
    done
  done
  q=$(printf '%s\n' "${qt[@]}" | median) m=$(printf '%s\n' "${mt[@]}" | median)
  qp=$(printf '%s\n' "${qpeak[@]}" | sort -n | tail -n 1)
  mp=$(printf '%s\n' "${mpeak[@]}" | sort -n | tail -n 1)
  summary+=("$(awk -v mb="$mb" -v q="$q" -v m="$m" -v qp="$qp" -v mp="$mp" 'BEGIN {
    printf "%6s MB  quorrel.exe %7.3f s  minimal %7.3f s  ratio %.2f x   peak working set: quorrel.exe %6.1f MiB, minimal %5.1f MiB (%.2f x)",
      mb, q, m, q / m, qp / 1024, mp / 1024, qp / mp }')")
  rm -rf "$pkg"
done

echo
echo "medians of $repeats runs; $PRESET build, $bits, $(wine --version)${note:+; $note}; load average at the end $(load):"
printf '%s\n' "${summary[@]}"
e2e_finish >/dev/null
