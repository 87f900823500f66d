#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need, when missing,
# and sets up running 32-bit Windows programs: Wine's 32-bit loader is an i386 Linux
# program, which these machines' kernels refuse to run natively, so it runs through
# qemu user-mode emulation registered with binfmt_misc.
set -euo pipefail
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt_install() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$@"; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

packages=(make cmake ninja-build g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
          wine wine64 xvfb xauth x11-utils fonts-wine fonts-liberation2 googletest imagemagick python3
          clang libclang-rt-14-dev clang-format ccache binfmt-support wine32:i386
          wixl zip dpkg-dev ripgrep)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done

# The machine's own Debian archive and key, with the backports suite beside it: Debian
# 12's qemu 7.2 needs about a minute per Wine process (it will not map memory above
# 0x7ffe0000, and Wine probes its address space some 65,000 times); 10.x starts one in
# a fraction of a second.
backports=/etc/apt/sources.list.d/quillet-bookworm-backports.sources
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    need_update=1
fi
if ! grep -rqs "bookworm-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    uri=$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    key=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: %s\n' \
        "${uri:-http://deb.debian.org/debian}" "${key:-/usr/share/keyrings/debian-archive-keyring.gpg}" |
        $SUDO tee "$backports" >/dev/null
    need_update=1
fi
qemu_ok=0
if installed qemu-user-static; then
    case "$(dpkg-query -W -f='${Version}' qemu-user-static)" in 1:7.*|1:8.*|1:9.*) ;; *) qemu_ok=1 ;; esac
fi
if [ ${#missing[@]} -gt 0 ] || [ $qemu_ok = 0 ] || [ $need_update = 1 ]; then
    $SUDO apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_install "${missing[@]}"
fi
if [ $qemu_ok = 0 ]; then
    echo "Installing qemu-user-static from bookworm-backports"
    apt_install -t bookworm-backports qemu-user-static
fi

# binfmt_misc: the package registers no i386 entry on an x86_64 machine by itself.
# F keeps the interpreter open in the kernel, so the entry is made again whenever it
# names an interpreter other than the one installed now (after an upgrade).
binfmt=/proc/sys/fs/binfmt_misc
interpreter=/usr/libexec/qemu-binfmt/i386-binfmt-P
[ -e "$interpreter" ] || interpreter=/usr/bin/qemu-i386-static
if [ ! -e "$binfmt/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$binfmt"
fi
stamp=/var/lib/quillet-qemu-i386.stamp
current="$(stat -c '%i %Y' "$(readlink -f "$interpreter")")"
if [ -e "$binfmt/qemu-i386" ] && { [ ! -e "$stamp" ] || [ "$(cat "$stamp")" != "$current" ]; }; then
    echo -1 | $SUDO tee "$binfmt/qemu-i386" >/dev/null
fi
if [ ! -e "$binfmt/qemu-i386" ] && [ ! -e "$binfmt/i386" ]; then
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":qemu-i386:M::$magic:$mask:$interpreter:PF" | $SUDO tee "$binfmt/register" >/dev/null
    echo "$current" | $SUDO tee "$stamp" >/dev/null
fi

# PCRE2's source, from Debian's own source package, which the project's CMake builds
# for every architecture (cmake/Pcre2.cmake). The source entry names the machine's
# own archive and key.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pcre2="$root/deps/pcre2"
if [ ! -f "$pcre2/src/pcre2.h.generic" ]; then
    sources=/etc/apt/sources.list.d/quillet-deb-src.sources
    if [ ! -e "$sources" ]; then
        uri=$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
        key=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
        printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: %s\n' \
            "${uri:-http://deb.debian.org/debian}" "${key:-/usr/share/keyrings/debian-archive-keyring.gpg}" |
            $SUDO tee "$sources" >/dev/null
        $SUDO apt-get update
    fi
    work="$(mktemp -d)"
    (cd "$work" && apt-get source -q pcre2)
    mkdir -p "$root/deps"
    rm -rf "$pcre2"
    mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'pcre2-*' | head -n 1)" "$pcre2"
    rm -rf "$work"
fi
