#!/usr/bin/env bash
# run.sh FUZZER SEEDS SECONDS KEPT: runs the seed corpus, then fuzzes for
# SECONDS. New inputs go to a scratch folder, so the committed corpus stays
# as it is; an input that crashes, leaks or hangs the target is copied to
# the folder KEPT, named in the output with the command that runs it again.
set -u
fuzzer=$1 seeds=$2 seconds=$3 kept=$4
scratch=$(mktemp -d /tmp/kelvue-fuzz-run-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/new" "$seeds"
"$fuzzer" "$scratch/new" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -artifact_prefix="$scratch/" -print_final_stats=1 2>"$scratch/log"
status=$?
grep -E '^(stat::|#[0-9]+ +DONE)' "$scratch/log"
if [ $status -ne 0 ]; then
  grep -E -A12 '^==[0-9]+==ERROR|^SUMMARY|deadly signal|out-of-memory|Timeout' "$scratch/log" | head -60
  for finding in "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/leak-* "$scratch"/oom-*; do
    [ -e "$finding" ] || continue
    mkdir -p "$kept" && cp "$finding" "$kept/" || { echo "could not keep $finding in $kept"; continue; }
    copy="$kept/$(basename "$finding")"
    echo "finding: $copy"
    echo "reproduce: $fuzzer $copy"
    od -A d -t x1 "$copy" | head -20
  done
fi
exit $status
