#!/usr/bin/env bash
# How `quvero recalc` (open + recalculate + save) grows with the workbook: the installation
# workbook at 7,500 to 60,000 rows in one quantity sheet, and 50,000 rows in each of two and of
# four sheets (up to 200,000 rows). Runs alternate between the sizes; prints the median wall
# time, CPU time and peak memory of each and the wall time per 1,000 rows, which stays level
# when the growth is linear.
#
#   bench/recalc_scaling.sh [BUILD_DIR]     (or BUILD_DIR=... in the environment)
#
# Environment: RUNS (default 5) runs of each. Builds nothing: BUILD_DIR must hold cli/quvero and
# bench/make_installation_workbook. Needs GNU time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/recalc_timing.sh
source "$here/recalc_timing.sh"
recalc_bench_setup recalc_scaling "${1:-}"

# Each size: rows per sheet and sheets.
sizes=("7500 1" "15000 1" "30000 1" "60000 1" "50000 2" "50000 4")
contenders=()
echo "making the workbooks ..."
for size in "${sizes[@]}"; do
    read -r per_sheet sheets <<< "$size"
    name="rows$((per_sheet * sheets))"
    "$generator" "$per_sheet" "$work/$name.xlsx" "$sheets"
    # An array named after the size, which run_alternating takes by name.
    declare -n contender="$name"
    # shellcheck disable=SC2034
    contender=("$work/$name.txt" "$work/$name-out.xlsx"
        "$quvero" recalc "$work/$name.xlsx" -o "$work/$name-out.xlsx" --no-progress)
    unset -n contender
    contenders+=("$name")
done
run_alternating "$runs" "${contenders[@]}"

echo
echo "open + recalculate + save, median of $runs runs"
printf '%-24s %11s %11s %12s %14s\n' "" "wall time" "CPU time" "peak memory" "per 1,000 rows"
for size in "${sizes[@]}"; do
    read -r per_sheet sheets <<< "$size"
    total=$((per_sheet * sheets))
    where="in $sheets sheets"
    [[ "$sheets" == 1 ]] && where="in 1 sheet"
    line="$(median_line "$total rows $where" "$work/rows$total.txt")"
    printf '%s %11.1f ms\n' "$line" "$(awk -v w="$(median "$work/rows$total.txt" 1)" \
        -v n="$total" 'BEGIN { print w * 1000000 / n }')"
done
