# Sourced by the scripts: a Wine prefix of the build's own and a virtual X display.
# Sets WINEPREFIX, WINEDEBUG, DISPLAY; start_display/stop_display manage Xvfb.
QUILLET_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$QUILLET_ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
# Both loaders are installed. /usr/bin/wine starts the 32-bit one first even for a
# 64-bit program, which costs every process about 0.8 s of emulation here, so each
# kind of program is started with its own loader.
WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine

# Runs a program with the loader of its kind (read from its PE header).
wine_run() {
    local program="$1"
    shift
    if [ "$(od -An -t x2 -j "$(( $(od -An -t u4 -j 60 -N 4 "$program") + 24 ))" -N 2 "$program" | tr -d ' ')" = 010b ]; then
        "$WINE32" "$program" "$@"
    else
        "$WINE64" "$program" "$@"
    fi
}

# Registry writes through the 64-bit reg.exe; HKLM\Software has two views, and
# the flag names the one a script means.
wine_reg() { "$WINE64" reg "$@"; }

prepare_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        "$WINE64" wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        # A crash must end the program, not open Wine's debugger and wait; 32-bit
        # programs read the 32-bit view.
        local view
        for view in /reg:64 /reg:32; do
            wine_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 0 /f $view >/dev/null 2>&1 || true
            wine_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d "" /f $view >/dev/null 2>&1 || true
        done
        # All windows inside one virtual desktop: without a window manager on the
        # display, Wine otherwise waits about 2 s whenever a top-level window hides.
        wine_reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1 || true
        wine_reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x1024 /f >/dev/null 2>&1 || true
        wineserver -w
    fi
    # Keep the server warm for the run.
    wineserver -p >/dev/null 2>&1 || true
}

XVFB_PID=""
start_display() {
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            export DISPLAY=":$n"
            for _ in $(seq 1 50); do
                xdpyinfo -display ":$n" >/dev/null 2>&1 && return 0
                sleep 0.1
            done
            kill "$XVFB_PID" 2>/dev/null || true
        fi
    done
    echo "No free X display" >&2
    return 1
}

stop_display() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}

# Starts the prefix's desktop process with its output detached, so that it does not
# hold the output pipe of the first program that runs (ctest would wait for it).
warm_up_desktop() {
    local program="$1"
    wine_run "$program" --gtest_list_tests </dev/null >/dev/null 2>&1 || true
}

# A Wine session for the rest of the calling script: the prefix, a virtual display,
# and at the script's exit the end of the Wine server and of the display.
#   start_wine_session [--use-display] [WARM_UP_PROGRAM]
# --use-display keeps an X display the caller already has (DISPLAY set) instead of
# starting one; WARM_UP_PROGRAM (a test program) starts the prefix's desktop.
start_wine_session() {
    local use_display=0
    if [ "${1:-}" = "--use-display" ]; then
        use_display=1
        shift
    fi
    prepare_prefix
    if [ "$use_display" = 0 ] || [ -z "${DISPLAY:-}" ]; then
        start_display || return 1
    fi
    trap end_wine_session EXIT
    if [ -n "${1:-}" ]; then
        warm_up_desktop "$1"
    fi
    return 0
}

end_wine_session() {
    wineserver -k >/dev/null 2>&1 || true
    stop_display
}

# True when the session runs on a display of its own.
own_display() { [ -n "$XVFB_PID" ]; }
