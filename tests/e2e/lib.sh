# Shared helpers of the end-to-end tests, which start the real program under Xvfb and drive it
# with xdotool. A test sources this file, then calls
#
#   e2e_enter "$0" "$@"   # runs the script again in a private D-Bus session, under a time limit
#   e2e_start_display     # (inside) the X server and the accessibility bus
#
# Message box texts are read through the accessibility bus (AT-SPI) of the private session, as
# a screen reader would read them (by iw_a11y_tree, named in IW_A11Y_TREE). Every wait has a time limit; the programs started and the X
# server are killed when the script ends, however it ends.

# Runs the calling script again inside dbus-run-session with a time limit, its arguments made
# absolute, and ends with its status. Inside, returns at once: IW_E2E_ROOT names a private
# temporary folder (removed at the end) in which HOME and the XDG folders lie.
e2e_enter() { # script arguments...
    [ "${IW_E2E_INNER:-}" = 1 ] && return 0
    local script=$1
    shift
    local args=() arg tool
    for arg in "$@"; do
        args+=("$(realpath -m "$arg")")
    done
    for tool in Xvfb xdotool gdbus dbus-run-session timeout od cmp dd; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/install-deps.sh)" >&2; exit 1; }
    done
    [ -x "${IW_A11Y_TREE:-}" ] ||
        { echo "IW_A11Y_TREE does not name the built iw_a11y_tree (ctest sets it)" >&2; exit 1; }
    e2e_outer_root=$(mktemp -d /tmp/iw-e2e.XXXXXX)
    trap 'rm -rf "$e2e_outer_root"' EXIT
    mkdir -m 700 "$e2e_outer_root/run" "$e2e_outer_root/home"
    # Everything the session's services write stays in the temporary folder.
    local status=0
    IW_E2E_INNER=1 IW_E2E_ROOT="$e2e_outer_root" HOME="$e2e_outer_root/home" \
        XDG_RUNTIME_DIR="$e2e_outer_root/run" XDG_CONFIG_HOME="$e2e_outer_root/home/.config" \
        XDG_CACHE_HOME="$e2e_outer_root/home/.cache" \
        timeout --kill-after=5 160 dbus-run-session -- bash ${IW_E2E_TRACE:+-x} "$script" "${args[@]}" || status=$?
    exit "$status"
}

root=${IW_E2E_ROOT:-}
pids=()
xvfb=
e2e_cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill -KILL "$p" 2>/dev/null || true
    done
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
    fi
}
trap e2e_cleanup EXIT

# Ends the test: the reason, then every non-empty log of the test folder.
fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$root"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# The X server, on a display number it picks itself, and the session's accessibility bus
# (its address goes to $a11y). No sound server: sounds are skipped.
e2e_start_display() {
    : >"$root/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$root/display" >"$root/xvfb.log" 2>&1 &
    xvfb=$!
    local _
    for _ in $(seq 100); do
        [ -s "$root/display" ] && break
        sleep 0.1
    done
    [ -s "$root/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$root/display")"
    export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    export PULSE_SERVER="unix:$root/no-sound-server"
    unset SESSION_MANAGER
    a11y=$(timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress | sed -E "s/^\('(.*)',\)$/\1/") || fail "no accessibility bus"
}

# The main window's title: the program's name, or the title clock's date and time.
main_title='^(Inkwagon v1\.09|The date is .*)$'

# Starts the program in $folder; its output goes to $root/<log name>.log and its pid to $started
# (a child of this shell, so that wait works).
start() { # log name
    (cd "$folder" && exec "$inkwagon") >"$root/$1.log" 2>&1 &
    started=$!
    pids+=("$started")
}

# The first visible window of process $1 whose title matches $2, waited for up to $3 seconds.
window_of() {
    timeout "$3" xdotool search --all --sync --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1
}

# Waits up to $3 seconds for a window of process $1 titled $2; fails with $4 when none shows.
# The window goes to $found_window.
expect_window() { # pid title seconds what
    found_window=$(window_of "$1" "$2" "$3") || true
    [ -n "$found_window" ] || fail "$4"
}

# No visible window of process $1 has a title matching $2 within 5 seconds.
gone() {
    local _
    for _ in $(seq 50); do
        [ -z "$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}

# Focuses window $1 and types the keys that follow (there is no window manager to do it).
press() {
    local w=$1
    shift
    timeout 10 xdotool windowfocus --sync "$w" || fail "cannot focus window $w"
    sleep 0.2
    timeout 10 xdotool key --delay 100 "$@" || fail "cannot type $*"
}

# Focuses window $1 and types the text $2 as keystrokes.
type_text() {
    timeout 10 xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
    sleep 0.2
    timeout 30 xdotool type --delay 50 -- "$2" || fail "cannot type '$2'"
}

# Waits up to $2 seconds for process $1 to end; its exit status goes to $ended_with.
wait_end() {
    local _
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

# --- the accessibility tree

# The tree is read by iw_a11y_tree (built with the tests; ctest names it in IW_A11Y_TREE), which
# walks all of it in one process.

# Each object of the user-interface tree of process $1, to depth 8, as "bus path name", one a
# line, parents first.
a11y_tree() { # pid
    "$IW_A11Y_TREE" "$a11y" "$1" 2>/dev/null
}

# The accessible names in the user-interface tree of process $1, one a line.
accessible_names() {
    a11y_tree "$1" | cut -d' ' -f3-
}

# Waits up to $3 seconds until process $1 shows an accessible whose name holds the text $2.
shows_text() { # pid text seconds
    local _
    for _ in $(seq $(($3 * 2))); do
        accessible_names "$1" | grep -Fq -- "$2" && return 0
        sleep 0.5
    done
    return 1
}

# Clicks the control of process $1 whose accessible name is exactly $2, at its centre, with the
# mouse, as the user would (the control's place comes from the accessibility tree).
click_named() { # pid name
    local place x y w h
    place=$("$IW_A11Y_TREE" "$a11y" "$1" --place "$2" 2>/dev/null) ||
        fail "no control named '$2' (the tree holds: $(accessible_names "$1" | tr '\n' '|'))"
    read -r x y w h <<<"$place"
    [ -n "$h" ] && [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "the control '$2' has no size ($place)"
    timeout 10 xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1 || fail "cannot click '$2'"
}

# --- files

# Bytes $3.. of file $2 must be the text $4 and a zero byte ($1 names the field).
expect_text() {
    local n=$((${#4} + 1))
    cmp -s <(dd if="$2" bs=1 skip="$3" count="$n" 2>/dev/null) <(printf '%s\0' "$4") ||
        fail "$1 at $3 of $(basename "$2") is '$(dd if="$2" bs=1 skip="$3" count="$n" 2>/dev/null | tr '\0' '|')', not '$4'"
}

# The zero-terminated text of at most $3 bytes at offset $2 of file $1, trailing blanks removed.
text_at() { # file offset width
    dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | tr '\0' '\n' | head -n1 | sed 's/ *$//'
}

# The little-endian 16-bit signed number at offset $2 of file $1.
i16_at() { # file offset
    od -An -td2 --endian=little -j"$2" -N2 "$1" | tr -d ' '
}

expect_zeros() { # file from count
    cmp -s <(dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null) <(head -c "$3" /dev/zero) ||
        fail "bytes $2 to $(($2 + $3 - 1)) of $(basename "$1") are not zero"
}

# --- the board's packet

# The user of the test packet, as its control file names him.
board_user="JOHN Q PUBLIC"
board_id=DEMOBBS

# Makes the start-up folder $root/folder and sets `folder` to its physical path. Its tagline
# file holds the one line TAGLINE (no message about a missing file, a known pick), its word list
# the WORDS given (hello when none): no message about a missing one.
e2e_make_folder() { # tagline [word...]
    folder="$root/folder"
    mkdir "$folder"
    folder=$(cd "$folder" && pwd -P)
    printf '%s\r\n' "$1" >"$folder/iw.tag"
    shift
    if [ $# -eq 0 ]; then set -- hello; fi
    printf '%s\r\n' "$@" >"$folder/iw.spl"
}

# Writes the packet $2/DEMOBBS.QWK with inkwagon-tool $1 (working files in $root/packet): five
# messages in conferences 0, 4001, 4002, 4003 and 4010 of a board of five conferences. The
# second and the fourth are addressed to the user; the first personal one (number 102, from
# SYSOP, conference 4001, subject "Your new account") is short; the third (number 103) has 161
# blocks, more than the 150 that once filled the message area.
e2e_make_packet() { # tool directory
    local dir="$root/packet" i
    mkdir -p "$dir" "$2"
    {
        printf 'To: ALL\nFrom: SYSOP\nSubject: Board rules\nConf: 0\nNumber: 101\nDate: 03-01-26\nTime: 08:00\n\n'
        printf 'Be kind to each other.\n%%%%\n'
        printf 'To: %s\nFrom: SYSOP\nSubject: Your new account\nConf: 4001\nNumber: 102\n' "$board_user"
        printf 'Date: 03-02-26\nTime: 09:15\n\nWelcome aboard, John.\nYour account is ready.\n%%%%\n'
        printf 'To: ALL\nFrom: LONG WINDED\nSubject: A very long story\nConf: 4002\nNumber: 103\n'
        printf 'Date: 03-03-26\nTime: 10:30\n\n'
        for i in $(seq 1 160); do
            printf 'Line %03d %s\n' "$i" "$(printf 'x%.0s' $(seq 1 118))"
        done
        printf '%%%%\n'
        printf 'To: %s\nFrom: MARY ANN SMITH\nSubject: Swap meet\nConf: 4003\nNumber: 104\n' "$board_user"
        printf 'Date: 03-04-26\nTime: 11:45\n\nSee you on Saturday?\n%%%%\n'
        printf 'To: ALL\nFrom: BOB\nSubject: For sale\nConf: 4010\nNumber: 105\nDate: 03-05-26\nTime: 12:00\n\n'
        printf 'A modem, 2400 baud.\n'
    } >"$dir/messages.txt"
    {
        printf 'Demo BBS\nSpringfield\n555-0100\nSYSOP\n0,%s\n03-05-2026,13:00:00\n%s\n\n0\n5\n4\n' \
            "$board_id" "$board_user"
        printf '0\nMain Board\n4001\nNew Users\n4002\nStories\n4003\nSwap Meet\n4010\nFor Sale\n'
        printf 'WELCOME.TXT\nNEWS.TXT\nGOODBYE.TXT\n'
    } >"$dir/control.txt"
    printf 'Welcome to the Demo BBS\n' >"$dir/WELCOME.TXT"
    (cd "$dir" && "$1" make-packet "$2/$board_id.QWK" messages.txt control.txt WELCOME.TXT) \
        >"$root/make-packet.log" 2>&1 || fail "inkwagon-tool could not make the packet"
}

# Starts the program in $folder, which holds the packet in QWK and no INBOX: the packet manager
# opens by itself, Return unpacks the packet, the Mail Packet Info box and then the About box are
# closed with Return. The program's pid goes to $program, its main window to $main.
open_packet_at_start() { # log name
    start "$1"
    program=$started
    expect_window "$program" '^BBS Packet Manager$' 30 "the packet manager did not open by itself"
    press "$found_window" Return
    expect_window "$program" '^Mail Packet Info$' 60 "the Mail Packet Info box did not show"
    press "$found_window" Return
    gone "$program" '^Mail Packet Info$' || fail "Return did not close the Mail Packet Info box"
    expect_window "$program" '^About\.\.\.$' 30 "the About box did not show"
    press "$found_window" Return
    gone "$program" '^About\.\.\.$' || fail "Return did not close the About box"
    expect_window "$program" "$main_title" 10 "the main window did not show"
    main=$found_window
}

# File, Exit in the main window: Alt+F opens the menu, x chooses its item.
exit_through_file_menu() {
    press "$main" alt+f
    sleep 0.5
    timeout 10 xdotool key x || fail "cannot type x" # into the open menu
}

# While "Check when sending" is on (as it is by default), Send first asks "Check spelling of
# this message?"; No goes on to the Send Message dialog.
decline_spell_check() { # pid
    expect_window "$1" '^Inkwagon$' 20 "Send did not ask about the spelling first"
    shows_text "$1" "Check spelling of this message?" 10 || fail "Send did not ask to check the spelling"
    press "$found_window" alt+n
}
