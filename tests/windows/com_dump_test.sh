#!/usr/bin/env bash
# zorvi-dump.exe under Wine dumps the Linux reader model's cards through a COM port (`com:`): each
# file must be the card's image byte for byte, and a reader that goes away mid-dump must end in
# the failure's words with no file kept as good.
#   com_dump_test.sh --reader-sim PATH --wine-run PATH --prefix WINEPREFIX --bin BIN --work DIR
source "$(dirname "$0")/wine_com_reader.sh"
parse_common_options "$@"

port=COM41
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The card sizes whose layouts differ: mirrored, split at the chip boundary, bank-switched.
for card in 256K 384K bank; do
  image="$work/card-$card.bin"
  start_reader "$port" --card "$card" --write-image "$image"
  out="$work/dump-$card.pce"
  set +e
  run_windows zorvi-dump.exe --device "com:$port" read --no-report "$(windows_path "$out")" \
    >"$work/dump-$card.out" 2>"$work/dump-$card.err"
  status=$?
  set -e
  stop_reader
  image_sha1=$(sha1sum <"$image" | cut -d' ' -f1)
  echo "card $card: image $(stat -c %s "$image") bytes, SHA-1 $image_sha1"
  if [ $status -ne 0 ] || ! grep -q '>Success!' "$work/dump-$card.out"; then
    fail "card $card: zorvi-dump ended with $status"
    cat "$work/dump-$card.out" "$work/dump-$card.err" >&2
    continue
  fi
  dump_sha1=$(sha1sum <"$out" | cut -d' ' -f1)
  echo "card $card: dump $(stat -c %s "$out") bytes, SHA-1 $dump_sha1"
  if ! cmp -s "$image" "$out"; then
    fail "card $card: the dump differs from the card's image"
  fi
  if ! grep -qi "SHA-1: $image_sha1" "$work/dump-$card.out"; then
    fail "card $card: the SHA-1 zorvi-dump reports is not the image's"
    cat "$work/dump-$card.out" >&2
  fi
done

# Unplugged mid-dump: the model runs at the link's own speed (a 2560 KB card takes about half a
# minute) and is ended once the dump is under way.
start_reader "$port" --card bank --timing
out="$work/unplugged.pce"
run_windows zorvi-dump.exe --device "com:$port" read --no-report "$(windows_path "$out")" \
  >"$work/unplugged.out" 2>"$work/unplugged.err" &
dump_pid=$!
for _ in $(seq 1 600); do
  if [ -f "$out.part" ] && [ "$(stat -c %s "$out.part")" -ge 65536 ]; then
    break
  fi
  sleep 0.1
done
kill -KILL "$READER_PID"
set +e
wait "$dump_pid"
status=$?
set -e
stop_reader
said=$(cat "$work/unplugged.out" "$work/unplugged.err")
echo "unplugged: zorvi-dump ended with $status:"
echo "$said"
if [ $status -ne 1 ]; then fail "unplugged: exit status $status, not 1"; fi
if grep -q '>Success!' <<<"$said"; then fail "unplugged: reported as a success"; fi
if ! grep -q 'The reader was unplugged: plug it in again' <<<"$said"; then fail "unplugged: not said in the unplug's words"; fi
if [ -e "$out" ]; then fail "unplugged: $out kept as if it were a whole dump"; fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all dumps through com:$port are the cards' images"
