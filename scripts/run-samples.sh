#!/usr/bin/env bash
# Sets up everything and runs Quillet's main job from the command line: installs and builds
# (scripts/setup.sh), registers the qltf10 adapter in the user's registry, selects it when no
# adapter is selected yet, and runs a list-only find over the sample modules.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build/platform/qltregsvr/qltregsvr build/adapter/qltf10.so >/dev/null

store=${QUILLET_HOME:-${XDG_CONFIG_HOME:-$HOME/.config}/quillet}
choose=()
grep -qi '^"QltGuid"="{' "$store/HKCU.reg" 2>/dev/null || choose=(-adapter qltf10)

cd samples
exec ../build/app/qlt "${choose[@]}" -exec find-customer.qlo
