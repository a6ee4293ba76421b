#!/usr/bin/env bash
# --help and --version of every program, answered one way: the usage or
# "NAME VERSION" on standard output with status 0, and status 1 when
# standard output cannot take it; anything else on the line is left alone.
# Arguments: the project's version, then each program.
set -u
version=$1
shift
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --version 2>&1)
  status=$?
  [[ $status == 0 && $out == "$name $version" ]] || fail "$name --version: status $status, \"$out\""
  out=$("$program" --help 2>/dev/null)
  status=$?
  [[ $status == 0 && ${out,,} == usage:* ]] || fail "$name --help: status $status, \"${out%%$'\n'*}\""
  for word in --help --version; do
    "$program" "$word" >/dev/full 2>/dev/null
    status=$?
    [[ $status == 1 ]] || fail "$name $word into a full standard output: status $status"
  done
done
exit $failed
