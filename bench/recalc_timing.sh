# Shared by the recalculation comparisons (recalc_vs_peers.sh, recalc_vs_libreoffice.sh), which
# source it after setting `work` (a scratch folder) and defining `die`: a LibreOffice profile
# that recalculates on load, the timed runs alternating between the contenders, and medians.
# shellcheck shell=bash disable=SC2154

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
    echo "one untimed run of each (LibreOffice sets up its profile) ..."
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
