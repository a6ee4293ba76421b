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
# Page 2 starts with line 24 of the file, page 3 with line 47.
line24=$(sed -n 24p "$kelvue/TAXTABLE.TXT" | tr -d '\r')
line47=$(sed -n 47p "$kelvue/TAXTABLE.TXT" | tr -d '\r')
keys PageDown
wait_row 1 "$line24"
keys PageDown
wait_row 1 "$line47"
keys PageUp
wait_row 1 "$line24"
keys Home
wait_row 1 "$first"
keys End
wait_for "Esc = QUIT"
keys Escape
wait_for "ORDER FORM (File ORDERFRM.TXT)"
keys Escape
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
keys Escape
ends_with 0
echo "e2e: documents passed"
