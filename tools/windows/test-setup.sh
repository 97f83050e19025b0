#!/usr/bin/env bash
# Tries the setup program the way a user meets it, in a fresh Wine prefix of its own: installs it
# silently, checks that every file of bin/ and the Start-menu entries are there, runs the installed
# zorvi-dump.exe --version, uninstalls it silently and checks that the folder and the entries are
# gone. Fails (exit 1) at the first thing that is not so.
#   test-setup.sh --setup build-windows/zorvi-dumper-VERSION-setup.exe --bin build-windows/bin
#                 --expect-version "VERSION Build N"
set -euo pipefail

setup="" bin="" expect=""
while [ $# -gt 0 ]; do
  case "$1" in
    --setup) setup=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --expect-version) expect=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$setup" ] || [ -z "$bin" ] || [ -z "$expect" ]; then
  echo "usage: $0 --setup SETUP.exe --bin BIN_DIR --expect-version 'VERSION Build N'" >&2
  exit 2
fi
setup=$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")
bin=$(cd "$bin" && pwd)

fail() { echo "test-setup.sh: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvi-setup-test.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# The prefix's wineserver ends with the test; the folder goes whatever happened.
cleanup() { wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
wine=$(command -v wine || command -v wine64)

WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
wineserver -w

# Where a user's setup goes: the default folder, in Program Files.
folder='C:\Program Files\Zorvi Cart Dumper'
unix_folder="$WINEPREFIX/drive_c/Program Files/Zorvi Cart Dumper"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zorvi Cart Dumper"

"$wine" "$setup" /S || fail "the setup ended with status $?"
wineserver -w
[ -d "$unix_folder" ] || fail "nothing was installed in $folder"
missing=$(cd "$bin" && find . -type f | sort | while read -r file; do
  [ -f "$unix_folder/${file#./}" ] || echo "  ${file#./}"
done)
[ -z "$missing" ] || fail "files of bin/ missing from the installed folder:
$missing"
[ -f "$unix_folder/uninstall.exe" ] || fail "no uninstall.exe was installed"
for entry in "Zorvi Cart Dumper.lnk" "Uninstall Zorvi Cart Dumper.lnk"; do
  [ -f "$menu/$entry" ] || fail "no Start-menu entry $entry"
done

said=$("$wine" "$unix_folder/zorvi-dump.exe" --version | tr -d '\r') || fail "the installed zorvi-dump.exe --version failed"
[ "$said" = "zorvi-dump $expect" ] || fail "the installed zorvi-dump.exe --version said '$said', not 'zorvi-dump $expect'"

# The uninstaller copies itself elsewhere and returns at once: wait for its copy to end.
"$wine" "$unix_folder/uninstall.exe" /S || fail "the uninstaller ended with status $?"
wineserver -w
[ ! -e "$unix_folder" ] || fail "the uninstaller left $folder: $(cd "$unix_folder" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder"
echo "test-setup.sh: installed, ran zorvi-dump --version ($said), uninstalled: all as expected"
