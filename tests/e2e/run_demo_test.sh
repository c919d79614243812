#!/usr/bin/env bash
# `make run` as a newcomer meets it: the same script that `make run` calls (scripts/run-demo.sh)
# makes a fresh demo folder and starts the built program in it; the packet manager opens by
# itself and offers the demo packet DEMOBBS.QWK, and OK reads it.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory, the build folder.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

build=$4
run_demo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/run-demo.sh"

e2e_start_display
demo="$root/demo"
(IW_DEMO_DIR="$demo" exec "$run_demo" "$build") >"$root/run-demo.log" 2>&1 &
program=$!
pids+=("$program")

[ -s "$demo/QWK/DEMOBBS.QWK" ] || sleep 2
[ -s "$demo/QWK/DEMOBBS.QWK" ] || fail "the demo folder has no packet DEMOBBS.QWK"
# The tagline file is made at the first start and said so in a box; the manager comes after it.
manager=
for _ in $(seq 60); do
    manager=$(window_of "$program" '^BBS Packet Manager$' 1) || true
    [ -n "$manager" ] && break
    box=$(window_of "$program" '^Inkwagon$' 1) || true
    [ -n "$box" ] && press "$box" Return
done
[ -n "$manager" ] || fail "the packet manager did not open in the demo folder"
shows_text "$program" "DEMOBBS.QWK" 10 ||
    fail "the packet manager does not offer DEMOBBS.QWK (it holds: $(accessible_names "$program" | tr '\n' '|'))"
press "$manager" Return
expect_window "$program" '^Mail Packet Info$' 60 "the demo packet was not read (no Mail Packet Info box)"
[ -n "$(find "$demo/WORK" -maxdepth 1 -iname MESSAGES.DAT -type f)" ] || fail "WORK holds no MESSAGES.DAT"
echo "PASS"
