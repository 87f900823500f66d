#!/usr/bin/env bash
# Builds the release of the 32-bit program: a Windows Installer package and a
# portable zip, named with the version from the file VERSION, in build/package.
#   scripts/package.sh [--version X.Y.Z] [--output FOLDER]
# --version gives the package another version number (the installer test builds an
# older one to upgrade from); the program inside stays the one built.
set -euo pipefail
cd "$(dirname "$0")/.."
version="$(head -n 1 VERSION)"
output=build/package
while [ $# -gt 0 ]; do
    case "$1" in
        --version) version="$2"; shift 2 ;;
        --output) output="$2"; shift 2 ;;
        *) echo "Usage: $0 [--version X.Y.Z] [--output FOLDER]" >&2; exit 2 ;;
    esac
done
command -v wixl >/dev/null || { echo "wixl is missing: bash scripts/deps.sh" >&2; exit 1; }

[ -f build/win32/build.ninja ] || cmake --preset win32
cmake --build build/win32 -j2 --target quillet
program=build/win32/quillet.exe

mkdir -p "$output"
msi="$output/Quillet-$version.msi"
# wixl finds source files only relative to the folder of the WiX source.
# The licences of the libraries built into the program travel with it.
licence=deps/pcre2/LICENCE
[ -f "$licence" ] || { echo "$licence is missing: bash scripts/deps.sh" >&2; exit 1; }
wixl --arch x86 -D Version="$version" -D ProgramFile="$(realpath --relative-to=packaging "$program")" \
    -D IconFile=../resources/quillet.ico -D Pcre2Licence="$(realpath --relative-to=packaging "$licence")" \
    -o "$msi" packaging/quillet.wxs

# The portable form: the program alone runs from any folder.
zip_root="$(mktemp -d)"
trap 'rm -rf "$zip_root"' EXIT
mkdir "$zip_root/Quillet-$version"
cp "$program" "$zip_root/Quillet-$version/quillet.exe"
cp "$licence" "$zip_root/Quillet-$version/PCRE2-LICENCE.txt"
zip_file="$(cd "$output" && pwd)/Quillet-$version-portable.zip"
rm -f "$zip_file"
(cd "$zip_root" && zip -q -r "$zip_file" "Quillet-$version")
echo "$msi"
echo "$output/Quillet-$version-portable.zip"
