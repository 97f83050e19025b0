#!/usr/bin/env bash
# Runs the COM port backend's tests (zorvi_com_tests.exe) under Wine with the Linux reader model
# served on a COM port, which those that need a reader take from ZORVI_TEST_COM_READER.
#   com_port_test.sh --tests PROGRAM.exe --reader-sim PATH --wine-run PATH --prefix WINEPREFIX --bin BIN --work DIR
tests=""
if [ "${1:-}" = --tests ]; then
  tests=$2
  shift 2
fi
source "$(dirname "$0")/wine_com_reader.sh"
parse_common_options "$@"
if [ -z "$tests" ]; then
  echo "missing --tests" >&2
  exit 2
fi

port=COM40
start_reader "$port" --firmware 0123
register_port "$port"
export ZORVI_TEST_COM_READER=$port
set +e
# Into a file, not a pipe: Wine's services, started with the first program, keep a pipe open.
"$wine_run" --prefix "$prefix" --bin "$bin" -- "$tests" >"$work/tests.out" 2>&1
status=$?
set -e
cat "$work/tests.out"
# A skip here would be a test that never ran.
if grep -q '\[  SKIPPED \]' "$work/tests.out" || ! grep -q '\[       OK \] ComReader\.' "$work/tests.out"; then
  echo "FAIL: the tests with a reader did not run although one was served on $port" >&2
  exit 1
fi
exit "$status"
