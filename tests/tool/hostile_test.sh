#!/usr/bin/env bash
# inkwagon-tool on hostile and damaged packets (the start-up tests' catalogue, written by
# iw_hostile_packets): list, info and show on each must end within 60 seconds with the status
# expected below, a status of 1 always with a message, never by a signal; and nothing may be
# written beside the packets, into the folder their hostile names aim at, or left in TMPDIR.
# Arguments: the inkwagon-tool program, the iw_hostile_packets program.
set -uo pipefail

tool=${1:?usage: hostile_test.sh INKWAGON-TOOL IW-HOSTILE-PACKETS}
make_packets=${2:?usage: hostile_test.sh INKWAGON-TOOL IW-HOSTILE-PACKETS}
for program in "$tool" "$make_packets"; do
    [ -x "$program" ] || { echo "not a program: $program" >&2; exit 1; }
done
tool=$(realpath "$tool")
make_packets=$(realpath "$make_packets")
dir=$(mktemp -d "${TMPDIR:-/tmp}/iw-hostile-test-XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir tmp
export TMPDIR="$dir/tmp"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The status of list and of info on each packet: 0 done, 1 refused or damaged, with a message.
expected='
truncated_messages 0 0
messages_shorter_than_a_block 0 0
empty_messages 0 0
block_count_past_the_end 0 0
runs_of_damaged_blocks 0 0
zero_bytes 0 0
body_without_line_end 0 0
control_ends_after_line_3 0 1
line_11_of_text 0 1
ten_thousand_conferences 0 0
full_width_names 0 0
hostile_names_zip 0 0
hostile_links_tar 1 0
bomb_of_two_gibibytes 1 1
bomb_with_a_lying_header 1 1
too_many_files 1 1
no_messages_file 1 0
truncated_archive 1 1
bbs_id_dot_dot 0 0
bbs_id_parent_path 0 0
bbs_id_with_slash 0 0
bbs_id_with_zero_byte 0 0
'

"$make_packets" packets >made.txt || { echo "FAIL: iw_hostile_packets did not write the packets" >&2; exit 1; }
printf 'a file outside' >packets/outside/target.txt

# Every entry of the packets folder (the outside folder in it) with its kind, link target and
# content digest.
snapshot() {
    (
        cd packets || exit 1
        find . -printf '%y %p %l\n' | LC_ALL=C sort
        find . -type f -exec sha256sum {} + | LC_ALL=C sort
    )
}
before=$(snapshot)

# run NAME ARGS...: the tool, bounded in time; sets status, fails on a signal, a hang, or a
# failure without a message. The packet of 5,000 files takes about 6 s alone (it is refused
# after 4,096 files are unpacked and synced) and several times that on a loaded machine under the
# sanitizers; a hang takes for ever.
run() {
    local what=$1
    shift
    timeout --kill-after=5 60 "$tool" "$@" >out.txt 2>err.txt
    status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail "$what: did not finish within 60 seconds"
    elif [ "$status" -ge 128 ]; then
        fail "$what: ended by signal $((status - 128))"
    elif [ "$status" -eq 1 ] && [ ! -s err.txt ]; then
        fail "$what: failed without a message"
    elif [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
        fail "$what: status $status: $(head -c 300 err.txt)"
    fi
}

checked=0
while read -r name list_status info_status; do
    [ -n "$name" ] || continue
    packet="packets/$name.qwk"
    [ -f "$packet" ] || { fail "$name: no such packet was made"; continue; }
    checked=$((checked + 1))

    run "list $name" list "$packet"
    [ "$status" -eq "$list_status" ] || fail "list $name: status $status, expected $list_status: $(head -c 300 err.txt)"
    # Each record list gives can be shown (the first few are enough).
    for offset in $(grep -o '"offset": [0-9]*' out.txt | head -n 3 | cut -d' ' -f2); do
        run "show $name $offset" show "$packet" "$offset"
        [ "$status" -eq 0 ] || fail "show $name $offset: status $status: $(head -c 300 err.txt)"
    done

    run "info $name" info "$packet"
    [ "$status" -eq "$info_status" ] || fail "info $name: status $status, expected $info_status: $(head -c 300 err.txt)"
done <<<"$expected"

made=$(wc -l <made.txt)
[ "$checked" -eq "$made" ] || fail "$made packets were made but $checked have an expected status"
[ "$(snapshot)" = "$before" ] || fail "the packets folder or the outside folder changed"
[ -z "$(ls -A tmp)" ] || fail "temporary files were left behind: $(ls -A tmp | head -n 5)"
extra=$(ls -A | grep -v -x -e packets -e tmp -e made.txt -e out.txt -e err.txt)
[ -z "$extra" ] || fail "files were written beside the packets: $extra"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "inkwagon-tool handled $checked hostile packets"
