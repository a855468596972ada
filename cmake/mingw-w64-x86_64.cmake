# Toolchain for the Windows x86-64 build with Debian's mingw-w64 (the POSIX
# threads flavour, for std::thread). scripts/cross.sh windows uses it:
#   cmake -S . -B build-windows -DZORVAN_ENGINE_ONLY=ON \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORVAN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVAN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVAN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVAN_MINGW}-windres)

# Libraries and headers come from the mingw-w64 tree only; the host's
# /usr/include never reaches the compiler.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVAN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -O2 as the Linux build has it: at -O3 GCC 12 warns of overlapping copies
# that std::string's inlined code never makes.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for Release builds")

# One program with nothing beside it: libstdc++, libgcc and winpthreads are
# linked in, so it imports only the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The JSON library, Debian's headers alone (cmake/cross-json.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/cross-json.cmake")

# Programs built here run under Wine (try_run, tests).
find_program(ZORVAN_WINE NAMES wine64 wine)
if(ZORVAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZORVAN_WINE}")
endif()
