#!/usr/bin/env bash
# Sets up everything and runs every test. In CI (CI=true) or with SANITIZE=1 the suite runs a
# second time in a build with the address and undefined-behaviour sanitizers.
# Every test has a time limit of its own (QUILLET_TEST_TIMEOUT); --timeout catches any other.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8

BUILD_DIR=${BUILD_DIR:-build} scripts/setup.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" --timeout 600

# Without the windows: only app/ and ui/ differ between the two configurations, so building qlt
# and starting it in window mode shows that the command line still stands without Qt.
cmake -S . -B build-nogui -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_GUI=OFF >/dev/null
cmake --build build-nogui --target qlt
QUILLET_HOME=$(mktemp -d) build-nogui/app/qlt 2>&1 | grep "the window is not part of this build" >/dev/null

if [ "${CI:-}" = true ] || [ "${SANITIZE:-}" = 1 ]; then
    BUILD_DIR=build-sanitize BUILD_TYPE=Debug CMAKE_ARGS=-DQUILLET_SANITIZE=ON scripts/setup.sh
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" --timeout 600
fi
