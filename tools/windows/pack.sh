#!/usr/bin/env bash
# Packs the Windows programs of build-windows/bin/ twice:
#   OUT_DIR/zorvi-dumper-VERSION-setup.exe     the setup program (installer/zorvi-dumper.nsi)
#   OUT_DIR/zorvi-dumper-VERSION-windows.zip   the same files in a folder, to run from anywhere
# usage: pack.sh --version VERSION --bin BIN_DIR --out OUT_DIR [--icon ICON.ico]
# (the icon is the setup's and the uninstaller's own)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
nsi=$here/../../installer/zorvi-dumper.nsi

version="" bin="" out="" icon=""
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --icon) icon=$2; shift 2 ;;
    *) echo "usage: $0 --version VERSION --bin BIN_DIR --out OUT_DIR [--icon ICON.ico]" >&2; exit 2 ;;
  esac
done
if [ -z "$version" ] || [ -z "$bin" ] || [ -z "$out" ]; then
  echo "usage: $0 --version VERSION --bin BIN_DIR --out OUT_DIR" >&2
  exit 2
fi
bin=$(cd "$bin" && pwd)
if [ -n "$icon" ]; then
  icon=$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
for program in zorvi-dumper.exe zorvi-dump.exe; do
  if [ ! -f "$bin/$program" ]; then
    echo "pack.sh: $bin/$program is missing; build it first" >&2
    exit 1
  fi
done

# The setup's file lines, from what bin/ holds now: each file into its folder, and the uninstaller
# deleting the same files, then the folders deepest first.
list=$out/zorvi-dumper-files.nsh
{
  echo "; Written by tools/windows/pack.sh from $bin"
  echo "!macro INSTALL_FILES"
  (cd "$bin" && find . -type d | sort) | while read -r dir; do
    rel=${dir#./}; [ "$dir" = . ] && rel=""
    files=$(cd "$bin/$dir" && find . -maxdepth 1 -type f | sort)
    [ -n "$files" ] || continue
    echo "  SetOutPath \"\$INSTDIR${rel:+\\${rel//\//\\}}\""
    while read -r file; do
      echo "  File \"$bin/${rel:+$rel/}${file#./}\""
    done <<<"$files"
  done
  echo "  SetOutPath \"\$INSTDIR\""
  echo "!macroend"
  echo "!macro UNINSTALL_FILES"
  (cd "$bin" && find . -type f | sort) | while read -r file; do
    rel=${file#./}
    echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
  done
  (cd "$bin" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    rel=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done
  echo "!macroend"
} >"$list"

setup=$out/zorvi-dumper-$version-setup.exe
makensis -V2 -DVERSION="$version" -DBIN_DIR="$bin" -DFILE_LIST="$list" -DOUT_FILE="$setup" \
  ${icon:+-DICON="$icon"} "$nsi"

zip=$out/zorvi-dumper-$version-windows.zip
stage=$out/zip-stage
rm -rf "$stage" "$zip"
mkdir -p "$stage"
cp -a "$bin" "$stage/zorvi-dumper-$version"
(cd "$stage" && zip -qr -9 "$zip" "zorvi-dumper-$version")
rm -rf "$stage"

echo "$setup"
echo "$zip"
