# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads);
# the programs and tests run under Wine. The same file builds the small Qt
# (scripts/windows-qt.sh) and the program against it, so both share one
# C++ runtime: the MinGW DLLs travel with the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# The cross-built Qt is a root of its own, so its packages are found and the
# host's Linux Qt never is.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUOLMA_WINDOWS_QT)
if(QUOLMA_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH "${QUOLMA_WINDOWS_QT}")
  list(APPEND CMAKE_PREFIX_PATH "${QUOLMA_WINDOWS_QT}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian puts the 64-bit loader outside PATH unless the "wine" package is installed.
find_program(QUOLMA_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUOLMA_WINE})
