#!/usr/bin/env bash
# Renders every window and dialog into PNG files under a real X server (Xvfb), in the default
# style and with a dark palette: scripts/screenshots.sh [FOLDER] (default build/screenshots).
# The operation window runs the sample find on the qltf10 adapter, registered in a temporary
# registry. The main window's picture and the operation window's Action and Progress pages are
# copied to docs/ for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --build build --target ui_screenshots qltf10 qltregsvr >/dev/null

home=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$home" "$work"' EXIT
cp samples/* "$work"/
export QUILLET_HOME=$home
build/platform/qltregsvr/qltregsvr "$(realpath build/adapter/qltf10.so)" >/dev/null

mkdir -p "$out"
for mode in light dark; do
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        build/tests/ui/ui_screenshots "$out" "$work/find-customer.qlo" "$mode" qltf10
done
mkdir -p docs
cp "$out/main-window.png" docs/main-window.png
cp "$out/operation-action.png" "$out/operation-progress.png" docs/
echo "pictures in $out"
