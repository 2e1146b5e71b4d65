#!/usr/bin/env bash
# Builds the fuzz targets with Clang and libFuzzer (ASan + UBSan) in build-fuzz/ and runs them.
#   bash scripts/fuzz.sh short          each target for QUVERO_FUZZ_SECONDS (5) under CTest
#   bash scripts/fuzz.sh long [SECONDS] each target for SECONDS (default 3600), one after the
#                                       other, new inputs kept in build-fuzz/fuzz/found/
# Without clang++ and its libFuzzer runtime (Debian clang, libclang-rt-14-dev) it says so and
# exits 0: the normal build already replays the seed corpora through the same entry points.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-short}"
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
if ! command -v clang++ >/dev/null ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "fuzz: clang++ with libFuzzer is not installed; skipped (the corpus replays run in ctest)"
  exit 0
fi
if [ -f /root/.ccache.env ]; then source /root/.ccache.env; fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUVERO_FUZZ=ON >/dev/null
targets=(fuzz_formula fuzz_xlsx_package fuzz_xlsx_parts)
cmake --build "$build" --target "${targets[@]}"
case "$mode" in
  short)
    ctest --test-dir "$build" -L fuzz --output-on-failure ;;
  long)
    seconds="${2:-3600}"
    for t in "${targets[@]}"; do
      corpus="${t#fuzz_}"
      dict=xlsx.dict; [ "$t" = fuzz_formula ] && dict=formula.dict
      mkdir -p "$build/fuzz/found/$t"
      "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$here/fuzz/dict/$dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/found/$t-" \
        "$build/fuzz/found/$t" "$here/fuzz/corpus/$corpus"
    done ;;
  *) echo "usage: $0 short|long [SECONDS]" >&2; exit 2 ;;
esac
