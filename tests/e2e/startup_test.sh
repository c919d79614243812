#!/usr/bin/env bash
# First start of the real program in an empty folder under Xvfb: the working directories are
# made and the About box shows; a second start in the same folder only says "Inkwagon is already
# running!" and ends with status 0 without touching a file; File, Exit ends the first instance,
# which writes iw.cfg and iw.pth with their defaults; a third start ends through SIGTERM, which
# closes the window the same way and writes the files again; a fourth, whose QWK directory
# cannot be made, shows the error report and ends with status 1, saving nothing. Also the
# command line: --help, --version and a wrong argument.
#
# Arguments: the inkwagon program, inkwagon-tool (unused here), the build's sounds directory.
# The message box's text is read through the accessibility bus (AT-SPI) of a private D-Bus
# session, as a screen reader would read it.
set -euo pipefail

if [ "${IW_E2E_INNER:-}" != 1 ]; then
    inkwagon=$(realpath "$1")
    for tool in Xvfb xdotool gdbus dbus-run-session timeout od cmp dd; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/install-deps.sh)" >&2; exit 1; }
    done
    root=$(mktemp -d /tmp/iw-e2e.XXXXXX)
    trap 'rm -rf "$root"' EXIT
    mkdir -m 700 "$root/run" "$root/home"
    # Everything the session's services write stays in the temporary folder.
    status=0
    IW_E2E_INNER=1 IW_E2E_ROOT="$root" HOME="$root/home" XDG_RUNTIME_DIR="$root/run" \
        XDG_CONFIG_HOME="$root/home/.config" XDG_CACHE_HOME="$root/home/.cache" \
        timeout --kill-after=5 160 dbus-run-session -- bash "$0" "$inkwagon" || status=$?
    exit "$status"
fi

inkwagon=$1
root=$IW_E2E_ROOT

# --- the command line (no display needed)
[ "$("$inkwagon" --version)" = "Inkwagon 1.09" ] || { echo "FAIL: --version" >&2; exit 1; }
"$inkwagon" --help | grep -q '^Usage: inkwagon \[--help | --version\]$' || { echo "FAIL: --help" >&2; exit 1; }
status=0
"$inkwagon" board.qwk >/dev/null 2>"$root/args.err" || status=$?
[ "$status" = 2 ] && grep -q '^Usage:' "$root/args.err" || { echo "FAIL: an argument gives status $status" >&2; exit 1; }
pids=()
xvfb=
cleanup() {
    for p in "${pids[@]}"; do
        kill -KILL "$p" 2>/dev/null || true
    done
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$root"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# --- the X server, on a display number it picks itself
: >"$root/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$root/display" >"$root/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$root/display" ] && break
    sleep 0.1
done
[ -s "$root/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$root/display")"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export PULSE_SERVER="unix:$root/no-sound-server" # no sound server: sounds are skipped
unset SESSION_MANAGER

a11y=$(timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress | sed -E "s/^\('(.*)',\)$/\1/") || fail "no accessibility bus"

folder="$root/folder"
mkdir "$folder"
folder=$(cd "$folder" && pwd -P)

start() { # log name; the pid goes to $started (a child of this shell, so that wait works)
    (cd "$folder" && exec "$inkwagon") >"$root/$1.log" 2>&1 &
    started=$!
    pids+=("$started")
}

# The first visible window of process $1 whose title matches $2, waited for up to $3 seconds.
window_of() {
    timeout "$3" xdotool search --all --sync --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1
}

# Focuses window $1 and types the keys that follow (there is no window manager to do it).
press() {
    local w=$1
    shift
    timeout 10 xdotool windowfocus --sync "$w" || fail "cannot focus window $w"
    sleep 0.2
    timeout 10 xdotool key --delay 100 "$@" || fail "cannot type $*"
}

# Waits up to $2 seconds for process $1 to end; its exit status goes to $ended_with.
wait_end() {
    for _ in $(seq $(($2 * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then
            ended_with=0
            wait "$1" || ended_with=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The accessible names in the user-interface tree of process $1, one a line.
a11y_call() { gdbus call --address "$a11y" "$@" 2>/dev/null; }
accessible_names() {
    local app
    for app in $(a11y_call --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
        --method org.a11y.atspi.Accessible.GetChildren | grep -oE "':[0-9.]+'" | tr -d "'"); do
        local pid
        pid=$(a11y_call --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$app" | sed -nE 's/^\(uint32 ([0-9]+),\)$/\1/p')
        [ "$pid" = "$1" ] && walk "$app" /org/a11y/atspi/accessible/root 0
    done
}
walk() { # bus path depth
    a11y_call --dest "$1" --object-path "$2" --method org.freedesktop.DBus.Properties.Get \
        org.a11y.atspi.Accessible Name | sed -nE "s/^\(<'(.*)'>,\)$/\1/p"
    [ "$3" -ge 8 ] && return 0
    local child
    for child in $(a11y_call --dest "$1" --object-path "$2" --method org.a11y.atspi.Accessible.GetChildren |
        grep -oE "'/org/a11y/atspi/accessible/[0-9a-z_]+'" | tr -d "'"); do
        walk "$1" "$child" $(($3 + 1))
    done
}

# Bytes $3.. of file $2 must be the text $4 and a zero byte ($1 names the field).
expect_text() {
    local n=$((${#4} + 1))
    cmp -s <(dd if="$2" bs=1 skip="$3" count="$n" 2>/dev/null) <(printf '%s\0' "$4") ||
        fail "$1 at $3 of $(basename "$2") is '$(dd if="$2" bs=1 skip="$3" count="$n" 2>/dev/null | tr '\0' '|')', not '$4'"
}
expect_zeros() { # file from count
    cmp -s <(dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null) <(head -c "$3" /dev/zero) ||
        fail "bytes $2 to $(($2 + $3 - 1)) of $(basename "$1") are not zero"
}

main_title='^(Inkwagon v1\.09|The date is .*)$'

# --- first start in an empty folder
start first
first=$started
# The first tagline pick finds no iw.tag: it makes the default file and says so in a box of
# its own (its exact words are checked by the unit tests).
tagbox=$(window_of "$first" '^Inkwagon$' 30) || true
[ -n "$tagbox" ] || fail "no message about the missing tagline file at the first start"
press "$tagbox" Return
about=$(window_of "$first" '^About\.\.\.$' 30) || true
[ -n "$about" ] || fail "the About box did not show at start"
press "$about" Return
main=$(window_of "$first" "$main_title" 10) || true
[ -n "$main" ] || fail "the main window did not show"
for d in QWK REP WORK BACKUPS; do
    [ -d "$folder/$d" ] || fail "$d was not made"
done
[ ! -e "$folder/DATABASE" ] || fail "DATABASE was made"
[ -s "$folder/iw.tag" ] || fail "the default tagline file was not made"
[ ! -e "$folder/iw.cfg" ] && [ ! -e "$folder/iw.pth" ] || fail "settings written before exit"
gone() { # no visible window of process $1 has a title matching $2 within 5 seconds
    for _ in $(seq 50); do
        [ -z "$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}
gone "$first" '^About\.\.\.$' || fail "Return did not close the About box"

# --- a second start in the same folder
snapshot() { (cd "$folder" && find . -printf '%p %y %s %T@\n' | sort); }
before=$(snapshot)
start second
second=$started
box=$(window_of "$second" '^Inkwagon$' 30) || true
[ -n "$box" ] || fail "the second instance showed no message box"
found=
for _ in $(seq 30); do
    if accessible_names "$second" | grep -Fxq 'Inkwagon is already running!'; then
        found=1
        break
    fi
    sleep 0.5
done
[ -n "$found" ] || fail "the second instance's box does not say 'Inkwagon is already running!' (it holds: $(accessible_names "$second" | tr '\n' '|'))"
[ -z "$(xdotool search --all --onlyvisible --pid "$second" --name "$main_title" 2>/dev/null)" ] ||
    fail "the second instance showed a main window"
press "$box" Return
wait_end "$second" 20 || fail "the second instance did not end after its message"
[ "$ended_with" = 0 ] || fail "the second instance ended with status $ended_with"
[ "$(snapshot)" = "$before" ] || fail "the second instance changed the folder:
$(diff <(echo "$before") <(snapshot))"
kill -0 "$first" 2>/dev/null || fail "the first instance ended with the second"

# --- File, Exit
press "$main" alt+f
sleep 0.5
timeout 10 xdotool key x || fail "cannot type x" # into the open menu
wait_end "$first" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

cfg="$folder/iw.cfg"
pth="$folder/iw.pth"
[ "$(stat -c %s "$cfg" 2>/dev/null)" = 3328 ] || fail "iw.cfg is not 3328 bytes"
[ "$(stat -c %s "$pth" 2>/dev/null)" = 1280 ] || fail "iw.pth is not 1280 bytes"
# The tagline was picked at random from the new default tagline file.
tagline=$(dd if="$cfg" bs=1 count=256 2>/dev/null | tr -d '\0')
[ -n "$tagline" ] && tr -d '\r' <"$folder/iw.tag" | grep -Fxq -- "$tagline" ||
    fail "the stored tagline '$tagline' is not a line of iw.tag"
# No packet and no tutorial: the start-up checks made the tutorial folder current.
expect_text DatabaseFile "$cfg" 308 "TUTORIAL.DB"
[ "$(od -An -tu1 -j342 -N1 "$cfg" | tr -d ' ')" = 0 ] || fail "DatabaseKind is not 0"
expect_text TextFileMask "$cfg" 324 "*.txt"
[ "$(od -An -tu1 -j343 -N4 "$cfg" | tr -s ' ')" = " 0 15 3 4" ] || fail "the stored colours are not 0 15 3 4"
expect_text "path slot 1" "$cfg" 358 "$folder/QWK"
expect_text StartupDir "$cfg" 2484 "$folder"
i=0
for v in "$folder/QWK" "$folder/REP" "$folder/WORK" "$folder/BACKUPS" "$folder/DATABASE" \
    PKZIP PKUNZIP TELIX "NOTEPAD useredit.txt" "$folder/IW.LOG"; do
    expect_text "path slot $((i + 1))" "$pth" $((i * 68)) "$v"
    i=$((i + 1))
done
expect_zeros "$pth" 680 600

# --- a third start, ended by SIGTERM while the About box is open: the box closes, then the
# window closes as by the system menu and the settings are written
rm "$cfg" "$pth"
start third
third=$started
about=$(window_of "$third" '^About\.\.\.$' 30) || true
[ -n "$about" ] || fail "the About box did not show at the third start"
kill -TERM "$third"
wait_end "$third" 20 || fail "SIGTERM did not end the program"
[ "$ended_with" = 0 ] || fail "after SIGTERM the program ended with status $ended_with"
[ "$(stat -c %s "$cfg" 2>/dev/null)" = 3328 ] || fail "SIGTERM: iw.cfg was not written"
[ "$(stat -c %s "$pth" 2>/dev/null)" = 1280 ] || fail "SIGTERM: iw.pth was not written"
expect_text "path slot 1" "$pth" 0 "$folder/QWK"

# --- a fourth start whose QWK directory cannot be made: the run-time error report, then the
# program ends with status 1 and saves nothing
rm "$cfg"
{
    printf '%s' "$root/missing/QWK"
    head -c $((1280 - ${#root} - 12)) /dev/zero
} >"$pth"
[ "$(stat -c %s "$pth")" = 1280 ] || fail "test error: iw.pth image is not 1280 bytes"
cp "$pth" "$root/pth.broken"
start fourth
fourth=$started
report=$(window_of "$fourth" '^Inkwagon$' 30) || true
[ -n "$report" ] || fail "no error report for a directory that cannot be made"
press "$report" Return
wait_end "$fourth" 20 || fail "the program did not end after the error report"
[ "$ended_with" = 1 ] || fail "after the error report the program ended with status $ended_with, not 1"
[ ! -e "$cfg" ] || fail "iw.cfg was written after the fatal error"
cmp -s "$pth" "$root/pth.broken" || fail "iw.pth was changed after the fatal error"
[ ! -e "$root/missing" ] || fail "a directory outside the folder was made"

echo "PASS"
