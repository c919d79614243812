#!/usr/bin/env bash
# Makes the demo start-up folder BUILD/demo on first run and refreshes its sounds.
set -euo pipefail
build=${1:-build}
demo="$build/demo"
mkdir -p "$demo"
if [ -d "$build/sounds" ]; then
  cp -n "$build"/sounds/*.wav "$demo"/ 2>/dev/null || true
fi
