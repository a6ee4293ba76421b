#!/usr/bin/env bash
# A document from the top menu: the pager pages forward and back, Esc goes
# back to the list and to the top menu.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")

start 80 25 "$kelvue" "$kelshow"
through_intro
keys F3
wait_for "PRESS ANY KEY TO CONTINUE"
keys Space
wait_for "TAX TABLES AND STATE TAXES (File TAXTABLE.TXT)"
keys F4
wait_for "Display TAXTABLE.TXT on Screen"
keys Enter
wait_for "PgDn or + (Plus) or Enter = Next Screen"
first=$(row 1)
[[ $first == "TAX TABLES AND STATE TAXES" ]] || fail "page 1 starts with: $first"
keys PageDown
sleep 0.3
second=$(row 1)
[[ $second != "$first" ]] || fail "PgDn did not move on"
keys PageDown
sleep 0.3
keys PageUp
sleep 0.3
[[ $(row 1) == "$second" ]] || fail "PgUp did not come back to page 2"
keys Home
sleep 0.3
[[ $(row 1) == "$first" ]] || fail "Home did not go to the start"
keys End
sleep 0.3
[[ $(row 25) == *"Esc = QUIT"* ]] || fail "no help row at the end of the file"
keys Escape
wait_for "ORDER FORM (File ORDERFRM.TXT)"
keys Escape
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
keys Escape
status=$(wait_end 10)
[[ $status == 0 ]] || fail "status $status"
modes_restored
echo "e2e: documents passed"
