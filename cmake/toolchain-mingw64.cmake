# x86_64 Windows build with the posix thread model of MinGW-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLET_TRIPLE x86_64-w64-mingw32)
# Wine's own libraries: what the import check resolves the programs' imports against.
set(QUILLET_WINE_DLLS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
# The loader of this build's kind of program (both are installed; the 32-bit one
# runs under user-mode emulation here).
set(QUILLET_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
