#!/usr/bin/env bash
# Sets up everything and runs every test. In CI (CI=true) or with SANITIZE=1 the suite runs a
# second time in a build with the address and undefined-behaviour sanitizers, the test programs
# that run threads a third time under ThreadSanitizer, and each fuzz target runs FUZZ_RUNS
# (10000) inputs from a fixed seed, so that a run can be repeated exactly (at most FUZZ_SECONDS,
# 300, each). CI builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8
full=0
if [ "${CI:-}" = true ] || [ "${SANITIZE:-}" = 1 ]; then full=1; fi
werror=""
[ "${CI:-}" = true ] && werror=-DQUILLET_WERROR=ON
# Every test has a time limit of its own (QUILLET_TEST_TIMEOUT); this one catches any other.
ctest_args=(--output-on-failure -j "$(nproc)" --timeout 600)

BUILD_DIR=${BUILD_DIR:-build} CMAKE_ARGS="$werror ${CMAKE_ARGS:-}" scripts/setup.sh
ctest --test-dir "${BUILD_DIR:-build}" "${ctest_args[@]}"

# Without the windows: only app/ and ui/ differ between the two configurations, so building qlt
# and starting it in window mode shows that the command line still stands without Qt.
cmake -S . -B build-nogui -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF $werror >/dev/null
cmake --build build-nogui --target qlt
QUILLET_HOME=$(mktemp -d) build-nogui/app/qlt 2>&1 | grep "the window is not part of this build" >/dev/null

if ((full)); then
    BUILD_DIR=build-sanitize BUILD_TYPE=Debug CMAKE_ARGS="-DQUILLET_SANITIZE=ON $werror" \
        scripts/setup.sh
    ctest --test-dir build-sanitize "${ctest_args[@]}"

    BUILD_DIR=build-tsan BUILD_TYPE=RelWithDebInfo BUILD_TARGETS=thread_tests \
        CMAKE_ARGS="-DQUILLET_TSAN=ON -DQUILLET_GUI=OFF $werror" scripts/setup.sh
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L threads "${ctest_args[@]}"

    CMAKE_ARGS=-DQUILLET_GUI=OFF FUZZ_RUNS=${FUZZ_RUNS:-10000} scripts/fuzz.sh "${FUZZ_SECONDS:-300}"
fi
