#!/usr/bin/env bash
# Runs scripts/make-sounds.sh into a temporary directory and checks that it makes every sound the
# program plays, each a valid mono .wav under a second that starts and ends softly, never near
# full scale, and no two alike.
# Usage: make_sounds_check.sh PATH/TO/make-sounds.sh
set -euo pipefail
script=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

bash "$script" "$out/sounds"

expected=(redalert hugearpg ohgodamn bigcukoo crekydor trekdoor command whizz homes lotlearn
          longorgn fatman2 outorder hum fatman you_rang mccoy flame2 kaboom himan)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# peak FILE [EFFECTS...]: the largest absolute sample value (0..1) of a file, or of the part of
# it that the effects leave.
peak() {
  sox "$1" -n "${@:2}" stat 2>&1 | awk '/Maximum amplitude/ {a = $3} /Minimum amplitude/ {b = -$3}
                               END {print (a > b ? a : b)}'
}

for name in "${expected[@]}"; do
  f="$out/sounds/$name.wav"
  if [ ! -f "$f" ]; then
    fail "$name.wav was not made"
    continue
  fi
  [ "$(soxi -t "$f")" = wav ] || fail "$name.wav is not a wav file"
  [ "$(soxi -c "$f")" = 1 ] || fail "$name.wav is not mono"
  [ "$(soxi -b "$f")" = 16 ] || fail "$name.wav is not 16-bit"
  awk -v d="$(soxi -D "$f")" 'BEGIN {exit !(d > 0.1 && d < 1.0)}' || fail "$name.wav lasts $(soxi -D "$f") s"
  p=$(peak "$f")
  awk -v p="$p" 'BEGIN {exit !(p > 0.05 && p < 0.5)}' || fail "$name.wav peaks at $p"
  head=$(peak "$f" trim 0 0.0005)
  tail=$(peak "$f" reverse trim 0 0.0005)
  awk -v h="$head" -v t="$tail" 'BEGIN {exit !(h < 0.08 && t < 0.08)}' ||
    fail "$name.wav starts ($head) or ends ($tail) with a click"
done

made=$(find "$out/sounds" -name '*.wav' | wc -l)
[ "$made" -eq "${#expected[@]}" ] || fail "made $made files, expected ${#expected[@]}"
dupes=$(md5sum "$out"/sounds/*.wav | awk '{print $1}' | sort | uniq -d | wc -l)
[ "$dupes" -eq 0 ] || fail "$dupes sounds are alike"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "all ${#expected[@]} sounds made"
