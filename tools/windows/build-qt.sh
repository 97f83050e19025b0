#!/usr/bin/env bash
# Builds, once, what the Windows cross build links against, from Debian 12's own source packages,
# into a cache outside the work tree (ZORVI_WINDOWS_CACHE, default /var/cache/zorvi-windows):
#   deps-x86_64-w64-mingw32/           zlib (Debian's zlib source, static) and GoogleTest
#                                      (/usr/src/googletest, static)
#   qt-6.4.2-x86_64-w64-mingw32/       qtbase from Debian's qt6-base source: Core, Gui, Widgets,
#                                      Sql with the SQLite driver (SQLite from Debian's sqlite3
#                                      source), Test, the qwindows and minimal platform
#                                      plugins and the windowsvista style
# Each folder holds a stamp file naming its exact configuration; a folder whose stamp matches is
# not built again. Installs the Debian packages it needs with apt-get (adding a deb-src entry for
# bookworm when there is none). The long compiles run under `nice -n 19` with
# ZORVI_WINDOWS_JOBS jobs (default 2). Prints the two prefixes, one a line, on the last lines as
#   ZORVI_WINDOWS_QT=... and ZORVI_WINDOWS_DEPS=...
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
toolchain=$source_root/cmake/mingw-w64.cmake
cache=${ZORVI_WINDOWS_CACHE:-/var/cache/zorvi-windows}
jobs=${ZORVI_WINDOWS_JOBS:-2}
triple=x86_64-w64-mingw32
qt_version=6.4.2

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# --- Packages --------------------------------------------------------------------------------
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64 nsis zip icoutils
  cmake ninja-build perl tcl make dpkg-dev xauth xvfb
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6sql6-sqlite
  qt6-translations-l10n
  googletest
)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The host Qt's version is the one built for Windows: the cross build takes moc, rcc and uic from it.
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
case "$host_qt" in
  "$qt_version"+*|"$qt_version"-*) ;;
  *) echo "build-qt.sh: the host Qt is $host_qt, not $qt_version" >&2; exit 1 ;;
esac

# Adds a deb-src entry for bookworm when apt knows no source packages yet.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  echo "Adding a deb-src entry for Debian 12 (bookworm)"
  $sudo tee /etc/apt/sources.list.d/zorvi-debian-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update
}

# Before the stamps: the SQLite version in the Qt stamp comes from the source packages' list.
ensure_deb_src

# --- Prefixes and their stamps ---------------------------------------------------------------
deps_prefix=$cache/deps-$triple
qt_prefix=$cache/qt-$qt_version-$triple
src=$cache/src
work=$cache/work
mkdir -p "$cache" "$src" "$work"

mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
toolchain_sum=$(sha256sum "$toolchain" | cut -c1-16)
# The cache builds against its own copy of the toolchain file, so that any checkout of the
# project (a second work tree, a fresh clone) finds the same configuration and reuses the build.
cp "$toolchain" "$cache/mingw-w64-$toolchain_sum.cmake"
toolchain=$cache/mingw-w64-$toolchain_sum.cmake

deps_stamp_text="zlib (Debian source zlib, static) + GoogleTest $(dpkg-query -W -f='${Version}' googletest) (static)
compiler g++-mingw-w64-x86-64-posix $mingw_version, toolchain file $toolchain_sum"

qt_cmake_args=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DZORVI_WINDOWS_PREFIXES="$deps_prefix"
  -DCMAKE_INSTALL_PREFIX="$qt_prefix"
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=OFF
  -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF
  -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF
  -DFEATURE_testlib=ON
  -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=ON -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_png=ON -DFEATURE_system_png=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=ON
  -DFEATURE_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
)
# Changes to Debian's qt6-base source for this configuration, applied once after unpacking.
qt_patches=("$here"/patches/qtbase-*.patch)
qt_patch_sum=$(cat "${qt_patches[@]}" | sha256sum | cut -c1-16)
qt_stamp_text="qtbase $host_qt (Debian source qt6-base, patches $qt_patch_sum) for $triple, SQLite $(apt-cache showsrc sqlite3 2>/dev/null | sed -n 's/^Version: //p' | head -1) (Debian source sqlite3, bundled into the driver)
compiler g++-mingw-w64-x86-64-posix $mingw_version, toolchain file $toolchain_sum
cmake ${qt_cmake_args[*]}"

stamp_matches() { # folder, expected text
  [ -f "$1/zorvi-build-stamp.txt" ] && [ "$(cat "$1/zorvi-build-stamp.txt")" = "$2" ]
}

# Unpacks a Debian source package (patches applied) into $src once; prints its folder.
unpack_source() { # source package, version or empty
  local package=$1 version=${2:-}
  local folder
  folder=$(find "$src" -maxdepth 1 -type d -name "$package-*" | head -1)
  if [ -z "$folder" ]; then
    ensure_deb_src
    (cd "$src" && apt-get source "$package${version:+=$version}" >&2)
    folder=$(find "$src" -maxdepth 1 -type d -name "$package-*" | head -1)
  fi
  echo "$folder"
}

# --- zlib and GoogleTest ---------------------------------------------------------------------
if stamp_matches "$deps_prefix" "$deps_stamp_text"; then
  echo "Windows zlib and GoogleTest: cached in $deps_prefix"
else
  rm -rf "$deps_prefix" "$work/zlib" "$work/googletest"
  zlib_src=$(unpack_source zlib)
  cp -a "$zlib_src" "$work/zlib"
  # Debian's zlib source has no win32 makefile: the library's files, compiled one by one.
  for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
              inftrees trees uncompr zutil; do
    $triple-gcc-posix -O2 -c "$work/zlib/$name.c" -o "$work/zlib/$name.o"
  done
  $triple-ar rcs "$work/zlib/libz.a" "$work"/zlib/*.o
  mkdir -p "$deps_prefix/include" "$deps_prefix/lib"
  cp "$work/zlib/zlib.h" "$work/zlib/zconf.h" "$deps_prefix/include/"
  cp "$work/zlib/libz.a" "$deps_prefix/lib/"
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps_prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
  nice -n 19 cmake --build "$work/googletest" -j "$jobs"
  cmake --install "$work/googletest"
  printf '%s\n' "$deps_stamp_text" >"$deps_prefix/zorvi-build-stamp.txt"
fi

# --- Qt --------------------------------------------------------------------------------------
if stamp_matches "$qt_prefix" "$qt_stamp_text"; then
  echo "Windows Qt $qt_version: cached in $qt_prefix"
else
  rm -rf "$qt_prefix"
  # An interrupted build of the same configuration carries on where it stopped; any other
  # configuration starts again from nothing.
  if ! stamp_matches "$work/qtbase-build" "$qt_stamp_text"; then
    rm -rf "$work/qtbase-build"
  fi
  qt_src=$(unpack_source qt6-base "$host_qt")
  for qt_patch in "${qt_patches[@]}"; do
    if ! patch -d "$qt_src" -p1 -R --dry-run -s -f <"$qt_patch" >/dev/null 2>&1; then
      patch -d "$qt_src" -p1 -s <"$qt_patch"
    fi
  done
  # Debian's qt6-base source leaves out Qt's copy of SQLite; the driver builds the amalgamation
  # made from Debian's sqlite3 source in its place (src/3rdparty/sqlite, where Qt looks for it).
  if [ ! -f "$qt_src/src/3rdparty/sqlite/sqlite3.c" ]; then
    sqlite_src=$(unpack_source sqlite3)
    rm -rf "$work/sqlite3"
    cp -a "$sqlite_src" "$work/sqlite3"
    (cd "$work/sqlite3" && ./configure --disable-tcl >/dev/null && make sqlite3.c)
    mkdir -p "$qt_src/src/3rdparty/sqlite"
    cp "$work/sqlite3/sqlite3.c" "$work/sqlite3/sqlite3.h" "$work/sqlite3/sqlite3ext.h" \
      "$qt_src/src/3rdparty/sqlite/"
  fi
  if [ ! -f "$work/qtbase-build/build.ninja" ]; then
    cmake -S "$qt_src" -B "$work/qtbase-build" "${qt_cmake_args[@]}"
    printf '%s\n' "$qt_stamp_text" >"$work/qtbase-build/zorvi-build-stamp.txt"
  fi
  nice -n 19 cmake --build "$work/qtbase-build" -j "$jobs"
  cmake --install "$work/qtbase-build"
  printf '%s\n' "$qt_stamp_text" >"$qt_prefix/zorvi-build-stamp.txt"
fi

echo "ZORVI_WINDOWS_QT=$qt_prefix"
echo "ZORVI_WINDOWS_DEPS=$deps_prefix"
