#!/usr/bin/env bash
# Replying: the packet is opened at start as in read_test.sh, and the first message addressed to
# the user is on screen. The Reply button quotes it into the editor, a typed line follows, the
# Send button's Send Message dialog is taken with OK, and File, Exit asks whether to export the
# OUTBOX; Yes makes the reply packet <BBSID>.REP in REP. It holds one record: to the author of
# the message replied to, from the user, with its subject and conference and its number as the
# reference, and a body holding the quoted message (its author SYSOP gives the prefix "S > "), the
# typed line, and at its end the tearline and the tagline line.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
tagline="Replies are a fine thing"
e2e_make_folder "$tagline"
e2e_make_packet "$tool" "$folder/QWK"

open_packet_at_start replying

# --- Reply, a typed line, Send
typed="Thank you, I will look around."
click_named "$program" Reply
sleep 1 # the quote is built within the click's event
type_text "$main" "$typed"
sleep 1
click_named "$program" Send
decline_spell_check "$program"
expect_window "$program" '^Send Message$' 20 "Send did not open the Send Message dialog"
press "$found_window" Return
gone "$program" '^Send Message$' || fail "Return did not close the Send Message dialog"
# The record is written once the dialog has closed: wait for the OUTBOX to hold the first block
# and a record of two blocks at least.
outbox=
for _ in $(seq 100); do
    outbox=$(find "$folder/WORK" -maxdepth 1 -iname "$board_id.MSG" -type f -size +383c | head -n1)
    [ -n "$outbox" ] && break
    sleep 0.1
done
[ -n "$outbox" ] || fail "no record in the OUTBOX $board_id.MSG of WORK after Send (the program shows: $(accessible_names "$program" | grep -v '^$' | tail -n 5 | tr '\n' '|'))"

# --- File, Exit, and Yes to the export
exit_through_file_menu
expect_window "$program" '^Inkwagon$' 20 "no question about the OUTBOX at exit"
question=$found_window
shows_text "$program" "The OUTBOX contains messages." 15 ||
    fail "the box at exit does not ask about the OUTBOX (it holds: $(accessible_names "$program" | tr '\n' '|'))"
shows_text "$program" "Export them to a reply packet?" 5 || fail "the box at exit does not offer the export"
press "$question" Return
wait_end "$program" 20 || fail "the program did not end after the export question"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

# --- the reply packet
rep="$folder/REP/$board_id.REP"
for _ in $(seq 50); do # the built-in archive layer has written it before the end; an outside one may lag
    [ -s "$rep" ] && break
    sleep 0.1
done
[ -s "$rep" ] || fail "REP holds no $board_id.REP (it holds: $(ls -A "$folder/REP" | tr '\n' ' '))"
"$tool" list "$rep" >"$root/list.out" 2>"$root/list.log" || fail "inkwagon-tool cannot read the reply packet"
[ "$(wc -l <"$root/list.out")" = 1 ] || fail "the reply packet holds $(wc -l <"$root/list.out") records, not 1"
record=$(cat "$root/list.out")
field() { # the JSON text of key $1 in the record ("..." for texts, digits for numbers)
    echo "$record" | grep -oE "\"$1\": (\"[^\"]*\"|[0-9]+)" | sed -E "s/^\"$1\": //"
}
[ "$(field to)" = '"SYSOP"' ] || fail "the reply goes to $(field to), not to SYSOP, the author"
[ "$(field from)" = "\"$board_user\"" ] || fail "the reply comes from $(field from), not from the user"
[ "$(field subject)" = '"Your new account"' ] || fail "the reply's subject is $(field subject)"
[ "$(field conference)" = 4001 ] || fail "the reply is in conference $(field conference), not 4001"
[ "$(field reference)" = '"102"' ] || fail "the reply refers to $(field reference), not to message 102"
offset=$(field offset)
"$tool" show "$rep" "$offset" >"$root/show.out" 2>"$root/show.log" || fail "inkwagon-tool cannot show the reply"
grep -Fxq -- "$typed" "$root/show.out" || fail "the reply does not hold the typed line:
$(cat "$root/show.out")"
grep -Fxq -- "S > Welcome aboard, John." "$root/show.out" || fail "the reply does not quote the message:
$(cat "$root/show.out")"
[ "$(tail -n 2 "$root/show.out" | head -n 1)" = "---" ] || fail "the reply's last lines are not the tearline and the tagline:
$(cat "$root/show.out")"
[ "$(tail -n 1 "$root/show.out")" = " ■ IW 1.09  ■ $tagline" ] || fail "the tagline line is '$(tail -n 1 "$root/show.out")'"

echo "PASS"
