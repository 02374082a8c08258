#!/usr/bin/env bash
# Times Quillet against the tools a team would script the same jobs with, on a generated corpus
# of forms (bench/corpus_gen), pairwise in one run: each pair runs back to back on fresh copies
# of the corpus, RUNS times, and the median of the pair's ratios is printed (below 1: Quillet
# is faster). Installs xmlstarlet when it is missing. Not a test: CI does not run it.
#
# Usage: bench/peers.sh [modules] [runs]     (BUILD_DIR: the build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."

modules=${1:-100}
runs=${2:-3}
build=$(realpath "${BUILD_DIR:-build}")
qlt=$build/app/qlt
for tool in "$qlt" "$build/bench/corpus_gen" "$build/platform/qltregsvr/qltregsvr"; do
    [ -x "$tool" ] || { echo "peers.sh: $tool is missing; build first (scripts/setup.sh)" >&2; exit 2; }
done
if ! command -v xmlstarlet >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq xmlstarlet >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qlt-peers-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUILLET_HOME=$work/home
mkdir -p "$QUILLET_HOME"
"$build/platform/qltregsvr/qltregsvr" "$build/adapter/qltf10.so" >/dev/null
"$qlt" -adapter qltf10 -? >/dev/null
"$build/bench/corpus_gen" "$work/corpus" "$modules"
cores=$(nproc)
echo "$cores cores; medians of $runs runs"

ns='http://xmlns.oracle.com/Forms'
export LC_ALL=C

# Seconds that the command takes in a fresh copy of the corpus (the copy is not timed, and is
# written to disk before the command starts, so that its writing does not fall into the time).
timed() {
    rm -rf "$work/run"
    cp -r "$work/corpus" "$work/run"
    sync
    (
        cd "$work/run"
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        echo "scale=3; ($end - $start) / 1000000000" | bc
    )
}

# Runs both commands RUNS times, alternating, and prints their median times and the median
# of the ratios first / second.
pair() {
    local label=$1 first=$2 second=$3
    local ratios=() a=() b=()
    for ((r = 0; r < runs; ++r)); do
        local ta tb
        ta=$(timed bash -c "$first")
        tb=$(timed bash -c "$second")
        a+=("$ta")
        b+=("$tb")
        ratios+=("$(echo "scale=3; $ta / $tb" | bc)")
    done
    median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
    printf '%-46s %7.2f s %7.2f s   ratio %5.2f\n' "$label" "$(median "${a[@]}")" \
        "$(median "${b[@]}")" "$(median "${ratios[@]}")"
}

# Whether both commands leave the same files behind; a peer that does another job is no peer.
same_result() {
    local label=$1 first=$2 second=$3 dir
    for dir in first second; do
        rm -rf "$work/$dir"
        cp -r "$work/corpus" "$work/$dir"
    done
    (cd "$work/first" && bash -c "$first" >/dev/null)
    (cd "$work/second" && bash -c "$second" >/dev/null)
    diff -rq "$work/first" "$work/second" >/dev/null || echo "($label: the files differ)"
    rm -rf "$work/first" "$work/second"
}

q="'$qlt'"
has_jobs=$("$qlt" -? | grep -c -- '-jobs' || true)
jobs=""
[ "$has_jobs" -gt 0 ] && jobs="-jobs $cores"

# Each peer does the same job as Quillet: Set writes the prompt of every item, adding it where
# an item has none (sed's result is byte for byte Quillet's); attribute values may hold ">".
item='<Item( [A-Za-z]+="[^"]*")*'
set_qlt="$q $jobs -set Renamed -prop Prompt -type Item *.fmb"
set_xml="xmlstarlet ed -L -N f=$ns -u '//f:Item/@Prompt' -v Renamed \
    -s '//f:Item[not(@Prompt)]' -t attr -n Prompt -v Renamed *.fmb"
set_sed="sed -i -E -e 's/($item Prompt=\")[^\"]*\"/\\1Renamed\"/' \
    -e '/<Item /{/ Prompt=\"/!s/($item)(\\/?>)/\\1 Prompt=\"Renamed\"\\3/}' *.fmb"
repl_qlt="$q $jobs -find cust_no -repl customer_no -prop 'Trigger Text' -type Trigger *.fmb"
repl_sed="sed -i -E '/<Trigger /s/cust_no/customer_no/g' *.fmb"
find_qlt="$q %s -find e -prop Prompt -type Item -list *.fmb"
find_grep="grep -c -E '$item Prompt=\"[^\"]*e' *.fmb"
find_xml="xmlstarlet sel -N f=$ns -t -v \"count(//f:Item[contains(@Prompt,'e')])\" -n *.fmb"

same_result "Set item Prompt / sed -i" "$set_qlt" "$set_sed"
same_result "Replace in trigger texts / sed -i" "$repl_qlt" "$repl_sed"
printf '%-46s %9s %9s\n' "job: Quillet against" "Quillet" "peer"
pair "Set item Prompt / xmlstarlet ed -L" "$set_qlt" "$set_xml"
pair "Set item Prompt / sed -i" "$set_qlt" "$set_sed"
pair "Replace in trigger texts / sed -i" "$repl_qlt" "$repl_sed"
# shellcheck disable=SC2059
pair "list-only find in item Prompts / grep -c" "$(printf "$find_qlt" "$jobs")" "$find_grep"
# shellcheck disable=SC2059
pair "list-only find / xmlstarlet sel count" "$(printf "$find_qlt" "$jobs")" "$find_xml"
if [ "$has_jobs" -gt 0 ]; then
    # Throughput of two jobs against one: the time of -jobs 1 over the time of -jobs 2.
    # shellcheck disable=SC2059
    pair "list-only find: -jobs 1 / -jobs 2" "$(printf "$find_qlt" "-jobs 1")" \
        "$(printf "$find_qlt" "-jobs 2")"
    pair "Set item Prompt: -jobs 1 / -jobs 2" "${set_qlt/$jobs/-jobs 1}" "${set_qlt/$jobs/-jobs 2}"
fi
