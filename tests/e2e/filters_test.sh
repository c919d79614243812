#!/usr/bin/env bash
# The twit filter and the mail router in the real program: a folder whose twit list names SYSOP
# as a sender and whose router sends the board's conference 4002 into the folder Stories,
# without keeping it in the INBOX. Opening the packet at start routes the long message of
# conference 4002 into STORIES.DB (and says so); the personal list then begins with the message
# from MARY ANN SMITH, because the one from SYSOP is left out, and the packet's files are as
# they came.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Filters at work"
printf 'FILTER ON\r\nFROM sysop\r\n' >"$folder/iw.twt"
printf '%s 4002 N Stories\r\n' "$board_id" >"$folder/iw.rte"
e2e_make_packet "$tool" "$folder/QWK"

start filters
program=$started
expect_window "$program" '^BBS Packet Manager$' 30 "the packet manager did not open by itself"
press "$found_window" Return
expect_window "$program" '^Inkwagon$' 60 "no box said what the router did"
shows_text "$program" "Routed 1 message: 1 to Stories." 10 || fail "the box does not say 'Routed 1 message: 1 to Stories.'"
press "$found_window" Return
expect_window "$program" '^Mail Packet Info$' 30 "the Mail Packet Info box did not show"
shows_text "$program" "Left out of the lists: 2 by the twit filter, 1 routed to folders only." 10 ||
    fail "the Mail Packet Info box does not say what the filters left out"
press "$found_window" Return
expect_window "$program" '^About\.\.\.$' 30 "the About box did not show"
press "$found_window" Return
expect_window "$program" "$main_title" 10 "the main window did not show"
main=$found_window
exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

cfg="$folder/iw.cfg"
header_text() { text_at "$cfg" $((1908 + $1 * 32)) 32; }
[ "$(header_text 5)" = "MARY ANN SMITH" ] ||
    fail "the first personal message shown is from '$(header_text 5)', not MARY ANN SMITH: the twit was not left out"
[ "$(header_text 1)" = 104 ] || fail "the message on screen is number '$(header_text 1)', not 104"

stories=$(find "$folder" -maxdepth 1 -iname STORIES.DB -type f | head -n1)
[ -n "$stories" ] || fail "the router made no STORIES.DB"
"$tool" list "$stories" >"$root/stories.out" 2>"$root/stories.log" || fail "inkwagon-tool cannot read STORIES.DB"
[ "$(wc -l <"$root/stories.out")" = 1 ] || fail "STORIES.DB holds $(wc -l <"$root/stories.out") records, not 1"
grep -q '"blocks": 161, "conference": 4002,' "$root/stories.out" || fail "the long message is not in STORIES.DB whole"
messages=$(find "$folder/WORK" -maxdepth 1 -iname MESSAGES.DAT -type f | head -n1)
"$tool" list "$messages" >"$root/list.out" 2>"$root/list.log" || fail "inkwagon-tool cannot read the INBOX"
[ "$(wc -l <"$root/list.out")" = 5 ] || fail "the INBOX holds $(wc -l <"$root/list.out") records, not 5"

echo "PASS"
