#!/usr/bin/env bash
# The whole test run, as CI does it: installs what is missing, then builds and
# tests every preset and finally drives the real program.
#
#   bash scripts/test.sh
#
# Steps: native (g++, AddressSanitizer and UBSan), windows (the shipped i686
# quorrel.exe and its file checks; its unit tests too where this machine can
# run 32-bit code), win64 (the same sources for x86-64, tests under 64-bit
# Wine, one at a time), fuzz (clang, libFuzzer targets), e2e (the real
# program under Wine). A failing step does not stop the others; the exit code
# is non-zero when anything failed.
#
# Build folders are build/<preset>; QUORREL_BUILD_PREFIX=build/me- gives
# build/me-<preset> instead. CTest output of each step stays in
# <prefix>test-logs/.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

prefix=${QUORREL_BUILD_PREFIX:-build/}
logs="${prefix}test-logs"
mkdir -p "$logs"
rm -f "$logs"/*.log

started=$(date +%s)
names=() results=() summaries=()
total_passed=0 total_failed=0 total_skipped=0 broken_steps=0

say() { printf '\n==== %s ====\n' "$*"; }

record() {  # name result summary
  names+=("$1") results+=("$2") summaries+=("$3")
}

# Runs a configure or build command into a log; on failure shows its errors.
quiet() {  # log command...
  local log=$1
  shift
  if "$@" >"$log" 2>&1; then
    return 0
  fi
  echo "---- failed: $* (log: $log)"
  if grep -qE 'error|Error' "$log"; then
    grep -E -B3 -A8 'error:|Error [0-9]|CMake Error|undefined reference' "$log" | head -n 200
  else
    tail -n 60 "$log"
  fi
  return 1
}

# Runs ctest, keeps its output, adds its counts to the totals.
run_ctest() {  # step-name ctest-args...
  local name=$1
  shift
  local log="$logs/$name-ctest.log"
  ctest "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line total=0 failed=0 skipped=0
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -n $line ]]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    skipped=$(sed -n '/The following tests did not run:/,/^$/p' "$log" | grep -c '(Skipped)' || true)
  else
    line=$(grep -m1 -E 'No tests were found' "$log" || echo "no CTest summary (exit code $rc)")
    # A run that broke off counts as one failure.
    [[ $rc -ne 0 ]] && failed=1
  fi
  total_passed=$((total_passed + total - failed - skipped))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  ctest_line=$line
  return "$rc"
}

# configure + build one preset into its folder; sets $dir.
configure_build() {  # preset
  local preset=$1
  dir="${prefix}${preset}"
  say "$preset: configure ($dir)"
  quiet "$logs/$preset-configure.log" cmake --preset "$preset" -B "$dir" || return 1
  say "$preset: build"
  # -k: one broken target must not hide the tests of the others.
  local targets=()
  [[ -n ${build_targets:-} ]] && targets=(--target $build_targets)
  quiet "$logs/$preset-build.log" cmake --build "$dir" -j 2 "${targets[@]}" -- -k || return 2
  return 0
}

# A whole preset: configure, build, test with the given ctest arguments.
run_preset() {  # step-name preset ctest-args...
  local name=$1 preset=$2
  shift 2
  local state="ok" rc=0
  configure_build "$preset"
  rc=$?
  if [[ $rc -eq 1 ]]; then
    record "$name" FAILED "configure failed (see $logs/$preset-configure.log)"
    broken_steps=$((broken_steps + 1))
    return
  elif [[ $rc -eq 2 ]]; then
    state="build FAILED"
    broken_steps=$((broken_steps + 1))
  fi
  say "$name: test"
  if run_ctest "$name" --test-dir "$dir" --output-on-failure --timeout 600 "$@"; then
    [[ $state == ok ]] && record "$name" ok "$ctest_line" ||
      record "$name" FAILED "$state; $ctest_line"
  else
    record "$name" FAILED "${state/#ok/tests failed}; $ctest_line"
  fi
}

# --- Dependencies and Wine.
say "dependencies"
if ! bash scripts/deps.sh; then
  echo "test: installing the dependencies failed"
  exit 1
fi

# shellcheck source=wine-env.sh
trap 'quorrel_wine_cleanup 2>/dev/null || true' EXIT
source scripts/wine-env.sh
echo "test: Wine prefix $WINEPREFIX, display $DISPLAY"

# --- Presets.
run_preset native native -j 2 --no-tests=error

if [[ $QUORREL_CAN_RUN_I386 -eq 1 ]]; then
  run_preset windows windows -j 1 --no-tests=error
else
  echo
  echo "test: skipping the i686 unit and e2e tests under Wine: $QUORREL_I386_REASON; the same tests run from the win64 build."
  build_targets="quorrel quorrel-check e2e_driver" run_preset windows windows -L '^exe$' --no-tests=error
fi

run_preset win64 win64 -j 1 -LE '^e2e$' --no-tests=error

if [[ -f fuzz/CMakeLists.txt ]]; then
  run_preset fuzz fuzz -j 1 --no-tests=ignore
else
  echo
  echo "test: skipping the fuzz preset: fuzz/CMakeLists.txt does not exist yet"
  record fuzz skipped "no fuzz/CMakeLists.txt"
fi

say "e2e: the real program under Wine"
if [[ -f "${prefix}win64/quorrel.exe" && -f "${prefix}win64/e2e/e2e_driver.exe" ]]; then
  if run_ctest e2e --test-dir "${prefix}win64" --output-on-failure --timeout 600 -L '^e2e$' \
    --no-tests=error; then
    record e2e ok "$ctest_line"
  else
    record e2e FAILED "$ctest_line"
  fi
else
  echo "test: no win64 quorrel.exe or e2e_driver.exe to drive"
  record e2e FAILED "nothing to run: the win64 build did not produce quorrel.exe and e2e_driver.exe"
  broken_steps=$((broken_steps + 1))
fi

# --- Summary: the CTest summary of every run, then the total.
elapsed=$(($(date +%s) - started))
say "summary (${elapsed} s, logs in $logs)"
status=0
for i in "${!names[@]}"; do
  printf '%-8s %-8s %s\n' "${names[$i]}" "${results[$i]}" "${summaries[$i]}"
  [[ ${results[$i]} == FAILED ]] && status=1
done
echo
for i in "${!names[@]}"; do
  [[ ${summaries[$i]} == *"tests passed"* ]] || continue
  echo "${names[$i]}:"
  echo "${summaries[$i]##*; }"
done
if ((broken_steps > 0)); then
  echo "$broken_steps configure or build step(s) failed; they count as failures below."
fi
echo
if ((total_skipped > 0)); then
  echo "Total: $total_passed passed, $((total_failed + broken_steps)) failed, $total_skipped skipped"
else
  echo "Total: $total_passed passed, $((total_failed + broken_steps)) failed"
fi
exit "$status"
