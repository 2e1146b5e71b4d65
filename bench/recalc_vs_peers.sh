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

build_dir="${1:-${BUILD_DIR:-}}"
runs="${RUNS:-5}"
rows="${ROWS:-60000}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

die() {
    echo "recalc_vs_peers: $*" >&2
    exit 2
}

[[ -n "$build_dir" ]] || die "give the build folder as argument or BUILD_DIR"
quvero="$build_dir/cli/quvero"
generator="$build_dir/bench/make_installation_workbook"
[[ -x "$quvero" ]] || die "$quvero is missing (build the quvero target)"
[[ -x "$generator" ]] || die "$generator is missing (build the make_installation_workbook target)"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (apt-get install time)"
command -v ssconvert > /dev/null || die "ssconvert is missing (apt-get install gnumeric)"
command -v soffice > /dev/null || die "soffice is missing (apt-get install libreoffice-calc-nogui)"
command -v python3 > /dev/null || die "python3 is missing"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ours="$work/installation.xlsx"
native="$work/native.xlsx"

# A throw-away LibreOffice profile that recalculates every formula of an .xlsx file on load.
profile="$work/lo-profile"
mkdir -p "$profile/user"
cat > "$profile/user/registrymodifications.xcu" << 'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
           xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load">
  <prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU

# Runs a command under GNU time; appends "wall-seconds cpu-seconds kilobytes" to the record.
timed() {
    local record="$1"
    shift
    local start end
    start="$(date +%s.%N)"
    /usr/bin/time -f "%U %S %M" -o "$work/usage" "$@" > "$work/last.log" 2>&1 || {
        cat "$work/last.log" >&2
        die "failed: $*"
    }
    end="$(date +%s.%N)"
    tail -n 1 "$work/usage" | awk -v a="$start" -v b="$end" '{ print b - a, $1 + $2, $3 }' >> "$record"
}

# The median of one column (1: wall seconds, 2: CPU seconds, 3: kilobytes) of a record.
median() {
    sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "making the ${rows}-row workbooks (ours, and one with native formulas) ..."
"$generator" "$rows" "$ours"
python3 "$here/make_native_formula_workbook.py" "$rows" "$native"

quvero_recalc=("$quvero" recalc "$ours" -o "$work/quvero-out.xlsx" --no-progress)
gnumeric_recalc=(ssconvert --recalc "$native" "$work/gnumeric-out.xlsx")
soffice_convert=(soffice -env:UserInstallation="file://$profile" --headless --norestore
    --convert-to xlsx --outdir "$work/lo-out" "$native")

echo "one untimed run of each (LibreOffice sets up its profile) ..."
"${quvero_recalc[@]}" > /dev/null 2>&1 || die "quvero recalc failed on $ours"
"${gnumeric_recalc[@]}" > /dev/null 2>&1 || die "ssconvert failed on $native"
"${soffice_convert[@]}" > /dev/null 2>&1 || true

echo "$runs runs of each, alternating ..."
for ((i = 1; i <= runs; i++)); do
    rm -f "$work/quvero-out.xlsx" "$work/gnumeric-out.xlsx"
    rm -rf "$work/lo-out"
    timed "$work/quvero.txt" "${quvero_recalc[@]}"
    [[ -s "$work/quvero-out.xlsx" ]] || die "quvero recalc wrote no file"
    timed "$work/gnumeric.txt" "${gnumeric_recalc[@]}"
    [[ -s "$work/gnumeric-out.xlsx" ]] || die "Gnumeric wrote no file"
    timed "$work/libreoffice.txt" "${soffice_convert[@]}"
    [[ -s "$work/lo-out/native.xlsx" ]] || die "LibreOffice wrote no file"
done

line() {
    printf '%-24s %9.2f s %9.2f s %9.0f MB\n' "$1" "$(median "$2" 1)" "$(median "$2" 2)" \
        "$(awk -v k="$(median "$2" 3)" 'BEGIN { print k / 1024 }')"
}
ratio() {
    awk -v p="$(median "$1" "$3")" -v q="$(median "$2" "$3")" 'BEGIN { printf "%.1f", p / q }'
}

echo
echo "open + recalculate + save, ${rows} rows, median of $runs runs"
printf '%-24s %11s %11s %12s\n' "" "wall time" "CPU time" "peak memory"
line "quvero recalc" "$work/quvero.txt"
line "Gnumeric (ssconvert)" "$work/gnumeric.txt"
line "LibreOffice (headless)" "$work/libreoffice.txt"
echo
printf 'Gnumeric/quvero:    %s x wall, %s x CPU  (goal: at least 4 x)\n' \
    "$(ratio "$work/gnumeric.txt" "$work/quvero.txt" 1)" "$(ratio "$work/gnumeric.txt" "$work/quvero.txt" 2)"
printf 'LibreOffice/quvero: %s x wall, %s x CPU  (goal: at least 15 x)\n' \
    "$(ratio "$work/libreoffice.txt" "$work/quvero.txt" 1)" "$(ratio "$work/libreoffice.txt" "$work/quvero.txt" 2)"
