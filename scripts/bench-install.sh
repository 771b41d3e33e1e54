#!/usr/bin/env bash
# Builds the installation benchmark without sanitizers and runs it: a full
# installation of a large package against cp of the same files, and the
# installation's peak memory for two texture sizes.
#
#   scripts/bench-install.sh [bench_install options: --dir FOLDER --repeats N --sizes MB,MB]
#
# BUILD_DIR chooses the build folder (default build/bench-release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build/bench-release}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORREL_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_install -j2
"$build/bench/bench_install" "$@"
