#!/usr/bin/env bash
# The sample slide show: from the introduction to the top menu, a slide of
# section 1 with its prompt, back through the menus, Esc twice to the end.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")

start 80 25 "$kelvue" "$kelshow"
through_intro
screen | grep -qF "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN" || fail "not the top menu"
keys F1
wait_for "INTRODUCTION AND MAIN MENU"
keys F1
wait_for "PRESS ANY KEY TO SEE"
[[ $(row 23 | cut -c56-) == " PRESS ANY KEY TO SEE"* ]] || fail "the prompt is not at column 56 of row 23"
[[ $(row 24 | cut -c56-) == "   EXPLANATORY TEXT"* ]] || fail "the second prompt line is not at column 56"
# Every key shows the next part until the section ends and its menu returns.
for ((i = 0; i < 200; i++)); do
  screen | grep -qF "Press   To Select" && break
  keys Space
  sleep 0.1
done
screen | grep -qF "INTRODUCTION AND MAIN MENU" || fail "the slide-show menu did not come back"
keys Escape
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
keys Escape
ends_with 0
echo "e2e: slide show passed"
