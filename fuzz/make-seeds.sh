#!/usr/bin/env bash
# Remakes the seed corpus fuzz/corpus/<target>/seed-* with the seed generator
# (fuzz/seeds/MakeSeeds.cpp), built in an ordinary build directory. The fuzzers' findings kept
# as regress-* beside the seeds are left alone.
# Usage: fuzz/make-seeds.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target iw_fuzz_seeds
find fuzz/corpus -type f -name 'seed-*' -delete 2>/dev/null || true
"$build/fuzz/iw_fuzz_seeds" fuzz/corpus
echo "seeds written: $(find fuzz/corpus -type f -name 'seed-*' | wc -l) files," \
     "$(du -sh fuzz/corpus | cut -f1) in fuzz/corpus"
