#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs what the build needs, builds, then
#   ./run.sh demo   builds only the window program and starts it against the built-in reader model
#   ./run.sh test   builds everything (programs, tests, benchmarks) and runs the test suite
#   ./run.sh windows  cross-builds the Windows programs and tests into build-windows/ (Qt for Windows
#                   is built once from Debian's source into ZORVI_WINDOWS_CACHE), runs the tests
#                   under Wine, packs the setup program and the zip, and tries the setup in a
#                   fresh Wine prefix (tools/windows/test-setup.sh)
#   ./run.sh sanitize  builds the programs and tests with AddressSanitizer and UndefinedBehaviorSanitizer
#                      (leak detection on) into build-asan and runs the suite there
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  demo|test|sanitize|windows) ;;
  *) echo "usage: $0 demo|test|sanitize|windows" >&2; exit 2 ;;
esac

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev qt6-translations-l10n
  libqt6sql6-sqlite
  libftdi1-dev libusb-1.0-0-dev zlib1g-dev
  fonts-dejavu-core
)
if [ "$mode" != demo ]; then
  # The tests, the benchmarks, the tools that check the installed files and build the .deb, and
  # bash-completion, whose helpers the completion test runs the script with.
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils appstream mandoc dpkg-dev
    bash-completion
  )
fi
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = windows ]; then
  # Installs what it needs, builds zlib, GoogleTest and Qt for Windows unless cached, and
  # names their folders on its last two lines.
  prefixes=$(tools/windows/build-qt.sh | tee /dev/stderr | sed -n 's/^ZORVI_WINDOWS_\(QT\|DEPS\)=//p')
  qt_prefix=$(sed -n 1p <<<"$prefixes")
  deps_prefix=$(sed -n 2p <<<"$prefixes")
  # The COM port tests under Wine talk to the Linux reader model: it is built in the Linux build
  # folder (configured as `test` does) and named to the Windows configure.
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DZORVI_WERROR=ON -DZORVI_BUILD_TESTS=ON -DZORVI_BUILD_BENCH=ON
  fi
  cmake --build build -j "$(nproc)" --target zorvi-reader-sim
  cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DZORVI_WINDOWS_PREFIXES="$qt_prefix;$deps_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DZORVI_WERROR=OFF -DZORVI_BUILD_TESTS=ON -DZORVI_BUILD_BENCH=OFF \
    -DZORVI_HOST_READER_SIM="$PWD/build/zorvi-reader-sim"
  # Everything that compiles is built (-k 0); the first failure still fails the run.
  cmake --build build-windows -j "$(nproc)" -- -k 0
  ctest --test-dir build-windows --output-on-failure -j "$(nproc)" --timeout 300
  cmake --build build-windows --target windows_package
  # The setup as a user meets it: installed into a fresh Wine prefix, run, uninstalled.
  shown=$(sed -n 's/.*program_version = "\(.*\)";/\1/p' build-windows/generated/program_version.h)
  tools/windows/test-setup.sh --setup "build-windows/zorvi-dumper-${shown%% *}-setup.exe" \
    --bin build-windows/bin --expect-version "$shown"
  exit 0
fi

# The tests (and CI) build with warnings as errors; the demo must start whatever the compiler says.
if [ "$mode" = demo ]; then
  # Only the window program (a fraction of the time the whole build takes).
  cmake -S . -B build -G Ninja -DZORVI_WERROR=OFF -DZORVI_BUILD_TESTS=OFF -DZORVI_BUILD_BENCH=OFF
  cmake --build build -j "$(nproc)" --target zorvi-dumper
  # The built-in reader model holds a demo card; set ZORVI_DEVICE to use a real reader instead.
  ZORVI_DEVICE="${ZORVI_DEVICE:-sim:}" exec ./build/zorvi-dumper
fi
if [ "$mode" = sanitize ]; then
  # The benchmarks measure speed, which the sanitizers change: they are left out here. Any report
  # fails the test that caused it; Qt's own one-time allocations are named in the suppressions.
  cmake -S . -B build-asan -G Ninja -DZORVI_WERROR=ON -DZORVI_SANITIZE=ON -DZORVI_BUILD_TESTS=ON -DZORVI_BUILD_BENCH=OFF
  cmake --build build-asan -j "$(nproc)"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan_suppressions.txt:print_suppressions=0"
  exec ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
fi
cmake -S . -B build -G Ninja -DZORVI_WERROR=ON -DZORVI_BUILD_TESTS=ON -DZORVI_BUILD_BENCH=ON
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
