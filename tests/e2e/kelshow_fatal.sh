#!/usr/bin/env bash
# Fatal errors in a real terminal: a break from outside shows the 255
# screen, a key ends the program with 255 and the terminal is usable; a
# missing slide file shows its code and message.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")

start 80 25 "$kelvue" "$kelshow"
through_intro
kill -TERM "$(program_pid)"
wait_for "ERROR CODE 255 = CTRL-BREAK WAS PRESSED"
screen | grep -qF "A FATAL ERROR HAS OCCURRED AND VELNORA MUST TERMINATE" || fail "no heading"
screen | grep -qF "The error was located" && fail "a break has no location"
keys Space
ends_with 255
screen | grep -qF "ERROR CODE 255 = CTRL-BREAK WAS PRESSED" || fail "the error screen is gone after the end"
usable
T kill-server

# An empty directory: the first section's files are missing.
mkdir -p "$work/empty"
start 80 25 "$work/empty" "$kelshow"
through_intro
keys F1
wait_for "INTRODUCTION AND MAIN MENU"
keys F1
wait_for "ERROR CODE 2 = FILE NOT FOUND"
screen | grep -qF "The error was located in Memory Segment \$" || fail "no location for a file error"
keys Enter
ends_with 2
usable
echo "e2e: fatal errors passed"
