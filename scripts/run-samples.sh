#!/usr/bin/env bash
# Sets up everything and runs Quillet's main job from the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build/app/qlt -x
