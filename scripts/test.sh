#!/usr/bin/env bash
# Everything from a fresh machine: packages, both builds, a Wine prefix and a
# virtual display of our own, every test of both builds (each one's import check
# included); non-zero exit on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
make all native || exit 1
status=0
bash scripts/check-format.sh || { echo "Sources differ from the committed format (clang-format -i FILE)"; status=1; }
# The pure code natively, under the sanitizers, and its fuzzers briefly.
build/native/native/native_tests || status=1
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash scripts/fuzz.sh || status=1
source scripts/wine-env.sh
start_wine_session build/win64/unit_tests.exe || exit 1
# The same suite against both builds: the 32-bit one is the product and runs under
# Wine's 32-bit loader through user-mode emulation, several times slower per process.
for build in win64 win32; do
    echo "== Tests of build/$build"
    ctest --test-dir "build/$build" --output-on-failure --timeout 1800 || status=1
done
# The release: the 32-bit installer package installed, upgraded and removed under
# Wine, in a prefix of its own.
bash tests/package/installer_test.sh build/win32 || status=1
exit $status
