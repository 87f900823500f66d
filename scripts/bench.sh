#!/usr/bin/env bash
# Builds and runs every benchmark under Wine, on the 64-bit build (under the user-mode
# emulation that runs the 32-bit build here they would time the emulator); each
# prints "bench <name>: <value> <unit>".
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
make win64 || exit 1
source scripts/wine-env.sh
start_wine_session build/win64/unit_tests.exe || exit 1
status=0
for program in build/win64/bench_*.exe; do
    case "$program" in *bench_trivial.exe) continue ;; esac
    "$WINE64" "$program" </dev/null || status=1
done
exit $status
