#!/usr/bin/env bash
# run.sh FUZZER SEEDS SECONDS: runs the seed corpus, then fuzzes for SECONDS.
# New inputs go to a scratch folder, so the committed corpus stays as it is;
# a crash is written to the scratch folder and named in the output.
set -u
fuzzer=$1 seeds=$2 seconds=$3
scratch=$(mktemp -d /tmp/kelvue-fuzz-run-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/new" "$seeds"
"$fuzzer" "$scratch/new" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -artifact_prefix="$scratch/" -print_final_stats=1 2>"$scratch/log"
status=$?
grep -E '^(stat::|#[0-9]+ +DONE)' "$scratch/log"
if [ $status -ne 0 ]; then
  grep -E -A12 '^==[0-9]+==ERROR|^SUMMARY|deadly signal|out-of-memory|Timeout' "$scratch/log" | head -60
  for crash in "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/leak-* "$scratch"/oom-*; do
    [ -e "$crash" ] || continue
    echo "finding: $crash"; od -A d -t x1 "$crash" | head -20
  done
fi
exit $status
