#!/usr/bin/env bash
# First start of the real program in an empty folder under Xvfb: the working directories are
# made and the About box shows; a second start in the same folder only says "Inkwagon is already
# running!" and ends with status 0 without touching a file; File, Exit ends the first instance,
# which writes iw.cfg and iw.pth with their defaults; a third start ends through SIGTERM, which
# closes the window the same way and writes the files again; a fourth, whose QWK directory
# cannot be made, shows the error report and ends with status 1, saving nothing; a fifth, over
# a zero-filled iw.pth, tells of the empty slots once and runs on their defaults. Also the
# command line: --help, --version and a wrong argument.
#
# Arguments: the inkwagon program, inkwagon-tool (unused here), the build's sounds directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_enter "$0" "$@"

inkwagon=$1

# --- the command line (no display needed)
[ "$("$inkwagon" --version)" = "Inkwagon 1.09" ] || { echo "FAIL: --version" >&2; exit 1; }
"$inkwagon" --help | grep -q '^Usage: inkwagon \[--help | --version\]$' || { echo "FAIL: --help" >&2; exit 1; }
status=0
"$inkwagon" board.qwk >/dev/null 2>"$root/args.err" || status=$?
[ "$status" = 2 ] && grep -q '^Usage:' "$root/args.err" || { echo "FAIL: an argument gives status $status" >&2; exit 1; }

# --- the display
e2e_start_display
folder="$root/folder"
mkdir "$folder"
folder=$(cd "$folder" && pwd -P)

# --- first start in an empty folder
start first
first=$started
# Loading the word list finds no iw.spl and says so; then the first tagline pick finds no
# iw.tag, makes the default file and says so in a box of its own (its exact words are checked
# by the unit tests).
spellbox=$(window_of "$first" '^Inkwagon$' 30) || true
[ -n "$spellbox" ] || fail "no message about the missing word list at the first start"
shows_text "$first" "No spellcheck file found!" 10 ||
    fail "the first box does not say 'No spellcheck file found!' (it holds: $(accessible_names "$first" | tr '\n' '|'))"
press "$spellbox" Return
tagbox=
for _ in $(seq 60); do
    tagbox=$(xdotool search --all --onlyvisible --pid "$first" --name '^Inkwagon$' 2>/dev/null |
        grep -vx "$spellbox" | head -n1) || true
    [ -n "$tagbox" ] && break
    sleep 0.5
done
[ -n "$tagbox" ] || fail "no message about the missing tagline file at the first start"
press "$tagbox" Return
about=$(window_of "$first" '^About\.\.\.$' 30) || true
[ -n "$about" ] || fail "the About box did not show at start"
press "$about" Return
main=$(window_of "$first" "$main_title" 10) || true
[ -n "$main" ] || fail "the main window did not show"
for d in QWK REP WORK BACKUPS; do
    [ -d "$folder/$d" ] || fail "$d was not made"
done
[ ! -e "$folder/DATABASE" ] || fail "DATABASE was made"
[ -s "$folder/iw.tag" ] || fail "the default tagline file was not made"
[ ! -e "$folder/iw.cfg" ] && [ ! -e "$folder/iw.pth" ] || fail "settings written before exit"
gone "$first" '^About\.\.\.$' || fail "Return did not close the About box"

# --- a second start in the same folder
snapshot() { (cd "$folder" && find . -printf '%p %y %s %T@\n' | sort); }
before=$(snapshot)
start second
second=$started
box=$(window_of "$second" '^Inkwagon$' 30) || true
[ -n "$box" ] || fail "the second instance showed no message box"
found=
for _ in $(seq 30); do
    if accessible_names "$second" | grep -Fxq 'Inkwagon is already running!'; then
        found=1
        break
    fi
    sleep 0.5
done
[ -n "$found" ] || fail "the second instance's box does not say 'Inkwagon is already running!' (it holds: $(accessible_names "$second" | tr '\n' '|'))"
[ -z "$(xdotool search --all --onlyvisible --pid "$second" --name "$main_title" 2>/dev/null)" ] ||
    fail "the second instance showed a main window"
press "$box" Return
wait_end "$second" 20 || fail "the second instance did not end after its message"
[ "$ended_with" = 0 ] || fail "the second instance ended with status $ended_with"
[ "$(snapshot)" = "$before" ] || fail "the second instance changed the folder:
$(diff <(echo "$before") <(snapshot))"
kill -0 "$first" 2>/dev/null || fail "the first instance ended with the second"

# --- File, Exit
press "$main" alt+f
sleep 0.5
timeout 10 xdotool key x || fail "cannot type x" # into the open menu
wait_end "$first" 20 || fail "File, Exit did not end the program"
[ "$ended_with" = 0 ] || fail "the program ended with status $ended_with"
[ ! -e "$folder/iw.spl" ] || fail "a word list was made at the first start"
# A word list of the user's own, so that the later starts say nothing about it.
printf 'wagon\r\n' >"$folder/iw.spl"

cfg="$folder/iw.cfg"
pth="$folder/iw.pth"
[ "$(stat -c %s "$cfg" 2>/dev/null)" = 3328 ] || fail "iw.cfg is not 3328 bytes"
[ "$(stat -c %s "$pth" 2>/dev/null)" = 1280 ] || fail "iw.pth is not 1280 bytes"
# The tagline was picked at random from the new default tagline file.
tagline=$(dd if="$cfg" bs=1 count=256 2>/dev/null | tr -d '\0')
[ -n "$tagline" ] && tr -d '\r' <"$folder/iw.tag" | grep -Fxq -- "$tagline" ||
    fail "the stored tagline '$tagline' is not a line of iw.tag"
# No packet and no tutorial: the start-up checks made the tutorial folder current.
expect_text DatabaseFile "$cfg" 308 "TUTORIAL.DB"
[ "$(od -An -tu1 -j342 -N1 "$cfg" | tr -d ' ')" = 0 ] || fail "DatabaseKind is not 0"
expect_text TextFileMask "$cfg" 324 "*.txt"
[ "$(od -An -tu1 -j343 -N4 "$cfg" | tr -s ' ')" = " 0 15 3 4" ] || fail "the stored colours are not 0 15 3 4"
expect_text "path slot 1" "$cfg" 358 "$folder/QWK"
expect_text StartupDir "$cfg" 2484 "$folder"
i=0
for v in "$folder/QWK" "$folder/REP" "$folder/WORK" "$folder/BACKUPS" "$folder/DATABASE" \
    PKZIP PKUNZIP TELIX "NOTEPAD useredit.txt" "$folder/IW.LOG"; do
    expect_text "path slot $((i + 1))" "$pth" $((i * 68)) "$v"
    i=$((i + 1))
done
expect_zeros "$pth" 680 600

# --- a third start, ended by SIGTERM while the About box is open: the box closes, then the
# window closes as by the system menu and the settings are written
rm "$cfg" "$pth"
start third
third=$started
about=$(window_of "$third" '^About\.\.\.$' 30) || true
[ -n "$about" ] || fail "the About box did not show at the third start"
kill -TERM "$third"
wait_end "$third" 20 || fail "SIGTERM did not end the program"
[ "$ended_with" = 0 ] || fail "after SIGTERM the program ended with status $ended_with"
[ "$(stat -c %s "$cfg" 2>/dev/null)" = 3328 ] || fail "SIGTERM: iw.cfg was not written"
[ "$(stat -c %s "$pth" 2>/dev/null)" = 1280 ] || fail "SIGTERM: iw.pth was not written"
expect_text "path slot 1" "$pth" 0 "$folder/QWK"

# --- a fourth start whose QWK directory cannot be made: the run-time error report, then the
# program ends with status 1 and saves nothing
rm "$cfg"
# Slot 1 names the missing folder; the other slots are the third start's (an empty slot would
# take its default, with a message of its own: the fifth start).
[ $((${#root} + 12)) -lt 68 ] || fail "test error: the temporary folder's path is too long for a slot"
{
    printf '%s' "$root/missing/QWK"
    head -c $((68 - ${#root} - 12)) /dev/zero
    tail -c $((1280 - 68)) "$pth"
} >"$root/pth.new"
mv "$root/pth.new" "$pth"
[ "$(stat -c %s "$pth")" = 1280 ] || fail "test error: iw.pth image is not 1280 bytes"
cp "$pth" "$root/pth.broken"
start fourth
fourth=$started
report=$(window_of "$fourth" '^Inkwagon$' 30) || true
[ -n "$report" ] || fail "no error report for a directory that cannot be made"
press "$report" Return
wait_end "$fourth" 20 || fail "the program did not end after the error report"
[ "$ended_with" = 1 ] || fail "after the error report the program ended with status $ended_with, not 1"
[ ! -e "$cfg" ] || fail "iw.cfg was written after the fatal error"
cmp -s "$pth" "$root/pth.broken" || fail "iw.pth was changed after the fatal error"
[ ! -e "$root/missing" ] || fail "a directory outside the folder was made"

# --- a fifth start over a zero-filled iw.pth: every path slot is empty, which once ended every
# start on making the directory "". The slots take their defaults, the user is told once, the
# program runs, and the next exit stores the defaults.
head -c 1280 /dev/zero >"$pth"
start fifth
fifth=$started
box=$(window_of "$fifth" '^Inkwagon$' 30) || true
[ -n "$box" ] || fail "no message about the empty path slots"
shows_text "$fifth" "These Setup|Paths entries were empty and now have their defaults:" 10 ||
    fail "the box does not tell of the empty slots (it holds: $(accessible_names "$fifth" | tr '\n' '|'))"
press "$box" Return
about=$(window_of "$fifth" '^About\.\.\.$' 30) || true
[ -n "$about" ] || fail "the About box did not show after the empty slots took their defaults"
kill -TERM "$fifth"
wait_end "$fifth" 20 || fail "SIGTERM did not end the fifth start"
[ "$ended_with" = 0 ] || fail "the fifth start ended with status $ended_with"
expect_text "path slot 1 after the empty slots" "$pth" 0 "$folder/QWK"
expect_text "path slot 3 after the empty slots" "$pth" 136 "$folder/WORK"

echo "PASS"
