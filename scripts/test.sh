#!/usr/bin/env bash
# Sets up everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build} scripts/setup.sh
export QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
