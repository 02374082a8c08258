#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt (when missing) and builds Quillet in
# build/ (Release unless BUILD_TYPE says otherwise). BUILD_DIR, CMAKE_ARGS and BUILD_TARGETS
# (targets to build instead of all) change that.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t packages < <(grep -v '^\s*#' scripts/packages.txt | grep -v '^\s*$')
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The user locales under which the tests run the engine (tests/support/scoped_locale.h); a
# locale that cannot be generated makes those tests skip with a message.
for loc in de_DE.UTF-8 tr_TR.UTF-8 de_DE.ISO-8859-1 tr_TR.ISO-8859-9; do
    norm=$(echo "${loc#*.}" | tr -d '-' | tr '[:upper:]' '[:lower:]')
    locale -a 2>/dev/null | grep -qx "${loc%%.*}.$norm" && continue
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo localedef -i "${loc%%.*}" -f "${loc#*.}" "$loc" ||
        echo "setup: locale $loc cannot be generated; its tests will be skipped" >&2
done

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_ARGS:-}
cmake --build "$build_dir" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
