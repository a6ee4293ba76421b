#!/usr/bin/env bash
# The teletype stream: output as lines, keys answered, a child's output
# between the program's lines, the terminal given back.
source "$(dirname "$0")/lib.sh"
probe=$(realpath "$1")

start 80 25 "$work" "$probe"
wait_for "Reply Y or N"
keys x
sleep 0.2
keys y
wait_for "Answer Y"
wait_for "child-output"
wait_for "after child, exit 0"
wait_for "Type a line:"
keys hellp BSpace o Enter
wait_for "Line: hello"
ends_with 0
screen | grep -q "Reply Y or N y$" || fail "the rejected key was not overwritten at the answer place"
echo "e2e: teletype passed"
