#!/usr/bin/env bash
# Regenerates docs/dialogs/*.png: every dialog of Calcbridge as it opens in the workbench,
# taken by the workbench's dialog test (offscreen, with the Noto CJK fonts of install-deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target test_workbench companion_workbook_files companion_help
mkdir -p "$root/docs/dialogs"
QT_QPA_PLATFORM=offscreen QUVERO_DIALOG_SHOTS="$root/docs/dialogs" \
  "$build/tests/workbench/test_workbench" --gtest_filter='DialogsTest.EveryDialog*' || true
ls "$root/docs/dialogs"
