#!/usr/bin/env bash
# Open + recalculate + save of the 60,000-row installation workbook: `quvero recalc IN -o OUT`
# against LibreOffice headless opening the same file with every formula recalculated on load
# and saving it as .xlsx. Reports the median wall time and peak memory of each and the ratio.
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

# A throw-away LibreOffice profile that recalculates every formula of an .xlsx file on load
# (by default it keeps the cached results).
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

# Runs a command under GNU time; appends "seconds kilobytes" to the file named first.
timed() {
    local record="$1"
    shift
    local start end
    start="$(date +%s.%N)"
    /usr/bin/time -f "%M" -o "$work/rss" "$@" > "$work/last.log" 2>&1 || {
        cat "$work/last.log" >&2
        die "failed: $*"
    }
    end="$(date +%s.%N)"
    awk -v a="$start" -v b="$end" -v k="$(tail -n 1 "$work/rss")" 'BEGIN { print b - a, k }' >> "$record"
}

# The median of one column (1: seconds, 2: kilobytes) of a record.
median() {
    sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "making the ${rows}-row installation workbook ..."
"$generator" "$rows" "$book"

soffice_convert=(soffice -env:UserInstallation="file://$profile" --headless --norestore
    --convert-to xlsx --outdir "$work/lo-out" "$book")
quvero_recalc=("$quvero" recalc "$book" -o "$work/quvero-out.xlsx" --no-progress)

echo "one untimed run of each (LibreOffice sets up its profile) ..."
"${quvero_recalc[@]}" > /dev/null 2>&1 || die "quvero recalc failed on $book"
"${soffice_convert[@]}" > /dev/null 2>&1 || true

# The runs alternate, so that both sides see the same load on a shared machine.
echo "$runs runs of each, alternating ..."
for ((i = 1; i <= runs; i++)); do
    rm -f "$work/quvero-out.xlsx"
    timed "$work/quvero.txt" "${quvero_recalc[@]}"
    [[ -s "$work/quvero-out.xlsx" ]] || die "quvero recalc wrote no file"
    rm -rf "$work/lo-out"
    timed "$work/libreoffice.txt" "${soffice_convert[@]}"
    [[ -s "$work/lo-out/installation.xlsx" ]] || die "LibreOffice wrote no file"
done

q_time="$(median "$work/quvero.txt" 1)"
q_rss="$(median "$work/quvero.txt" 2)"
l_time="$(median "$work/libreoffice.txt" 1)"
l_rss="$(median "$work/libreoffice.txt" 2)"
ratio="$(awk -v l="$l_time" -v q="$q_time" 'BEGIN { print l / q }')"

echo
echo "open + recalculate + save, ${rows} rows, median of $runs runs"
printf '%-26s %12s %14s\n' "" "wall time" "peak memory"
printf '%-26s %10.2f s %11.0f MB\n' "quvero recalc" "$q_time" "$(awk -v k="$q_rss" 'BEGIN { print k / 1024 }')"
printf '%-26s %10.2f s %11.0f MB\n' "LibreOffice (headless)" "$l_time" "$(awk -v k="$l_rss" 'BEGIN { print k / 1024 }')"
printf '%-26s %10.1f x  (goal: at least 10 x)\n' "ratio LibreOffice/quvero" "$ratio"
