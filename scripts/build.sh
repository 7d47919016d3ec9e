#!/usr/bin/env bash
# Configures and builds with Ninja into build/: the named targets (scripts/start: the program alone), or
# everything (the program, the tests and Google Test) when none is named.
# ORVEX_WERROR=ON makes every compiler warning an error (scripts/test, CI).
# ORVEX_JOBS sets how many compiles (and, in scripts/test, tests) run at once; all cores when unset.
#   scripts/build.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DORVEX_WERROR="${ORVEX_WERROR:-OFF}" >/dev/null
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build build -j "${ORVEX_JOBS:-$(nproc)}" "${targets[@]}"
