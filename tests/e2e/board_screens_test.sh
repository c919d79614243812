#!/usr/bin/env bash
# The board's screens through the real program. A packet whose control file names its screens
# HELLO, BBSNEWS and GOODBYE (as Synchronet sends them) opens with its HELLO shown and no "No
# welcome file found!" box. Then that screen becomes 200 MiB, most of it line ends: the next
# start still comes up, quickly and with its memory small, because a text file is read only as
# far as the message area shows it.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

# The program's peak resident memory may not pass this (the whole file once took gigabytes).
peak_limit_kb=$((200 * 1024))

e2e_start_display
e2e_make_folder "Reading is fun"
mkdir "$folder/QWK"
mkdir -p "$root/packet"
{
    printf 'To: %s\nFrom: SYSOP\nSubject: Welcome\nConf: 0\nNumber: 101\n' "$board_user"
    printf 'Date: 03-01-26\nTime: 08:00\n\nHello there.\n'
} >"$root/packet/messages.txt"
printf 'Demo BBS\nSpringfield\n555-0100\nSYSOP\n0,%s\n03-05-2026,13:00:00\n%s\n\n0\n2\n0\n0\nMain Board\n' \
    "$board_id" "$board_user" >"$root/packet/control.txt"
printf 'HELLO\nBBSNEWS\nGOODBYE\n' >>"$root/packet/control.txt"
printf 'Hello from the Demo BBS\n' >"$root/packet/HELLO"
(cd "$root/packet" && "$tool" make-packet "$folder/QWK/$board_id.QWK" messages.txt control.txt HELLO) \
    >"$root/make-packet.log" 2>&1 || fail "inkwagon-tool could not make the packet"

# The named screen is found: no message box comes between the unpacking and the packet's info.
open_packet_at_start named
exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

hello=$(find "$folder/WORK" -maxdepth 1 -name HELLO -type f | head -n1)
[ -n "$hello" ] || fail "the packet's HELLO is not in WORK"
head -c $((8 << 20)) /dev/zero | tr '\0' '\n' >"$hello"
truncate -s 200M "$hello" # the rest a hole, read as one endless line
rm "$folder/QWK/$board_id.QWK" # no packet waits: the start shows the unpacked one

start huge
program=$started
expect_window "$program" '^Mail Packet Info$' 60 "the Mail Packet Info box did not show after the huge welcome screen"
press "$found_window" Return
expect_window "$program" '^About\.\.\.$' 30 "the About box did not show"
press "$found_window" Return
expect_window "$program" "$main_title" 10 "the main window did not show"
main=$found_window
peak=$(sed -nE 's/^VmHWM:[[:space:]]+([0-9]+) kB$/\1/p' "/proc/$program/status")
[ -n "$peak" ] || fail "no peak memory for the program"
[ "$peak" -le "$peak_limit_kb" ] ||
    fail "the program's peak memory is $((peak / 1024)) MB after the welcome screen, above $((peak_limit_kb / 1024)) MB"
exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"

echo "PASS"
