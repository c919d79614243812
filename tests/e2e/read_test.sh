#!/usr/bin/env bash
# Reading a new packet: a folder whose QWK directory holds a packet and whose WORK directory is
# empty. At start the packet manager opens by itself; OK unpacks the packet into WORK; the Mail
# Packet Info box and the About box show; the messages addressed to the user are read first, so
# that the first of them is the message on screen. After File, Exit the settings file holds that
# message's header as the current header and position 1 of the list, WORK holds the packet's
# files and the packet itself stays in QWK.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Reading is fun"
e2e_make_packet "$tool" "$folder/QWK"
cp "$folder/QWK/$board_id.QWK" "$root/packet.copy"

open_packet_at_start reading
exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

# --- what the run left
cfg="$folder/iw.cfg"
[ "$(stat -c %s "$cfg" 2>/dev/null)" = 3328 ] || fail "iw.cfg is not 3328 bytes"
# The current header: fourteen texts of 32 bytes from offset 1908 (status, number, date, time,
# to, from, subject, ...).
header_text() { text_at "$cfg" $((1908 + $1 * 32)) 32; }
[ "$(header_text 4)" = "$board_user" ] ||
    fail "the message on screen is to '$(header_text 4)', not to the user: the personal list was not read first"
[ "$(header_text 1)" = 102 ] || fail "the message on screen is number '$(header_text 1)', not 102"
[ "$(header_text 5)" = SYSOP ] || fail "the message on screen is from '$(header_text 5)', not SYSOP"
[ "$(header_text 6)" = "Your new account" ] || fail "the message on screen has the subject '$(header_text 6)'"
[ "$(i16_at "$cfg" 332)" = 1 ] || fail "MessagePosition is $(i16_at "$cfg" 332), not 1"
expect_text DatabaseFile "$cfg" 308 "MESSAGES.DAT"
[ "$(od -An -tu1 -j342 -N1 "$cfg" | tr -d ' ')" = 1 ] || fail "DatabaseKind is not 1 (the INBOX)"

for f in MESSAGES.DAT CONTROL.DAT; do
    [ -n "$(find "$folder/WORK" -maxdepth 1 -iname "$f" -type f)" ] || fail "WORK holds no $f"
done
cmp -s "$folder/QWK/$board_id.QWK" "$root/packet.copy" || fail "the packet in QWK was changed or removed"
# The INBOX is the packet's message file: five records, the long one of 161 blocks.
messages=$(find "$folder/WORK" -maxdepth 1 -iname MESSAGES.DAT -type f | head -n1)
"$tool" list "$messages" >"$root/list.out" 2>"$root/list.log" || fail "inkwagon-tool cannot read the INBOX"
[ "$(wc -l <"$root/list.out")" = 5 ] || fail "the INBOX holds $(wc -l <"$root/list.out") records, not 5"
grep -q '"blocks": 161, "conference": 4002,' "$root/list.out" || fail "the long message is not in the INBOX whole"

echo "PASS"
