#!/usr/bin/env bash
# Answering in the right conference, as the right user: a board whose two conferences 4015 and
# 4017 share the first 25 characters of their names, and a user name of 22 characters. The
# packet is opened at start; the message to the user (conference 4017) is the first shown, as
# personal mail. Reply, Send with the Conf text as offered, and the export at exit make a reply
# packet whose record is in conference 4017, from the whole user name.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Answers go where they belong"

user="JOHNATHAN Q MCALLISTER" # 22 characters: more than the 20 that Packet Info keeps
board=SYNCBBS
packet="$root/packet"
mkdir -p "$packet" "$folder/QWK"
{
    printf 'To: ALL\nFrom: SYSOP\nSubject: New release\nConf: 4015\nNumber: 201\nDate: 03-01-26\nTime: 08:00\n\n'
    printf 'Version 3.20 is out.\n%%%%\n'
    printf 'To: %s\nFrom: DIGITAL MAN\nSubject: Your question\nConf: 4017\nNumber: 202\n' "$user"
    printf 'Date: 03-02-26\nTime: 09:15\n\nTry the nightly build.\n%%%%\n'
    printf 'To: ALL\nFrom: SYSOP\nSubject: Downtime\nConf: 4015\nNumber: 203\nDate: 03-03-26\nTime: 10:30\n\n'
    printf 'Saturday night.\n'
} >"$packet/messages.txt"
{
    printf 'Sync BBS\nVertrauen\n555-0100\nSYSOP\n0,%s\n03-05-2026,13:00:00\n%s\n\n0\n3\n1\n' "$board" "$user"
    printf '4015\nDOVE-Net Synchronet Programming Announcements\n'
    printf '4017\nDOVE-Net Synchronet Programming Discussion\n'
    printf 'WELCOME.TXT\nNEWS.TXT\nGOODBYE.TXT\n'
} >"$packet/control.txt"
printf 'Welcome to Sync BBS\n' >"$packet/WELCOME.TXT"
(cd "$packet" && "$tool" make-packet "$folder/QWK/$board.QWK" messages.txt control.txt WELCOME.TXT) \
    >"$root/make-packet.log" 2>&1 || fail "inkwagon-tool could not make the packet"

open_packet_at_start conference_reply

# --- Reply to the message shown, Send with the texts offered
click_named "$program" Reply
sleep 1
click_named "$program" Send
decline_spell_check "$program"
expect_window "$program" '^Send Message$' 20 "Send did not open the Send Message dialog"
press "$found_window" Return
gone "$program" '^Send Message$' || fail "Return did not close the Send Message dialog"
outbox=
for _ in $(seq 100); do
    outbox=$(find "$folder/WORK" -maxdepth 1 -iname "$board.MSG" -type f -size +383c | head -n1)
    [ -n "$outbox" ] && break
    sleep 0.1
done
[ -n "$outbox" ] || fail "no record in the OUTBOX $board.MSG of WORK after Send (the program shows: $(accessible_names "$program" | grep -v '^$' | tail -n 5 | tr '\n' '|'))"

# --- File, Exit, and Yes to the export
exit_through_file_menu
expect_window "$program" '^Inkwagon$' 20 "no question about the OUTBOX at exit"
question=$found_window
shows_text "$program" "Export them to a reply packet?" 15 || fail "the box at exit does not offer the export"
press "$question" Return
wait_end "$program" 20 || fail "the program did not end after the export question"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

rep="$folder/REP/$board.REP"
for _ in $(seq 50); do
    [ -s "$rep" ] && break
    sleep 0.1
done
[ -s "$rep" ] || fail "REP holds no $board.REP (it holds: $(ls -A "$folder/REP" | tr '\n' ' '))"
"$tool" list "$rep" >"$root/list.out" 2>"$root/list.log" || fail "inkwagon-tool cannot read the reply packet"
[ "$(wc -l <"$root/list.out")" = 1 ] || fail "the reply packet holds $(wc -l <"$root/list.out") records, not 1"
record=$(cat "$root/list.out")
field() { # the JSON text of key $1 in the record ("..." for texts, digits for numbers)
    echo "$record" | grep -oE "\"$1\": (\"[^\"]*\"|[0-9]+)" | sed -E "s/^\"$1\": //"
}
[ "$(field subject)" = '"Your question"' ] || fail "the reply answers $(field subject), not the personal message"
[ "$(field conference)" = 4017 ] || fail "the reply is in conference $(field conference), not 4017"
[ "$(field number)" = '"4017"' ] || fail "the reply's number field is $(field number), not 4017"
[ "$(field from)" = "\"$user\"" ] || fail "the reply comes from $(field from), not from $user"
[ "$(field to)" = '"DIGITAL MAN"' ] || fail "the reply goes to $(field to), not to DIGITAL MAN"

echo "PASS"
