# Sourced by the Windows build's COM port tests: the Linux reader model (zorvi-reader-sim) on a
# pseudo-terminal, reached from Windows programs under Wine as a COM port.
#   parse_common_options "$@"   reads --reader-sim, --wine-run, --prefix, --bin, --work
#   start_reader COMn ARGS...     starts the model with ARGS and links Wine's COMn to its terminal;
#                                 READER_PID is its process
#   register_port COMn            names the port in Wine's registry too, so that Windows lists it
#                                 (restarts the prefix's wineserver: a prefix of the script's own)
#   stop_reader                   ends it and removes the link
#   run_windows PROGRAM.exe ARGS  runs a program of bin/ under Wine (stdout and stderr as they are)
# Every reader started is stopped when the script exits, whatever the way out.
set -euo pipefail

reader_sim="" wine_run="" prefix="" bin="" work=""
READER_PID="" READER_LINK=""

parse_common_options() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --reader-sim) reader_sim=$2 ;;
      --wine-run) wine_run=$2 ;;
      --prefix) prefix=$2 ;;
      --bin) bin=$2 ;;
      --work) work=$2 ;;
      *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
  done
  for need in reader_sim wine_run prefix bin work; do
    if [ -z "${!need}" ]; then
      echo "missing --${need//_/-}" >&2
      exit 2
    fi
  done
  if [ ! -x "$reader_sim" ]; then
    echo "no reader model at $reader_sim: build zorvi-reader-sim in a Linux build folder and configure with -DZORVI_HOST_READER_SIM=PATH" >&2
    exit 2
  fi
  rm -rf "$work"
  mkdir -p "$work"
  trap end_of_script EXIT
  # The prefix is made before anything is put into it: Wine makes its drives only in a new one.
  "$wine_run" --prefix "$prefix" --bin "$bin" -- cmd.exe /c exit 0
  start_wineserver
}

# One wineserver for the script, kept until it ends and told nothing to print: one that a program
# started would write into whatever output that program had.
start_wineserver() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -p >/dev/null 2>&1
}

end_of_script() {
  stop_reader
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
}

# The Windows path of a file under Wine: Z: is the root of the Unix file system.
windows_path() {
  printf 'Z:%s' "$1"
}

start_reader() {
  local port=$1
  shift
  stop_reader
  local said="$work/reader-$port.out"
  # Gone before the model starts: what the wait below sees is this model's path, never the last one's.
  rm -f "$said"
  "$reader_sim" "$@" >"$said" 2>"$work/reader-$port.err" &
  READER_PID=$!
  # The model prints its terminal's path once it serves it.
  local tries=0
  while [ ! -s "$said" ]; do
    if ! kill -0 "$READER_PID" 2>/dev/null || [ $tries -ge 100 ]; then
      echo "the reader model did not start: $(cat "$work/reader-$port.err")" >&2
      exit 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  mkdir -p "$prefix/dosdevices"
  READER_LINK="$prefix/dosdevices/${port,,}"
  ln -sfn "$(head -n 1 "$said")" "$READER_LINK"
}

# A link in dosdevices opens as \\.\COMn, but only the ports Wine's mount manager made itself
# are in HARDWARE\DEVICEMAP\SERIALCOMM: those it found (/dev/ttyS*) and those named under
# HKLM\Software\Wine\Ports, read when the prefix's wineserver starts.
register_port() {
  local port=$1
  "$wine_run" --prefix "$prefix" --bin "$bin" -- reg add 'HKLM\Software\Wine\Ports' /v "$port" \
    /d "$(readlink "$READER_LINK")" /f >/dev/null
  start_wineserver
}

stop_reader() {
  if [ -n "$READER_PID" ]; then
    kill "$READER_PID" 2>/dev/null || true
    wait "$READER_PID" 2>/dev/null || true
  fi
  if [ -n "$READER_LINK" ]; then
    rm -f "$READER_LINK"
  fi
  READER_PID="" READER_LINK=""
}

run_windows() {
  local program=$1
  shift
  "$wine_run" --prefix "$prefix" --bin "$bin" -- "$bin/$program" "$@"
}
