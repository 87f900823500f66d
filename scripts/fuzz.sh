#!/usr/bin/env bash
# Builds the native fuzz targets (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for FUZZ_SECONDS (default 60) seconds.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
[ -f build/native/build.ninja ] || cmake --preset native >/dev/null || exit 1
cmake --build --preset native || exit 1
status=0
for fuzzer in build/native/native/fuzz_*; do
    name=$(basename "$fuzzer")
    corpus="build/native/corpus/$name"
    mkdir -p "$corpus"
    echo "== $name ($seconds s)"
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 20 || status=1
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
