#!/usr/bin/env bash
# Too few open files: with a limit of 12 or 20 (ulimit -n, soft and hard) the program says once
# that it cannot start, and why, and ends at once (it used to hang in the display connection,
# deaf to SIGTERM). With a low soft limit under a higher hard one it raises its own limit,
# starts, and SIGTERM still ends it the way closing the window does (the settings are written).
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory, the build folder.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
e2e_start_display

for n in 12 20; do
    dir="$root/limit$n"
    mkdir -p "$dir"
    status=0
    (cd "$dir" && ulimit -n "$n" && exec timeout -s KILL 20 "$inkwagon") >"$root/limit$n.out" 2>"$root/limit$n.err" ||
        status=$?
    [ "$status" = 1 ] || fail "with ulimit -n $n the program ended with status $status, not 1"
    reports=$(grep -c "Inkwagon cannot start: it may open only $n files at a time" "$root/limit$n.err" || true)
    [ "$reports" = 1 ] || fail "with ulimit -n $n the failure was reported $reports times: $(cat "$root/limit$n.err")"
    [ ! -e "$dir/iw.cfg" ] || fail "with ulimit -n $n the program went on to write its settings"
done

dir="$root/raised"
mkdir -p "$dir"
(cd "$dir" && ulimit -S -n 20 && exec "$inkwagon") >"$root/raised.log" 2>&1 &
program=$!
pids+=("$program")
# The start-up checks make the working folders; then the first start asks about iw.tag.
for _ in $(seq 100); do
    [ -d "$dir/WORK" ] && break
    sleep 0.1
done
[ -d "$dir/WORK" ] || fail "the program did not start under a soft limit of 20"
sleep 1
grep -q "cannot start" "$root/raised.log" && fail "the program refused a limit it could raise"
kill -TERM "$program"
status=0
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$program" || status=$?
[ "$status" = 0 ] || fail "after SIGTERM the program ended with status $status"
[ -s "$dir/iw.cfg" ] || fail "after SIGTERM the settings were not written"
echo "ok"
