#!/usr/bin/env bash
# Starts the built program in the demo folder, as `make run` does:
#   scripts/run-demo.sh [BUILD]
# BUILD is the build folder (default build). The demo folder is BUILD/demo, made and kept
# current by make-demo.sh; IW_DEMO_DIR names another one (the end-to-end test uses a folder of
# its own so that it never touches the user's demo folder).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build=$(realpath -m "${1:-build}")
program="$build/apps/inkwagon"
[ -x "$program" ] || { echo "run-demo: $program is not built (make build)" >&2; exit 1; }
demo=$(realpath -m "${IW_DEMO_DIR:-$build/demo}")
"$here/make-demo.sh" "$build" "$demo"
cd "$demo"
exec "$program"
