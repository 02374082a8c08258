#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs each for a fixed time,
# seeded from the samples and fuzz/seeds/. Usage: scripts/fuzz.sh [seconds per target, default
# 60] [target...]. With FUZZ_RUNS set, each target runs that many inputs from a fixed seed
# (FUZZ_SEED, default 1), so a run can be repeated exactly; the time then only caps it.
# A failure leaves its input in build-fuzz/findings/<target>/ and ends the script with an error;
# an input that once failed goes into fuzz/seeds/<target>/, so every later run tries it first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(module_fuzz ini_fuzz qlo_fuzz cli_fuzz)

build=build-fuzz
CC=clang CXX=clang++ BUILD_DIR=$build BUILD_TYPE=RelWithDebInfo BUILD_TARGETS=fuzz_targets \
    CMAKE_ARGS="-DQUILLET_FUZZ=ON ${CMAKE_ARGS:-}" scripts/setup.sh

# Seeds: the sample modules for the module reader, the sample documents for the INI and
# operation document readers, a few argument lists (one argument a line) for the command line.
seed() {
    local dir=$build/seeds/$1
    shift
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$@" "$dir"/
}
seed module_fuzz samples/*.fmb samples/*.mmb samples/*.olb samples/*.pll
seed ini_fuzz samples/*.qlo
seed qlo_fuzz samples/*.qlo fuzz/seeds/qlo_fuzz/*
# The operation documents name the library of the adapter that reads them; the fuzz target has
# no adapter registered, so its seeds name the library of the built-in one.
sed -i 's/^Library=.*/Library=qltdefault/' "$build"/seeds/qlo_fuzz/*.qlo
seed cli_fuzz fuzz/seeds/cli_fuzz/*

repeatable=()
[ -n "${FUZZ_RUNS:-}" ] && repeatable=(-runs="$FUZZ_RUNS" -seed="${FUZZ_SEED:-1}")

status=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    echo "== $target: ${seconds}s"
    if ! (cd "$findings" && "../../fuzz/$target" -max_total_time="$seconds" -max_len=65536 \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${repeatable[@]}" \
            "../../corpus/$target" "../../seeds/$target" >"../$target.log" 2>&1); then
        echo "$target failed; its log: $build/findings/$target.log"
        tail -n 40 "$build/findings/$target.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$build/findings/$target.log" || true
    fi
done
exit $status
