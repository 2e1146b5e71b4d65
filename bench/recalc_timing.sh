# Shared by the recalculation comparisons (recalc_vs_peers.sh, recalc_vs_libreoffice.sh), which
# source it and call recalc_bench_setup first: their arguments and tool checks, the scratch
# folder, a LibreOffice profile that recalculates on load, the timed runs alternating between
# the contenders, and medians.
# The globals it sets are for the scripts that source it.
# shellcheck shell=bash disable=SC2034

die() {
    echo "$bench_name: $*" >&2
    exit 2
}

# recalc_bench_setup NAME BUILD_DIR_ARG TOOL:PACKAGE...
#   NAME prefixes the messages; BUILD_DIR_ARG is the script's first argument (BUILD_DIR in the
#   environment otherwise); each TOOL must be on the PATH (PACKAGE says where it comes from),
#   besides quvero, the workbook generator and GNU time, which every comparison needs. Sets
#   build_dir, runs (RUNS, default 5), rows (ROWS, default 60000), quvero, generator, work (a
#   scratch folder removed on exit) and profile (a LibreOffice profile that recalculates).
recalc_bench_setup() {
    bench_name="$1"
    build_dir="${2:-${BUILD_DIR:-}}"
    shift 2
    runs="${RUNS:-5}"
    rows="${ROWS:-60000}"
    [[ -n "$build_dir" ]] || die "give the build folder as argument or BUILD_DIR"
    quvero="$build_dir/cli/quvero"
    generator="$build_dir/bench/make_installation_workbook"
    [[ -x "$quvero" ]] || die "$quvero is missing (build the quvero target)"
    [[ -x "$generator" ]] || die "$generator is missing (build the make_installation_workbook target)"
    [[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (apt-get install time)"
    local tool
    for tool in "$@"; do
        command -v "${tool%%:*}" > /dev/null || die "${tool%%:*} is missing (apt-get install ${tool#*:})"
    done
    [[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    profile="$work/lo-profile"
    write_recalculating_profile "$profile"
}

# A throw-away LibreOffice profile in folder $1 that recalculates every formula of an .xlsx file
# on load (by default LibreOffice keeps the cached results).
write_recalculating_profile() {
    mkdir -p "$1/user"
    cat > "$1/user/registrymodifications.xcu" << 'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
           xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load">
  <prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
}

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

# The ratio of the medians of column $3 of two records, $1 / $2, to one decimal.
ratio() {
    awk -v p="$(median "$1" "$3")" -v q="$(median "$2" "$3")" 'BEGIN { printf "%.1f", p / q }'
}

# One line of the result table: label, then the medians of a record.
median_line() {
    printf '%-24s %9.2f s %9.2f s %9.0f MB\n' "$1" "$(median "$2" 1)" "$(median "$2" 2)" \
        "$(awk -v k="$(median "$2" 3)" 'BEGIN { print k / 1024 }')"
}

# run_alternating RUNS CONTENDER...: each CONTENDER names an array holding its record file, the
# file its run must write, and its command. Every contender runs once untimed first (LibreOffice
# sets up its profile then), then RUNS timed runs of each, alternating, so that all see the same
# load on a shared machine; a run that writes no file stops the benchmark.
run_alternating() {
    local runs="$1"
    shift
    local name i
    echo "one untimed run of each first ..."
    for name in "$@"; do
        local -n untimed="$name"
        "${untimed[@]:2}" > /dev/null 2>&1 || true
        unset -n untimed
    done
    echo "$runs runs of each, alternating ..."
    for ((i = 1; i <= runs; i++)); do
        for name in "$@"; do
            local -n contender="$name"
            rm -f "${contender[1]}"
            timed "${contender[0]}" "${contender[@]:2}"
            [[ -s "${contender[1]}" ]] || die "${contender[2]} wrote no file ${contender[1]}"
            unset -n contender
        done
    done
}
