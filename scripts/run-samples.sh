#!/usr/bin/env bash
# Sets up everything and runs Quillet's main job from the command line: installs and builds
# (scripts/setup.sh), registers the four adapters (one per Forms release) in the user's
# registry, selects qltf10 when no adapter is selected yet, and runs a list-only find over the
# sample modules.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for adapter in qltf10 qltf9010g qltf90 qltf61; do
    build/platform/qltregsvr/qltregsvr "build/adapter/$adapter.so" >/dev/null
done

store=${QUILLET_HOME:-${XDG_CONFIG_HOME:-$HOME/.config}/quillet}
choose=()
grep -qi '^"QltGuid"="{' "$store/HKCU.reg" 2>/dev/null || choose=(-adapter qltf10)

cd samples
exec ../build/app/qlt "${choose[@]}" -exec find-customer.qlo
