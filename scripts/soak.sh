#!/usr/bin/env bash
# The long run of the viewer on a folder that five writers fill, rotate and truncate
# (30 minutes unless MINUTES is given), on the 64-bit build under Wine; prints handles,
# memory and the longest time the main window took to answer, at the start and the end.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
make win64 || exit 1
source scripts/wine-env.sh
start_wine_session build/win64/unit_tests.exe || exit 1
"$WINE64" build/win64/soak_quillet.exe "${1:-30}" </dev/null
