#!/usr/bin/env bash
# Makes the demo start-up folder and keeps it current (make-demo.sh BUILD [DEMO]; DEMO defaults
# to BUILD/demo), from the text sources in resources/demo/ and the build's own programs:
#   - the build's sounds (only those not there yet);
#   - iw.spl, a small word list for the spell checker, when the folder has none (the user's
#     own words are kept);
#   - TUTORIAL.DB, the folder "Tutorial on Inkwagon", when it is missing or older than its source;
#   - QWK/DEMOBBS.QWK, a sample packet, when WORK holds no unpacked packet and QWK holds no
#     packet at all, or only an older DEMOBBS.QWK than its sources.
# Nothing else in the folder is touched, so what the user did there stays.
set -euo pipefail
build=${1:-build}
demo=${2:-$build/demo}
sources="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/demo"
tool="$build/apps/inkwagon-tool"
mkdir -p "$demo"
if [ -d "$build/sounds" ]; then
  cp -n "$build"/sounds/*.wav "$demo"/ 2>/dev/null || true
fi
if [ -z "$(find "$demo" -maxdepth 1 -iname iw.spl | head -n 1)" ]; then
  cp "$sources/iw.spl" "$demo/iw.spl"
fi

if [ ! -x "$tool" ]; then
  echo "make-demo: $tool is not built; the demo folder has no tutorial or packet." >&2
  exit 0
fi

# Whether $1 is missing or older than any of the files after it.
stale() {
  local target=$1
  shift
  [ -e "$target" ] || return 0
  local source
  for source in "$@"; do
    [ "$source" -nt "$target" ] && return 0
  done
  return 1
}

tutorial_source="$sources/tutorial.txt"
if stale "$demo/TUTORIAL.DB" "$tutorial_source"; then
  "$tool" make-folder "$demo/TUTORIAL.DB" "Tutorial on Inkwagon" "$tutorial_source"
fi

packet_dir="$sources/packet"
packet_files=(WELCOME.TXT NEWS.TXT GOODBYE.TXT NEWFILES.DAT BLT-0.1 BLT-0.2 BLT-4001.1)
packet_sources=("$packet_dir/messages.txt" "$packet_dir/control.txt")
for f in "${packet_files[@]}"; do
  packet_sources+=("$packet_dir/$f")
done
packet="$demo/QWK/DEMOBBS.QWK"
inbox=$(find "$demo/WORK" -maxdepth 1 -iname control.dat 2>/dev/null | head -n 1 || true)
others=$(find "$demo/QWK" -maxdepth 1 -iname '*.?w?' ! -name DEMOBBS.QWK 2>/dev/null | head -n 1 || true)
if [ -z "$inbox" ] && [ -z "$others" ] && stale "$packet" "${packet_sources[@]}"; then
  mkdir -p "$demo/QWK"
  "$tool" make-packet "$packet" "$packet_dir/messages.txt" "$packet_dir/control.txt" \
    "${packet_sources[@]:2}"
fi
