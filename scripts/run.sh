#!/usr/bin/env bash
# Builds the program and starts Quillet (the 32-bit program we ship) under Wine in a virtual desktop on a generated
# folder of sample logs. Uses the current X display, or a virtual one (with a
# screenshot) when there is none.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
# Only what the window needs: the 32-bit program, its editor library and the mail
# tool (the test command builds the rest).
{ [ -f build/win32/build.ninja ] || cmake --preset win32 >/dev/null; } || exit 1
cmake --build --preset win32 --target quillet brainchild mapimail || exit 1
python3 tools/gen_sample_logs.py build/sample-logs 36
# A prefix of its own, set up as a machine where VidEdevedu writes its logs into the
# sample folder (the tests' prefix stays untouched).
export WINEPREFIX="$(pwd -P)/build/run-prefix"
source scripts/wine-env.sh
start_wine_session --use-display || exit 1
folder="Z:$(pwd -P)/build/sample-logs"
folder="${folder//\//\\}"
# The 32-bit program reads the 32-bit view of HKLM\SOFTWARE.
wine_reg add 'HKLM\SOFTWARE\DidOdavori\VidEdevedu\LogFileSettings' /v ResolvedLogFilePath /t REG_SZ \
    /d "$folder" /f /reg:32 >/dev/null 2>&1
echo "Starting Quillet on $folder (display $DISPLAY)"
"$WINE64" explorer /desktop=Quillet,1280x800 build/win32/quillet.exe -folder "$folder" </dev/null >/dev/null 2>&1 &
quillet=$!
if own_display; then
    sleep 5
    import -window root build/run-screenshot.png && echo "Screenshot: build/run-screenshot.png"
    echo "Quillet runs on the virtual display $DISPLAY; press Ctrl+C to stop it."
fi
# Ctrl+C ends the program normally; the session's end stops Wine and the display.
trap 'exit 0' INT TERM
wait $quillet
exit 0
