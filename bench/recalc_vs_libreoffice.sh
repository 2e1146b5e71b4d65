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

build_dir="${1:-${BUILD_DIR:-}}"
runs="${RUNS:-5}"
rows="${ROWS:-60000}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

die() {
    echo "recalc_vs_libreoffice: $*" >&2
    exit 2
}

[[ -n "$build_dir" ]] || die "give the build folder as argument or BUILD_DIR"
quvero="$build_dir/cli/quvero"
generator="$build_dir/bench/make_installation_workbook"
[[ -x "$quvero" ]] || die "$quvero is missing (build the quvero target)"
[[ -x "$generator" ]] || die "$generator is missing (build the make_installation_workbook target)"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (apt-get install time)"
command -v soffice > /dev/null || die "soffice is missing (apt-get install libreoffice-calc-nogui)"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
book="$work/installation.xlsx"

# shellcheck source=bench/recalc_timing.sh
source "$here/recalc_timing.sh"
profile="$work/lo-profile"
write_recalculating_profile "$profile"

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
