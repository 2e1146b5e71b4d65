#!/usr/bin/env bash
# Installs the dependencies, builds Quvero and runs the main job on the bundled example: a copy
# of examples/project.xlsx in the build folder (the committed file is never changed) is
# recalculated and its quantities are printed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${BUILD_DIR:-$here/build}"
mkdir -p "$build/example"
cp "$here/examples/project.xlsx" "$build/example/project.xlsx"
cd "$build/example"
echo "$ quvero recalc project.xlsx --print"
"$build/cli/quvero" recalc project.xlsx --print
