#!/usr/bin/env bash
# Makes the program's own sounds: one short .wav file for every sound the program plays,
# synthesised with sox (22050 Hz, mono, 16-bit signed). Each is under a second, starts and ends
# with a short fade (no clicks) and peaks well below full scale.
#
# Usage: make-sounds.sh OUTPUT_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUTPUT_DIR" >&2
  exit 2
fi
out=$1
command -v sox >/dev/null || { echo "$0: sox is needed (Debian package sox)" >&2; exit 1; }
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=22050

# part NAME CHANNELS SOX-EFFECTS...: one piece of a sound, from CHANNELS generators of `synth`
# (mixed down with `remix`). It is made at 44100 Hz, which `pluck` needs, and resampled.
# -R keeps the noise generators repeatable from build to build.
part() {
  local name=$1 channels=$2
  shift 2
  sox -R -r 44100 -c "$channels" -n -r "$rate" -c 1 -b 16 -e signed-integer "$tmp/$name.wav" "$@"
}

# sound NAME LEVEL PARTS...: joins the parts one after another into OUTPUT_DIR/NAME.wav, fades
# its edges and brings its peak to LEVEL dB below full scale.
sound() {
  local name=$1 level=$2
  shift 2
  local files=()
  for p in "$@"; do
    files+=("$tmp/$p.wav")
  done
  sox -R "${files[@]}" -r "$rate" -c 1 -b 16 -e signed-integer "$out/$name.wav" \
    fade q 0.005 0 0.03 gain -n "$level"
}

# A message to you: three quick rising sweeps, an alert that is not a fright.
part ra 1 synth 0.15 triangle 600-1000 lowpass 3000 fade q 0.01 0 0.03 pad 0 0.04
sound redalert -9 ra ra ra

# A new conference: a gentle rising harp arpeggio, C E G C.
part hc 1 synth 0.14 pluck 523.25 lowpass 3000 fade q 0.005 0 0.06
part he 1 synth 0.14 pluck 659.25 lowpass 3000 fade q 0.005 0 0.06
part hg 1 synth 0.14 pluck 783.99 lowpass 3000 fade q 0.005 0 0.06
part ht 1 synth 0.34 pluck 1046.50 lowpass 3000 fade q 0.005 0 0.25
sound hugearpg -9 hc he hg ht

# An error: a low, dull buzz.
part og 2 synth 0.5 sawtooth 98 sine 49 remix - lowpass 700 tremolo 14 40 fade q 0.02 0 0.08
sound ohgodamn -9 og

# The end of a list: a cuckoo's call, a falling third.
part c1 2 synth 0.18 sine 698.46 sine 1396.9 remix 1v0.8,2v0.2 fade q 0.02 0 0.08 pad 0 0.07
part c2 2 synth 0.26 sine 587.33 sine 1174.7 remix 1v0.8,2v0.2 fade q 0.02 0 0.15
sound bigcukoo -9 c1 c2

# Paths: a creaking door, slow ragged pulses of a low saw.
part cd 1 synth 0.7 sawtooth 140-95 tremolo 23 95 bandpass 900 700 fade q 0.08 0 0.2
sound crekydor -9 cd

# System and the query: a sliding door's swoosh with a falling tone under it.
part td 2 synth 0.45 pinknoise sine 1200:300 remix 1v0.7,2v0.3 bandpass 1500 1200 fade h 0.15 0 0.25
sound trekdoor -12 td

# Sounds: two quick bright blips.
part b1 1 synth 0.07 sine 1318.5 fade q 0.005 0 0.03 pad 0 0.03
part b2 1 synth 0.11 sine 1760 fade q 0.005 0 0.06
sound command -10 b1 b2

# Taglines: a whizz upwards.
part wz 1 synth 0.3 sine 300:2400 tremolo 30 25 fade q 0.02 0 0.08
sound whizz -10 wz

# Twits and the character picker: a doorbell's ding-dong.
part d1 1 synth 0.32 pluck 659.25 lowpass 3000 fade q 0.005 0 0.15
part d2 1 synth 0.46 pluck 523.25 lowpass 3000 fade q 0.005 0 0.3
sound homes -9 d1 d2

# Spelling: a quick sparkling run upwards.
part l1 1 synth 0.07 triangle 783.99 fade q 0.005 0 0.02
part l2 1 synth 0.07 triangle 987.77 fade q 0.005 0 0.02
part l3 1 synth 0.07 triangle 1174.7 fade q 0.005 0 0.02
part l4 1 synth 0.2 triangle 1567.98 fade q 0.005 0 0.15
sound lotlearn -11 l1 l2 l3 l4

# Colours: a held organ chord with a slow swell.
part lo 4 synth 0.9 sine 261.63 sine 329.63 sine 392 sine 523.25 remix - tremolo 5 20 fade q 0.08 0 0.25
sound longorgn -9 lo

# The database manager: a big low double bwomp.
part f1 1 synth 0.22 sine 196:98 fade q 0.01 0 0.08 pad 0 0.04
part f2 1 synth 0.32 sine 147:73 fade q 0.01 0 0.15
sound fatman2 -8 f1 f2

# Conference selection: the three rising tones of a line out of order.
part o1 1 synth 0.2 sine 913.8 fade q 0.01 0 0.03 pad 0 0.02
part o2 1 synth 0.2 sine 1370.6 fade q 0.01 0 0.03 pad 0 0.02
part o3 1 synth 0.26 sine 1776.7 fade q 0.01 0 0.08
sound outorder -12 o1 o2 o3

# Bulletins: a warm hum.
part hu 3 synth 0.7 sine 110 sine 220 sine 330 remix 1v0.6,2v0.3,3v0.1 tremolo 3 40 fade q 0.1 0 0.2
sound hum -8 hu

# Packet information: a wobbling boing.
part b3 1 synth 0.1 sine 80:320 fade q 0.005 0 0.01
part b4 1 synth 0.34 sine 320:140 tremolo 18 40 fade q 0.005 0 0.2
sound fatman -9 b3 b4

# Search results: a small bell rung twice.
part r1 2 synth 0.16 sine 1567.98 sine 2349.3 remix 1v0.7,2v0.3 fade q 0.003 0 0.13 pad 0 0.03
part r2 2 synth 0.3 sine 1567.98 sine 2349.3 remix 1v0.7,2v0.3 fade q 0.003 0 0.26
sound you_rang -12 r1 r2

# Deleting: a falling, mournful wah-wah-wah-waah.
part m1 1 synth 0.15 sawtooth 392 lowpass 1200 fade q 0.02 0 0.05
part m2 1 synth 0.15 sawtooth 369.99 lowpass 1200 fade q 0.02 0 0.05
part m3 1 synth 0.15 sawtooth 349.23 lowpass 1200 fade q 0.02 0 0.05
part m4 1 synth 0.35 sawtooth 329.63-293.66 lowpass 1100 tremolo 6 30 fade q 0.02 0 0.2
sound mccoy -10 m1 m2 m3 m4

# Exit: a flame's flickering whoosh.
part fl 1 synth 0.7 brownnoise highpass 150 lowpass 3000 tremolo 9 40 fade h 0.2 0 0.4
sound flame2 -12 fl

# The help index: a soft, far-away boom.
part kb 2 synth 0.9 brownnoise sine 70:35 remix 1v0.6,2v0.4 lowpass 500 fade p 0.005 0 0.8
sound kaboom -10 kb

# The about box: a friendly rising hello.
part h1 1 synth 0.13 triangle 440:660 lowpass 3000 fade q 0.01 0 0.02
part h2 1 synth 0.3 triangle 660 lowpass 3000 tremolo 8 30 fade q 0.005 0 0.2
sound himan -10 h1 h2
