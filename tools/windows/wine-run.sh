#!/usr/bin/env bash
# Runs a program of the Windows build under Wine (the cross build's CMAKE_CROSSCOMPILING_EMULATOR):
#   wine-run.sh --prefix WINEPREFIX --bin BIN_FOLDER -- PROGRAM.exe [ARGS...]
# The Wine prefix is created on first use without the Mono and Gecko prompts; Wine's own debug
# output is off; the program finds the DLLs in BIN_FOLDER (WINEPATH) and Qt's plugins in its
# folders there (QT_PLUGIN_PATH), wherever the program itself lies (the test programs lie in
# build-windows/tests/).
set -euo pipefail

prefix="" bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ -z "$prefix" ] || [ -z "$bin" ] || [ $# -eq 0 ]; then
  echo "usage: $0 --prefix WINEPREFIX --bin BIN_FOLDER -- PROGRAM [ARGS...]" >&2
  exit 2
fi

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# Z: is the root of the Unix file system in every Wine prefix.
export WINEPATH="Z:${bin//\//\\}"
export QT_PLUGIN_PATH="Z:${bin}"

wine=$(command -v wine || command -v wine64)

# One process creates the prefix; the others (ctest -j) wait for it.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
  # wineboot returns before the registry is written; the prefix is ready when wineserver ends.
  wineserver -w >/dev/null 2>&1
fi
flock -u 9
exec 9>&-

exec "$wine" "$@"
