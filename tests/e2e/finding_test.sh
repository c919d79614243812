#!/usr/bin/env bash
# Spelling, search and tagline stealing through the real program. The message shown first holds
# one word the word list lacks: Spell asks, Yes checks, the Setup SpellCheck dialog opens with
# that word and Add writes it to iw.spl in capitals. Then Query with the fields of that message
# lists two messages of its sender; the second chosen in Search Results is shown, and its
# tagline line (above the board's origin line) opens "Stealing Tagline...", whose OK appends
# the tagline to iw.tag.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Reading is fun" hello there
mkdir "$folder/QWK"
mkdir -p "$root/packet"
{
    printf 'To: %s\nFrom: SYSOP\nSubject: Spelling\nConf: 0\nNumber: 101\n' "$board_user"
    printf 'Date: 03-01-26\nTime: 08:00\n\nHello zorkmid there\n%%%%\n'
    printf 'To: ALL\nFrom: BOB\nSubject: Other\nConf: 0\nNumber: 102\nDate: 03-01-26\nTime: 08:01\n\nHello\n%%%%\n'
    printf 'To: ALL\nFrom: SYSOP\nSubject: Taglines\nConf: 0\nNumber: 103\nDate: 03-01-26\nTime: 08:02\n\n'
    printf 'Hello there\n * IW 1.09 * Tea is better than coffee\n * Origin: Demo BBS (1:2/3)\n'
} >"$root/packet/messages.txt"
printf 'Demo BBS\nSpringfield\n555-0100\nSYSOP\n0,%s\n03-05-2026,13:00:00\n%s\n\n0\n2\n0\n0\nMain Board\n' \
    "$board_id" "$board_user" >"$root/packet/control.txt"
printf 'Welcome to the Demo BBS\n' >"$root/packet/WELCOME.TXT"
(cd "$root/packet" && "$tool" make-packet "$folder/QWK/$board_id.QWK" messages.txt control.txt WELCOME.TXT) \
    >"$root/make-packet.log" 2>&1 || fail "inkwagon-tool could not make the packet"

open_packet_at_start finding

# --- Spell: Yes, then Add for the one unknown word
click_named "$program" Spell
expect_window "$program" '^Inkwagon$' 20 "Spell did not ask"
shows_text "$program" "Check spelling of this message?" 10 || fail "Spell did not ask to check the message"
press "$found_window" Return
expect_window "$program" '^Setup SpellCheck$' 20 "no Setup SpellCheck dialog for the unknown word"
spell=$found_window
click_named "$program" Add
for _ in $(seq 50); do
    grep -q ZORKMID "$folder/iw.spl" && break
    sleep 0.1
done
grep -q '^ZORKMID' "$folder/iw.spl" || fail "Add did not write ZORKMID to iw.spl (it holds: $(tr '\r\n' '||' <"$folder/iw.spl"))"
press "$spell" Return
gone "$program" '^Setup SpellCheck$' || fail "OK did not close the Setup SpellCheck dialog"

# --- Query: OK with the fields of the message shown, then the second result
click_named "$program" Query
expect_window "$program" '^Search Query$' 20 "Query did not open the Search Query dialog"
press "$found_window" Return
expect_window "$program" '^Search Results$' 20 "OK in Search Query did not open the results"
shows_text "$program" "Taglines" 10 || fail "the results do not list the SYSOP's second message"
press "$found_window" Down Return

# --- the tagline of the message shown
expect_window "$program" '^Stealing Tagline\.\.\.$' 20 "the message shown did not offer its tagline"
shows_text "$program" "You may edit." 5 || fail "the steal dialog lacks its remark"
press "$found_window" Return
gone "$program" '^Stealing Tagline\.\.\.$' || fail "OK did not close the steal dialog"
for _ in $(seq 50); do
    grep -q 'Tea is better than coffee' "$folder/iw.tag" && break
    sleep 0.1
done
[ "$(tr -d '\r' <"$folder/iw.tag")" = "$(printf 'Reading is fun\nTea is better than coffee')" ] ||
    fail "iw.tag is not the old line and the stolen one: $(tr '\r\n' '||' <"$folder/iw.tag")"

exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"
echo "PASS"
