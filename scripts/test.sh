#!/usr/bin/env bash
# The whole test run, as CI does it: installs what is missing, then runs the
# CMake workflow presets one after another.
#
#   bash scripts/test.sh
#
# Workflows (CMakePresets.json): native (g++, AddressSanitizer and UBSan),
# windows (the shipped i686 quorrel.exe and its file checks; its unit and e2e
# tests too where this machine can run 32-bit code), win64 (the unit tests as
# x86-64 programs under Wine), e2e (the real program under Wine, from the
# win64 build), fuzz (clang, libFuzzer targets). Wine prefixes and X servers
# are CTest fixtures of each build folder. A failing workflow does not stop
# the others, nor does a failed build stop the tests of the targets that
# built; the exit code is non-zero when anything failed. The output of each
# one stays in build/test-logs/.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1

# workflow:build folder
steps=(native:native windows:windows win64:win64 e2e:win64 fuzz:fuzz)
logs=build/test-logs
mkdir -p "$logs"
rm -f "$logs"/*.log

say() { printf '\n==== %s ====\n' "$*"; }

say "dependencies"
if ! bash scripts/deps.sh; then
  echo "test: installing the dependencies failed"
  exit 1
fi
if ! reason=$(bash scripts/wine-env.sh i386); then
  echo "test: skipping the i686 unit and e2e tests under Wine: $reason; the same tests run from the win64 build."
fi

# A count of the test suite in CTest's JUnit file (its attributes stand one
# a line).
count() {  # attribute file
  sed -n '/<testsuite/,/>/p' "$2" | sed -n "s/.*[[:space:]]$1=\"\([0-9]*\)\".*/\1/p" | head -n 1
}

started=$(date +%s)
lines=() total_passed=0 total_failed=0 total_skipped=0 status=0
for step in "${steps[@]}"; do
  name=${step%%:*}
  junit="build/${step#*:}/junit-$name.xml"
  rm -f "$junit"
  say "$name: cmake --workflow --preset $name"
  cmake --workflow --preset "$name" 2>&1 | tee "$logs/$name.log"
  rc=${PIPESTATUS[0]}
  broke=""
  if [[ ! -f $junit && -f build/${step#*:}/CTestTestfile.cmake ]]; then
    # The workflow stops at a failed build; one broken target must not hide
    # the results of all the others.
    broke="build failed (exit code $rc), tests run anyway; "
    echo "test: the $name workflow broke off before its tests; running them anyway"
    ctest --preset "$name" 2>&1 | tee -a "$logs/$name.log"
  fi
  if [[ -f $junit ]]; then
    tests=$(count tests "$junit") failed=$(count failures "$junit")
    skipped=$(($(count skipped "$junit") + $(count disabled "$junit")))
    passed=$((tests - failed - skipped))
    summary="$broke$passed passed, $failed failed"
    ((skipped > 0)) && summary+=", $skipped skipped"
    # The tests ran, but something else broke.
    if ((rc != 0 && failed == 0)); then
      failed=1
      summary+="; cmake --workflow failed (exit code $rc)"
    fi
  else
    passed=0 failed=1 skipped=0
    summary="no tests ran: configure or build failed (exit code $rc)"
  fi
  result=ok
  if ((rc != 0 || failed > 0)); then
    result=FAILED status=1
  fi
  lines+=("$(printf '%-8s %-7s %s' "$name" "$result" "$summary")")
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
done

say "summary ($(($(date +%s) - started)) s, logs in $logs)"
printf '%s\n' "${lines[@]}"
echo
if ((total_skipped > 0)); then
  echo "Total: $total_passed passed, $total_failed failed, $total_skipped skipped"
else
  echo "Total: $total_passed passed, $total_failed failed"
fi
exit "$status"
