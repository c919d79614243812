#!/usr/bin/env bash
# A packet whose message to the user is one record of about 133,000 blocks of short lines
# (17 MB, some 1.4 million lines): opening it shows that message at once, and the program's
# memory stays small, because only the message's first part is read and shown. The record
# stays whole in the INBOX.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

# The program's peak resident memory may not pass this: it is about 45 MB (100 MB in the
# sanitizer build); the whole message once took 380 MB.
peak_limit_kb=$((200 * 1024))

e2e_start_display
e2e_make_folder "Reading is fun"
mkdir "$folder/QWK"
mkdir -p "$root/packet"
{
    printf 'To: %s\nFrom: SYSOP\nSubject: Everything\nConf: 0\nNumber: 101\n' "$board_user"
    printf 'Date: 03-01-26\nTime: 08:00\n\n'
    awk 'BEGIN { for (i = 1; i < 1400000; i++) print "Line " i }'
    printf '%%%%\nTo: ALL\nFrom: BOB\nSubject: For sale\nConf: 0\nNumber: 102\nDate: 03-05-26\n'
    printf 'Time: 12:00\n\nA modem, 2400 baud.\n'
} >"$root/packet/messages.txt"
printf 'Demo BBS\nSpringfield\n555-0100\nSYSOP\n0,%s\n03-05-2026,13:00:00\n%s\n\n0\n2\n0\n0\nMain Board\n' \
    "$board_id" "$board_user" >"$root/packet/control.txt"
printf 'WELCOME.TXT\nNEWS.TXT\nGOODBYE.TXT\n' >>"$root/packet/control.txt"
printf 'Welcome to the Demo BBS\n' >"$root/packet/WELCOME.TXT"
(cd "$root/packet" && "$tool" make-packet "$folder/QWK/$board_id.QWK" messages.txt control.txt WELCOME.TXT) \
    >"$root/make-packet.log" 2>&1 || fail "inkwagon-tool could not make the packet"

open_packet_at_start huge
peak=$(sed -nE 's/^VmHWM:[[:space:]]+([0-9]+) kB$/\1/p' "/proc/$program/status")
[ -n "$peak" ] || fail "no peak memory for the program"
[ "$peak" -le "$peak_limit_kb" ] ||
    fail "the program's peak memory is $((peak / 1024)) MB after showing the message, above $((peak_limit_kb / 1024)) MB"

exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

# The message on screen was the huge one, and it is still whole in the INBOX.
cfg="$folder/iw.cfg"
[ "$(text_at "$cfg" $((1908 + 1 * 32)) 32)" = 101 ] || fail "the message on screen was not number 101"
messages=$(find "$folder/WORK" -maxdepth 1 -iname MESSAGES.DAT -type f | head -n1)
"$tool" list "$messages" >"$root/list.out" 2>"$root/list.log" || fail "inkwagon-tool cannot read the INBOX"
grep -q '"blocks": 133508,' "$root/list.out" || fail "the huge message is not whole in the INBOX"

echo "PASS"
