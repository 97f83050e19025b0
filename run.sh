#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs what the build needs, builds, then
#   ./run.sh demo   starts the window program against the built-in reader model
#   ./run.sh test   runs the test suite
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  demo|test) ;;
  *) echo "usage: $0 demo|test" >&2; exit 2 ;;
esac

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
  libftdi1-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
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

# The tests (and CI) build with warnings as errors; the demo must start whatever the compiler says.
werror=OFF
if [ "$mode" = test ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DZORVI_WERROR=$werror
cmake --build build -j "$(nproc)"

if [ "$mode" = demo ]; then
  # The built-in reader model holds a demo card; set ZORVI_DEVICE to use a real reader instead.
  ZORVI_DEVICE="${ZORVI_DEVICE:-sim:}" exec ./build/zorvi-dumper
fi
ctest --test-dir build --output-on-failure -j "$(nproc)"
