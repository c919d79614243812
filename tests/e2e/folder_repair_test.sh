#!/usr/bin/env bash
# Repairing a damaged folder through the window: MAIL.DB holds a record, a damaged block (its
# block count is zero) and a long record of 300 blocks. Database, Pack... opens "Pack/Repair
# Database" with "Repair Defects" ticked; OK removes the damaged block, says so, and keeps both
# records byte for byte; MAIL.bak holds the old file.
#
# Arguments: the inkwagon program, inkwagon-tool, the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1
tool=$2

e2e_start_display
e2e_make_folder "Mended"
e2e_make_packet "$tool" "$folder/QWK"

{
    printf 'To: ALL\nFrom: ME\nSubject: Short\nConf: 0\n\nA short one.\n%%%%\n'
    printf 'To: ALL\nFrom: ME\nSubject: Long\nConf: 0\n\n'
    for i in $(seq 1 299); do
        printf 'Line %03d %s\n' "$i" "$(printf 'y%.0s' $(seq 1 118))"
    done
} >"$root/mail.txt"
"$tool" make-folder "$root/good.db" Mail "$root/mail.txt" >"$root/make-folder.log" 2>&1 ||
    fail "inkwagon-tool could not make the folder"
"$tool" list "$root/good.db" >"$root/good.out" 2>&1
[ "$(wc -l <"$root/good.out")" = 2 ] || fail "the folder made holds $(wc -l <"$root/good.out") records, not 2"
second=$(sed -n 2p "$root/good.out" | grep -oE '"offset": [0-9]+' | grep -oE '[0-9]+')
# The damaged block goes in before the long record.
{
    head -c "$second" "$root/good.db"
    printf 'x%.0s' $(seq 1 116)
    printf '      '
    printf 'x%.0s' $(seq 1 6)
    tail -c +$((second + 1)) "$root/good.db"
} >"$folder/MAIL.DB"
cp "$folder/MAIL.DB" "$root/damaged.copy"

open_packet_at_start repairing
press "$main" alt+d
sleep 0.5
timeout 10 xdotool key p || fail "cannot type p" # "&Pack..." in the open menu
expect_window "$program" '^Pack/Repair Database$' 20 "Database, Pack did not open the Pack/Repair Database dialog"
press "$found_window" Return
expect_window "$program" '^Inkwagon$' 30 "OK did not tell what it did"
shows_text "$program" "Removed 1 damaged block" 10 ||
    fail "the pack does not say it removed the damaged block (it shows: $(accessible_names "$program" | tr '\n' '|'))"
press "$found_window" Return

cmp -s "$folder/MAIL.DB" "$root/good.db" || fail "MAIL.DB is not the folder without its damaged block"
cmp -s "$folder/MAIL.bak" "$root/damaged.copy" || fail "MAIL.bak does not hold the old file"

exit_through_file_menu
wait_end "$program" 20 || fail "File, Exit did not end the program"
echo "PASS"
