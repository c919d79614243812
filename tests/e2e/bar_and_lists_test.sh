#!/usr/bin/env bash
# The button bar and the lists where Setup System puts them, in the real window: an iw.opt that
# puts the bar at the left and the lists at the top has them there from the start (the Next
# button at the window's left edge, below the lists); Setup System's "Right" and "Bottem" and
# OK move them at once (Next at the right edge, one list's height and a row higher); at exit
# iw.opt keeps the new places.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Places"
e2e_make_packet "$tool" "$folder/QWK"
# Version 1; the four questions asked; bar 0 (left), lists 0 (top); separator 254, tearline,
# quote character 16, margins 0 and 78; zeros to 128 bytes.
{
    printf '\001\001\001\001\001\000\000\376\001\020\000\116'
    head -c 116 /dev/zero
} >"$folder/iw.opt"

open_packet_at_start places

# The screen rectangle of the Next button, into next_x next_y; the window's into X Y WIDTH.
place_next() {
    local w h
    read -r next_x next_y w h < <("$IW_A11Y_TREE" "$a11y" "$program" --place Next 2>/dev/null) ||
        fail "no Next button in the accessibility tree"
    [ "${w:-0}" = 64 ] && [ "${h:-0}" = 30 ] || fail "the Next button is not 64 by 30 but ${w}x${h}: $1"
    eval "$(xdotool getwindowgeometry --shell "$main")"
}

place_next "at the start"
[ "$next_x" = "$X" ] || fail "with the bar at the left Next stands at x $next_x, not at the window's left edge $X"
top_y=$next_y

press "$main" alt+s
sleep 0.5
timeout 10 xdotool key Down Return || fail "cannot choose Setup, System"
expect_window "$program" '^Setup System$' 20 "Setup, System did not open Setup System"
click_named "$program" Right
click_named "$program" Bottem
click_named "$program" OK
gone "$program" '^Setup System$' || fail "OK did not close Setup System"
sleep 0.5

place_next "after Setup System"
[ "$next_x" = $((X + WIDTH - 64)) ] ||
    fail "after Right Next stands at x $next_x, not at the window's right edge ($((X + WIDTH - 64)))"
[ "$next_y" = $((top_y - 25)) ] ||
    fail "after Bottem Next stands at y $next_y, not one list and one row above its place under the lists ($top_y)"

exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"
[ "$(od -An -tu1 -j5 -N2 "$folder/iw.opt" | tr -s ' ')" = " 1 1" ] ||
    fail "iw.opt does not keep the bar at the right and the lists at the bottom ($(od -An -tu1 -j5 -N2 "$folder/iw.opt"))"

echo "PASS"
