#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan into build-asan/ (or $BUILD_DIR) and runs
# the whole test suite there; any sanitizer report fails the test that caused it.
#   bash scripts/sanitize.sh                 build all, run every test
#   bash scripts/sanitize.sh -R Formula      build all, run the tests matching a ctest regex
#   TARGETS="test_host_formula" bash scripts/sanitize.sh -R FormulaFuzz
#                                            build only those targets (quicker while fixing)
# The compiler is the one CMake finds (CXX=clang++ picks Clang on a fresh build folder). The
# sanitizers' settings and suppressions are built into the test programs
# (tests/sanitizer_options.cpp). Slow: 30 to 60 minutes on two shared cores; not part of CI.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build-asan}"
if [ -f /root/.ccache.env ]; then source /root/.ccache.env; fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUVERO_SANITIZE=ON \
  >/dev/null
if [ -n "${TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" --target $TARGETS
else
  cmake --build "$build"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
