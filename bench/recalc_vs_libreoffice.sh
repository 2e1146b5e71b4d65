#!/usr/bin/env bash
# Open + recalculate + save of the 60,000-row installation workbook: `quvero recalc IN -o OUT`
# against LibreOffice headless opening the same file with every formula recalculated on load
# and saving it as .xlsx. Reports the median wall time, CPU time and peak memory of each and the
# ratio (the timing is shared with recalc_vs_peers.sh, in recalc_timing.sh).
#
#   bench/recalc_vs_libreoffice.sh [BUILD_DIR]     (or BUILD_DIR=... in the environment)
#
# Environment: RUNS (default 5) runs of each; ROWS (default 60000) item rows of the workbook.
# Builds nothing: BUILD_DIR must hold cli/quvero and bench/make_installation_workbook.
# Needs soffice (libreoffice-calc-nogui) and GNU time (/usr/bin/time, package "time").
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/recalc_timing.sh
source "$here/recalc_timing.sh"
recalc_bench_setup recalc_vs_libreoffice "${1:-}" soffice:libreoffice-calc-nogui
book="$work/installation.xlsx"

echo "making the ${rows}-row installation workbook ..."
"$generator" "$rows" "$book"

# The contenders, used by name in run_alternating.
# shellcheck disable=SC2034
quvero_side=("$work/quvero.txt" "$work/quvero-out.xlsx"
    "$quvero" recalc "$book" -o "$work/quvero-out.xlsx" --no-progress)
# shellcheck disable=SC2034
libreoffice_side=("$work/libreoffice.txt" "$work/lo-out/installation.xlsx"
    soffice -env:UserInstallation="file://$profile" --headless --norestore
    --convert-to xlsx --outdir "$work/lo-out" "$book")
run_alternating "$runs" quvero_side libreoffice_side

echo
echo "open + recalculate + save, ${rows} rows, median of $runs runs"
printf '%-24s %11s %11s %12s\n' "" "wall time" "CPU time" "peak memory"
median_line "quvero recalc" "$work/quvero.txt"
median_line "LibreOffice (headless)" "$work/libreoffice.txt"
printf '%-24s %9s x  (goal: at least 10 x)\n' "ratio LibreOffice/quvero" \
    "$(ratio "$work/libreoffice.txt" "$work/quvero.txt" 1)"
