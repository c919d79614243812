#!/usr/bin/env bash
# Runs fuzz targets built with -DIW_FUZZ=ON, each for a given time, on several cores.
#
# Usage: fuzz/run-fuzzers.sh BUILD_DIR SECONDS WORKERS [TARGET...]   (default: every target)
#   WORKERS    libFuzzer processes per target (-jobs and -workers)
#   FUZZ_PARALLEL=K   targets run at once (default 1), so K x WORKERS cores are used
#   FUZZ_SCRATCH=DIR  where new inputs, crash artifacts and logs go (default BUILD_DIR/fuzz-scratch)
#
# The committed corpus fuzz/corpus/<target>/ is read, never written: new interesting inputs go
# to FUZZ_SCRATCH/<target>/corpus. Crashes, timeouts, leaks and sanitizer reports are left in
# FUZZ_SCRATCH/<target>/artifacts/; the script ends with status 1 when there are any.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 3 ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
workers=$3
shift 3
all_targets=(qwk_header load_database render_body paint_plain paint_pcboard paint_ansi control_file
             settings_file load_settings taglines dictionary archive cp437 record_dump)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
parallel=${FUZZ_PARALLEL:-1}
scratch=${FUZZ_SCRATCH:-$build/fuzz-scratch}
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# The longest input worth trying for each target.
max_len() {
  case $1 in
    qwk_header) echo 512 ;;
    load_database | archive) echo 65536 ;;
    render_body) echo 32768 ;;
    paint_plain | paint_pcboard | paint_ansi | record_dump) echo 8192 ;;
    control_file | taglines | dictionary) echo 16384 ;;
    settings_file | load_settings) echo 8192 ;;
    cp437) echo 4096 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local name=$1
  local bin=$build/fuzz/${name}_fuzz
  local dir=$scratch/$name
  if [ ! -x "$bin" ]; then
    echo "$name: $bin is missing (build with -DIW_FUZZ=ON)" >&2
    return 1
  fi
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/logs"
  rm -f "$dir"/logs/fuzz-*.log
  # The targets make and remove a temporary folder for every input: keep that in memory.
  local tmp
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    tmp=$(mktemp -d /dev/shm/iw-fuzz-"$name"-XXXXXX)
  else
    tmp=$(mktemp -d "$dir/tmp-XXXXXX")
  fi
  echo "$name: fuzzing for ${seconds}s with $workers workers (max_len $(max_len "$name"))"
  (
    cd "$dir/logs"
    TMPDIR=$tmp "$bin" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 \
      -max_total_time="$seconds" -jobs="$workers" -workers="$workers" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$root/fuzz/corpus/$name" \
      >"$dir/logs/run.log" 2>&1 || true
  )
  rm -rf "$tmp"
  local rate
  rate=$(cat "$dir"/logs/fuzz-*.log 2>/dev/null |
         awk '/stat::average_exec_per_sec/ { s += $2 } END { print s + 0 }')
  local execs
  execs=$(cat "$dir"/logs/fuzz-*.log 2>/dev/null |
          awk '/stat::number_of_executed_units/ { s += $2 } END { print s + 0 }')
  local found
  found=$(find "$dir/artifacts" -type f | wc -l)
  echo "$name: ${seconds}s, $execs executions, $rate executions/s in all," \
       "$(find "$dir/corpus" -type f | wc -l) inputs in the scratch corpus, $found findings in $dir/artifacts"
}

status=0
running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

for name in "${targets[@]}"; do
  if [ -n "$(find "$scratch/$name/artifacts" -type f 2>/dev/null)" ]; then
    status=1
  fi
done
exit $status
