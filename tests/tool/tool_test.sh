#!/usr/bin/env bash
# inkwagon-tool from the outside: makes a packet and a folder with its make commands, then reads
# them back with list, show and info, and checks the exit statuses.
# Argument: the inkwagon-tool program.
set -uo pipefail

tool=${1:?usage: tool_test.sh INKWAGON-TOOL}
[ -x "$tool" ] || { echo "not a program: $tool" >&2; exit 1; }
tool=$(realpath "$tool")
dir=$(mktemp -d "${TMPDIR:-/tmp}/iw-tool-test-XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# The tool's own temporary folders go here, so the test can see that none is left behind.
mkdir tmp
export TMPDIR="$dir/tmp"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# expect_eq NAME EXPECTED ACTUAL
expect_eq() {
    if [ "$2" != "$3" ]; then
        fail "$1"
        printf '  expected: %s\n  actual:   %s\n' "$2" "$3" >&2
    fi
}
# run ARGS...: sets status, out, err
run() {
    "$tool" "$@" >out.txt 2>err.txt
    status=$?
    out=$(cat out.txt)
    err=$(cat err.txt)
}

# --- The sources --------------------------------------------------------------------------
{
    printf 'To: JOHN Q PUBLIC\nFrom: SYSOP\nSubject: Welcome "new" user\nConf: 4001\nStatus: +\n'
    printf 'Date: 03-07-94\nTime: 09:05\nReference: 12\n\n'
    printf 'Hello \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x96\x88\xe2\x96\x91 C:\\DOS\n\n^[[1;33mYellow\n%%%%\n'
    # A header claiming no blocks: one damaged block.
    printf 'From: NOBODY\nBlocks: 0\n%%%%\n'
    # 299 body lines of 127 characters: one block each, 300 blocks with the header.
    printf 'To: ALL\nFrom: LONG WINDED\nSubject: A very long story\nConf: 0\nDate: 12-01-26\nTime: 10:00\n\n'
    for i in $(seq 1 299); do
        printf 'Line %03d %s\n' "$i" "$(printf 'x%.0s' $(seq 1 118))"
    done
    printf '%%%%\n'
    printf 'To: ALL\nFrom: SYSOP\nSubject: Last\nConf: 4002\nDate: 12-02-26\nTime: 11:11\n\nBye.\n'
} >messages.txt
printf 'Demo BBS\nSpringfield\n555-0100\nSYSOP\n0,DEMOBBS\n12-22-2026,10:00:00\nJOHN Q PUBLIC\n\n0\n3\n2\n' >control.txt
printf '0\nMain Board   \n4001\nRetro Computing\n4002\nCaf\xc3\xa9 Corner\nWELCOME.TXT\nNEWS.TXT\nGOODBYE.TXT\n' >>control.txt
printf 'Welcome \xe2\x98\xba\n' >WELCOME.TXT

# --- make-packet --------------------------------------------------------------------------
run make-packet DEMOBBS.QWK messages.txt control.txt WELCOME.TXT
expect_eq "make-packet status" 0 "$status"
[ -s DEMOBBS.QWK ] || fail "make-packet wrote no packet"
expect_eq "the packet is a ZIP" "PK" "$(head -c 2 DEMOBBS.QWK)"

# --- list ---------------------------------------------------------------------------------
run list DEMOBBS.QWK
expect_eq "list status" 0 "$status"
expect_eq "list lines" 3 "$(wc -l <out.txt)"
expect_eq "list first record" \
    '{"offset": 128, "blocks": 2, "conference": 4001, "status": "+", "number": "1", "date": "03-07-94", "time": "09:05", "to": "JOHN Q PUBLIC", "from": "SYSOP", "subject": "Welcome \"new\" user", "reference": "12"}' \
    "$(sed -n 1p out.txt)"
expect_eq "list long record" \
    '{"offset": 512, "blocks": 300, "conference": 0, "status": "", "number": "3", "date": "12-01-26", "time": "10:00", "to": "ALL", "from": "LONG WINDED", "subject": "A very long story", "reference": ""}' \
    "$(sed -n 2p out.txt)"
expect_eq "list last record offset" '{"offset": 38912, "blocks": 2, "conference": 4002,' "$(sed -n 3p out.txt | cut -c1-50)"
expect_eq "list damaged block" "damaged block at offset 384" "$err"
expect_eq "list leaves no temporary folder" "" "$(ls -A tmp)"

# --- show ---------------------------------------------------------------------------------
run show DEMOBBS.QWK 128
expect_eq "show status" 0 "$status"
expect_eq "show lines" "$(printf 'Hello \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x96\x88\xe2\x96\x91 C:\\DOS\n\n\x1b[1;33mYellow')" "$out"
expect_eq "show line count" 3 "$(wc -l <out.txt)"
run show DEMOBBS.QWK 512
expect_eq "show long status" 0 "$status"
expect_eq "show long line count" 299 "$(wc -l <out.txt)"
expect_eq "show long last line" "Line 299 $(printf 'x%.0s' $(seq 1 118))" "$(tail -n 1 out.txt)"
for offset in 384 640 129 0; do
    run show DEMOBBS.QWK "$offset"
    expect_eq "show $offset status" 1 "$status"
    [ -z "$out" ] || fail "show $offset printed lines"
    [ -n "$err" ] || fail "show $offset gave no message"
done

# --- info ---------------------------------------------------------------------------------
info='{"BBS Name": "Demo BBS", "Location": "Springfield", "Data Number": "555-0100", "SysOp Name": "SYSOP", "Packet ID": "0,DEMOBBS", "Creation": "12-22-2026,10:00:00", "User Name": "JOHN Q PUBLIC", "Messages": "3", "Conferences": "2", "bbsid": "DEMOBBS", "conferences": [{"number": "0", "name": "Main Board"}, {"number": "4001", "name": "Retro Computing"}, {"number": "4002", "name": "Café Corner"}]}'
run info DEMOBBS.QWK
expect_eq "info status" 0 "$status"
expect_eq "info" "$info" "$out"
# The control file itself, in code page 437 with CR LF lines, as a packet carries it.
LC_ALL=C sed 's/$/\r/; s/\xc3\xa9/\x82/' control.txt >CONTROL.DAT
run info CONTROL.DAT
expect_eq "info on CONTROL.DAT status" 0 "$status"
expect_eq "info on CONTROL.DAT" "$info" "$out"
printf 'Only\r\nfour\r\nlines\r\nhere\r\n' >SHORT.DAT
run info SHORT.DAT
expect_eq "info on a damaged control file status" 1 "$status"
[ -n "$err" ] || fail "info on a damaged control file gave no message"

# --- make-folder and a file of records --------------------------------------------------
printf 'To: ALL\nSubject: Tip one\nConf: 7\n\nRead slowly.\n%%%%\nSubject: Tip two\n\nReply kindly.\n' >tips.txt
run make-folder TUTORIAL.DB "Tutorial on Inkwagon" tips.txt
expect_eq "make-folder status" 0 "$status"
expect_eq "make-folder quiet" "" "$err"
expect_eq "folder name block" "Tutorial on Inkwagon$(printf '%108s' '')" "$(head -c 128 TUTORIAL.DB)"
run list TUTORIAL.DB
expect_eq "list folder status" 0 "$status"
expect_eq "list folder lines" 2 "$(wc -l <out.txt)"
expect_eq "list folder number" '"number": "7"' "$(sed -n 1p out.txt | grep -o '"number": "[^"]*"')"
run show TUTORIAL.DB 384
expect_eq "show folder" "Reply kindly." "$out"
run make-folder OTHER.DB "Tutorial on Inkwagon" tips.txt
expect_eq "make-folder other name status" 0 "$status"
case "$err" in *TUTORIAL.DB*) ;; *) fail "make-folder did not name the file the program looks for: $err" ;; esac

# A reply packet: its one reply file <BBSID>.MSG is read.
{ printf 'DEMOBBS%121s' ''; tail -c +129 TUTORIAL.DB; } >DEMOBBS.MSG
tar cf DEMOBBS.REP DEMOBBS.MSG
run list DEMOBBS.REP
expect_eq "list reply packet status" 0 "$status"
expect_eq "list reply packet lines" 2 "$(wc -l <out.txt)"

# --- faults -------------------------------------------------------------------------------
run list MISSING.QWK
expect_eq "missing file status" 1 "$status"
[ -n "$err" ] || fail "missing file gave no message"
tar cf NOMSG.QWK WELCOME.TXT
run list NOMSG.QWK
expect_eq "archive without MESSAGES.DAT status" 1 "$status"
case "$err" in *MESSAGES.DAT*) ;; *) fail "archive without MESSAGES.DAT: $err" ;; esac
printf 'To: ALL\nColour: red\n' >bad.txt
run make-packet BAD.QWK bad.txt control.txt
expect_eq "bad script status" 1 "$status"
case "$err" in *"line 2"*) ;; *) fail "bad script message does not name its line: $err" ;; esac
[ ! -e BAD.QWK ] || fail "a bad script left a packet"

# --- usage --------------------------------------------------------------------------------
for args in "" "frobnicate" "list" "show DEMOBBS.QWK" "show DEMOBBS.QWK twelve" "info a b"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run $args
    expect_eq "usage error status for '$args'" 2 "$status"
    [ -n "$err" ] || fail "usage error for '$args' gave no message"
done
run --version
expect_eq "version" "inkwagon-tool 1.09" "$out"
run --help
expect_eq "help status" 0 "$status"
case "$out" in *make-packet*make-folder* | *make-folder*make-packet*) ;; *) fail "help does not name the make commands" ;; esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all inkwagon-tool checks passed"
