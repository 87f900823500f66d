# i686 Windows build (the shipped product) with the posix thread model of MinGW-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLET_TRIPLE i686-w64-mingw32)
# Wine's own libraries: what the import check resolves the programs' imports against.
set(QUILLET_WINE_DLLS /usr/lib/i386-linux-gnu/wine/i386-windows)
# The loader of this build's kind of program (both are installed; the 32-bit one
# runs under user-mode emulation here).
set(QUILLET_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
