#!/usr/bin/env bash
# A fair comparison of open + recalculate + save at 60,000 rows: `quvero recalc` on the
# installation workbook (our engine computes every row), against Gnumeric (`ssconvert --recalc`)
# and LibreOffice (headless, every formula recalculated on load) on that very workbook with every
# quantity as a native formula and no cached results (bench/make_native_formula_workbook.py
# --from): all three read and write the same shared strings, guides, font runs, styles and row
# heights, and the other two compute what our engine computes. For comparison with earlier
# figures the two also run on the lean equivalent (the same rows and texts as inline strings,
# nothing else). Runs alternate between all five, so all see the same load; prints the median
# wall time, CPU time (user + system) and peak memory of each and the ratios (goals: at least
# 4 x Gnumeric, at least 15 x LibreOffice, on the same workbook).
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
lean="$work/lean.xlsx"

echo "making the ${rows}-row workbooks (ours, ours with native formulas, the lean one) ..."
"$generator" "$rows" "$ours"
python3 "$here/make_native_formula_workbook.py" "$rows" "$native" --from "$ours"
python3 "$here/make_native_formula_workbook.py" "$rows" "$lean"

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
# shellcheck disable=SC2034
gnumeric_lean=("$work/gnumeric-lean.txt" "$work/gnumeric-lean-out.xlsx"
    ssconvert --recalc "$lean" "$work/gnumeric-lean-out.xlsx")
# shellcheck disable=SC2034
libreoffice_lean=("$work/libreoffice-lean.txt" "$work/lo-out/lean.xlsx"
    soffice -env:UserInstallation="file://$profile" --headless --norestore
    --convert-to xlsx --outdir "$work/lo-out" "$lean")
run_alternating "$runs" quvero_side gnumeric_side libreoffice_side gnumeric_lean libreoffice_lean

# ratio_line LABEL PEER_RECORD GOAL
ratio_line() {
    printf '%-34s %5s x wall, %5s x CPU  (%s)\n' "$1" \
        "$(ratio "$2" "$work/quvero.txt" 1)" "$(ratio "$2" "$work/quvero.txt" 2)" "$3"
}

echo
echo "open + recalculate + save, ${rows} rows, median of $runs runs"
printf '%-24s %11s %11s %12s\n' "" "wall time" "CPU time" "peak memory"
median_line "quvero recalc" "$work/quvero.txt"
median_line "Gnumeric (ssconvert)" "$work/gnumeric.txt"
median_line "LibreOffice (headless)" "$work/libreoffice.txt"
median_line "Gnumeric, lean" "$work/gnumeric-lean.txt"
median_line "LibreOffice, lean" "$work/libreoffice-lean.txt"
echo
ratio_line "Gnumeric/quvero:" "$work/gnumeric.txt" "goal: at least 4 x"
ratio_line "LibreOffice/quvero:" "$work/libreoffice.txt" "goal: at least 15 x"
ratio_line "Gnumeric/quvero, lean workbook:" "$work/gnumeric-lean.txt" "for comparison"
ratio_line "LibreOffice/quvero, lean workbook:" "$work/libreoffice-lean.txt" "for comparison"
