# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix thread model, which
# std::thread and std::mutex need), e.g.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DZORVI_WINDOWS_PREFIXES="QT_PREFIX;DEPS_PREFIX" -DQT_HOST_PATH=/usr
# ZORVI_WINDOWS_PREFIXES lists the folders that hold Windows builds of the libraries (Qt, zlib,
# GoogleTest); tools/windows/build-qt.sh makes them. Used by that script for Qt itself too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVI_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVI_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZORVI_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${ZORVI_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Passed on to try_compile projects, which read the toolchain file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVI_WINDOWS_PREFIXES)

# Libraries and headers come from the MinGW sysroot and the prefixes named, never from the
# build machine's /usr; programs (moc, rcc, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVI_MINGW_TRIPLE} ${ZORVI_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine (ctest, gtest_discover_tests).
find_program(ZORVI_WINE NAMES wine wine64)
if(ZORVI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVI_WINE})
endif()
