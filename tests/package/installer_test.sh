#!/usr/bin/env bash
# The release as an administrator gets it: the 32-bit installer package installed
# silently under Wine in a prefix of its own, the installed program started until
# its main window shows, an upgrade from a package with a lower version, and the
# uninstallation; files, shortcut and registry are checked at each step.
#   tests/package/installer_test.sh [BUILD_FOLDER]   (default build/win32)
set -uo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/win32}"
version="$(head -n 1 VERSION)"
old_version=0.9.0
work="$(mktemp -d)"

failures=0
check() { # check DESCRIPTION COMMAND...
    local description="$1"
    shift
    if "$@" >/dev/null 2>&1; then
        echo "ok   $description"
    else
        echo "FAIL $description"
        failures=$((failures + 1))
    fi
}
absent() { ! "$@"; }

bash scripts/package.sh --output "$work" >/dev/null || { echo "FAIL packaging"; exit 1; }
bash scripts/package.sh --version "$old_version" --output "$work" >/dev/null || { echo "FAIL packaging $old_version"; exit 1; }
cmake --build "$build" --target frame_probe >/dev/null || exit 1
check "portable zip holds the program" sh -c "unzip -l '$work/Quillet-$version-portable.zip' | grep -q 'Quillet-$version/quillet.exe'"
check "portable zip holds the PCRE2 licence" sh -c "unzip -l '$work/Quillet-$version-portable.zip' | grep -q 'Quillet-$version/PCRE2-LICENCE.txt'"

export WINEPREFIX="$PWD/build/wineprefix-package"
rm -rf "$WINEPREFIX"
source scripts/wine-env.sh
start_wine_session || exit 1
trap 'end_wine_session; rm -rf "$work" "$WINEPREFIX"' EXIT

program_dir="$WINEPREFIX/drive_c/Program Files (x86)/Quillet"
# The package asks for the Start menu of all users (ALLUSERS=1); Wine's installer
# puts ProgramMenuFolder in the installing user's Start menu all the same.
shortcuts=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
           "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillet.lnk")
shortcut_exists() { test -f "${shortcuts[0]}" || test -f "${shortcuts[1]}"; }
open_with='HKLM\Software\Classes\Applications\quillet.exe\shell\open\command'
open_with_list='HKLM\Software\Classes\.log\OpenWithList\quillet.exe'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
windows_path() { echo "Z:${1//\//\\}"; }
msi() { "$WINE32" msiexec "$1" "$(windows_path "$2")" /qn; }
# The Uninstall entries of the package: "DisplayVersion" lines, one per product.
installed_versions() { wine_reg query "$uninstall" /s /reg:32 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ {key=$0} /DisplayName/ && /Quillet/ {found[key]=1} /DisplayVersion/ {v[key]=$NF}
         END {for (k in found) print v[k]}'; }
# The classes are one for both views.
registered() { wine_reg query "$1" >/dev/null 2>&1; }
# The installer's own key, in the 32-bit view.
own_key() { wine_reg query 'HKLM\Software\Velmora\Quillet' /reg:32 >/dev/null 2>&1; }
command_is_installed() { wine_reg query "$open_with" /ve 2>/dev/null | tr -d '\r' |
    grep -qF '"C:\Program Files (x86)\Quillet\quillet.exe" "%1"'; }

echo "== install $old_version"
msi /i "$work/Quillet-$old_version.msi"
check "program installed" test -f "$program_dir/quillet.exe"
check "PCRE2 licence installed beside it" test -f "$program_dir/PCRE2-LICENCE.txt"
check "Start menu shortcut" shortcut_exists
check "Open With command" command_is_installed
check "Open With list of .log" registered "$open_with_list"
check "installer's own key" own_key
check "one product, version $old_version" test "$(installed_versions)" = "$old_version"

echo "== upgrade to $version"
msi /i "$work/Quillet-$version.msi"
check "program still installed" test -f "$program_dir/quillet.exe"
check "shortcut still there" shortcut_exists
check "one product, version $version" test "$(installed_versions)" = "$version"
check "Open With command" command_is_installed

echo "== start the installed program"
check "main window shows and the program ends normally" \
    wine_run "$build/frame_probe.exe" 'C:\Program Files (x86)\Quillet\quillet.exe'
check "the program's settings written" wine_reg query 'HKCU\Software\Velmora\Quillet'

echo "== uninstall"
msi /x "$work/Quillet-$version.msi"
check "program folder removed" absent test -e "$program_dir"
check "shortcut removed" absent shortcut_exists
check "Open With command removed" absent registered 'HKLM\Software\Classes\Applications\quillet.exe'
check "Open With list entry removed" absent registered "$open_with_list"
check "installer's own key removed" absent own_key
check "no product left" test -z "$(installed_versions)"
check "user's settings stay" wine_reg query 'HKCU\Software\Velmora\Quillet'

echo "$failures failure(s)"
[ "$failures" = 0 ]
