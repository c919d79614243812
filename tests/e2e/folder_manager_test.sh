#!/usr/bin/env bash
# The database manager through the window: the packet is opened at start as in read_test.sh,
# with the first message addressed to the user on screen. The DB button opens "Setup Database";
# New makes the folder Friends (FRIENDS.DB, its name block alone), Mess+ appends the message on
# screen to it, Open loads it, Rename makes it Pals (PALS.DB holds the same record behind the new
# name block, and FRIENDS.DB is gone), and OK closes the dialog on the folder's message. After
# File, Exit the settings name PALS.DB as the current folder database, and the current header is
# that of the message appended (written by this program: its number field holds the conference).
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Folders are handy"
e2e_make_packet "$tool" "$folder/QWK"

open_packet_at_start folders

# Waits until the input box asks for a folder name, types $1 over its text and takes it.
name_folder() {
    expect_window "$program" '^Inkwagon$' 20 "no input box for the folder name"
    shows_text "$program" "Enter new folder name:" 10 || fail "the input box does not ask for the folder name"
    press "$found_window" ctrl+a
    type_text "$found_window" "$1"
    press "$found_window" Return
    gone "$program" '^Inkwagon$' || fail "Return did not close the input box"
}

# Waits until a message box shows the text $1, then closes it with Return.
acknowledge() {
    expect_window "$program" '^Inkwagon$' 20 "no message box saying '$1'"
    shows_text "$program" "$1" 10 || fail "the message box does not say '$1' (it holds: $(accessible_names "$program" | tr '\n' '|'))"
    press "$found_window" Return
    gone "$program" '^Inkwagon$' || fail "Return did not close the box saying '$1'"
}

click_named "$program" DB
expect_window "$program" '^Setup Database$' 20 "the DB button did not open Setup Database"
manager=$found_window

# --- New
press "$manager" alt+n
name_folder Friends
[ "$(stat -c %s "$folder/FRIENDS.DB" 2>/dev/null)" = 128 ] || fail "New did not make FRIENDS.DB of its name block"
[ "$(text_at "$folder/FRIENDS.DB" 0 128)" = Friends ] || fail "the name block of FRIENDS.DB is not Friends"

# --- Mess+
press "$manager" alt+m
acknowledge "Message appended to folder:"
"$tool" list "$folder/FRIENDS.DB" >"$root/friends.out" 2>"$root/friends.log" || fail "inkwagon-tool cannot read FRIENDS.DB"
[ "$(wc -l <"$root/friends.out")" = 1 ] || fail "FRIENDS.DB holds $(wc -l <"$root/friends.out") records after Mess+, not 1"
grep -q '"subject": "Your new account"' "$root/friends.out" || fail "Mess+ did not append the message on screen"
cp "$folder/FRIENDS.DB" "$root/friends.copy"

# --- Open
press "$manager" alt+o
sleep 1

# --- Rename
press "$manager" alt+r
name_folder Pals
[ -f "$folder/PALS.DB" ] || fail "Rename did not make PALS.DB"
[ -z "$(find "$folder" -maxdepth 1 -iname FRIENDS.DB)" ] || fail "Rename left FRIENDS.DB behind"
cmp -s <(dd if="$folder/PALS.DB" bs=128 skip=1 2>/dev/null) <(dd if="$root/friends.copy" bs=128 skip=1 2>/dev/null) ||
    fail "PALS.DB does not hold the records of FRIENDS.DB"
[ "$(text_at "$folder/PALS.DB" 0 128)" = Pals ] || fail "the name block of PALS.DB is not Pals"

# --- OK: the folder's message is on screen
press "$manager" Return
gone "$program" '^Setup Database$' || fail "OK did not close Setup Database"

exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"
cfg="$folder/iw.cfg"
expect_text DatabaseFile "$cfg" 308 "PALS.DB"
[ "$(od -An -tu1 -j342 -N1 "$cfg" | tr -d ' ')" = 0 ] || fail "DatabaseKind is not 0 (a folder)"
# The message shown last is the folder's one: its subject in the current header (text 6).
[ "$(text_at "$cfg" $((1908 + 6 * 32)) 32)" = "Your new account" ] || fail "the folder's message was not shown after OK"
[ "$(text_at "$cfg" $((1908 + 1 * 32)) 32)" = 4001 ] || fail "the message shown is not the one appended (number $(text_at "$cfg" $((1908 + 32)) 32))"

echo "PASS"
