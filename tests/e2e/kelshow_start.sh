#!/usr/bin/env bash
# KELSHOW starts in a real terminal, shows its introduction, ends with
# status 0 from the top menu and gives the terminal back; it takes its
# options; it refuses a terminal that is too small.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")

run_to_end() {
  start 80 25 "$kelvue" "$kelshow" "$@"
  wait_for " ANY KEY TO CONTINUE"
  [[ $(row 25) == " ANY KEY TO CONTINUE" ]] || fail "page 1's prompt is not on row 25"
  through_intro
  keys Escape
  ends_with 0
  screen | grep -qF "BEFORE-THE-PROGRAM" || fail "the ordinary screen did not come back"
  usable
  T kill-server
}

run_to_end
run_to_end bw bios

# Made too small while running it says so; made large again it draws again.
start 80 25 "$kelvue" "$kelshow"
wait_for " ANY KEY TO CONTINUE"
T resize-window -t "$pane" -x 60 -y 20
wait_for "Please make the terminal at least 80 x 25 (now 60 x 20)."
T resize-window -t "$pane" -x 80 -y 25
wait_for "Kelvane Software Ltd."
[[ $(row 25) == " ANY KEY TO CONTINUE" ]] || fail "page 1 not drawn again after the resize"
through_intro
keys Escape
ends_with 0
T kill-server

start 60 20 "$kelvue" "$kelshow"
status=$(wait_end 10)
[[ $status != 0 ]] || fail "a 60 x 20 terminal was not refused"
screen | grep -qF "needs at least 80 x 25" || fail "no message for the small terminal"
modes_restored
echo "e2e: KELSHOW start-up passed"
