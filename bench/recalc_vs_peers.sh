#!/usr/bin/env bash
# A fair comparison of open + recalculate + save at 60,000 rows: `quvero recalc` on the
# installation workbook (our engine computes every row), against Gnumeric (`ssconvert --recalc`)
# and LibreOffice (headless, every formula recalculated on load) on an equivalent workbook that
# holds the same rows with every quantity as a native formula and no cached results
# (bench/make_native_formula_workbook.py). Runs alternate between the three, so all see the
# same load; prints the median wall time, CPU time (user + system) and peak memory of each and
# the ratios (goals: at least 4 x Gnumeric, at least 15 x LibreOffice).
#
#   bench/recalc_vs_peers.sh [BUILD_DIR]     (or BUILD_DIR=... in the environment)
#
# Environment: RUNS (default 5) runs of each; ROWS (default 60000) item rows.
# Builds nothing: BUILD_DIR must hold cli/quvero and bench/make_installation_workbook.
# Needs ssconvert (Debian: gnumeric), soffice (libreoffice-calc-nogui), python3 and GNU time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/recalc_timing.sh
source "$here/recalc_timing.sh"
recalc_bench_setup recalc_vs_peers "${1:-}" \
    ssconvert:gnumeric soffice:libreoffice-calc-nogui python3:python3
ours="$work/installation.xlsx"
native="$work/native.xlsx"

echo "making the ${rows}-row workbooks (ours, and one with native formulas) ..."
"$generator" "$rows" "$ours"
python3 "$here/make_native_formula_workbook.py" "$rows" "$native"

# The contenders, used by name in run_alternating.
# shellcheck disable=SC2034
quvero_side=("$work/quvero.txt" "$work/quvero-out.xlsx"
    "$quvero" recalc "$ours" -o "$work/quvero-out.xlsx" --no-progress)
# shellcheck disable=SC2034
gnumeric_side=("$work/gnumeric.txt" "$work/gnumeric-out.xlsx"
    ssconvert --recalc "$native" "$work/gnumeric-out.xlsx")
# shellcheck disable=SC2034
libreoffice_side=("$work/libreoffice.txt" "$work/lo-out/native.xlsx"
    soffice -env:UserInstallation="file://$profile" --headless --norestore
    --convert-to xlsx --outdir "$work/lo-out" "$native")
run_alternating "$runs" quvero_side gnumeric_side libreoffice_side

echo
echo "open + recalculate + save, ${rows} rows, median of $runs runs"
printf '%-24s %11s %11s %12s\n' "" "wall time" "CPU time" "peak memory"
median_line "quvero recalc" "$work/quvero.txt"
median_line "Gnumeric (ssconvert)" "$work/gnumeric.txt"
median_line "LibreOffice (headless)" "$work/libreoffice.txt"
echo
printf 'Gnumeric/quvero:    %s x wall, %s x CPU  (goal: at least 4 x)\n' \
    "$(ratio "$work/gnumeric.txt" "$work/quvero.txt" 1)" "$(ratio "$work/gnumeric.txt" "$work/quvero.txt" 2)"
printf 'LibreOffice/quvero: %s x wall, %s x CPU  (goal: at least 15 x)\n' \
    "$(ratio "$work/libreoffice.txt" "$work/quvero.txt" 1)" "$(ratio "$work/libreoffice.txt" "$work/quvero.txt" 2)"
