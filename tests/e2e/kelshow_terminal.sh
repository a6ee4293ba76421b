#!/usr/bin/env bash
# KELSHOW on odd terminals: one that cannot place the cursor is refused
# before anything is drawn; in a locale that is not UTF-8 the menus are drawn
# without a byte beyond ASCII; keys typed while the terminal is too small are
# not taken; a paste reaches a line question whole and leaves the pager
# answering within seconds; --help and --version answer without touching the terminal; a
# fatal-error screen that ends with 0 stays readable, a normal end leaves none.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")
slidec=$(realpath "$3")
probe=$(realpath "$4")
teletype=$(realpath "$5")
command -v script >/dev/null || { echo "script is not installed"; exit 77; }

# Terminals without cursor addressing: one line on stderr, a failing status.
for term in dumb frobnicator ""; do
  start 80 25 "$kelvue" bash -c 'TERM=$1 exec "$0" 2>"$2"' "$kelshow" "$term" "$work/err"
  status=$(wait_end 10)
  [[ $status != 0 ]] || fail "TERM=$term was not refused"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "TERM=$term: not one line: $(cat "$work/err")"
  grep -qF "run it in a terminal that can place the cursor" "$work/err" || fail "TERM=$term: $(cat "$work/err")"
  [[ $(row 1) == "BEFORE-THE-PROGRAM" && -z $(row 2) ]] || fail "TERM=$term: something was drawn"
  modes_restored
  T kill-server
done

# LANG=C: the top menu in line drawing (or ASCII), never a byte beyond ASCII.
start 80 25 "$kelvue" env LANG=C script -q -e -f -c "$kelshow" "$work/typescript"
through_intro
top=$(row 1)
[[ $top == lqqq\[* || $top == ┌───\[* || $top == +---\[* ]] || fail "the menu frame is not drawn: $top"
keys Escape
ends_with 0
# (The first line is script's own header.)
tail -n +2 "$work/typescript" | LC_ALL=C grep -q -P '[\x80-\xFF]' && fail "a byte beyond ASCII reached the terminal"
grep -qF $'\e(0' "$work/typescript" || fail "the line-drawing set was not used"
# A normal end leaves no screen of the program behind.
screen | grep -qF "Press   To Select" && fail "the menu was left on the ordinary screen"
T kill-server

# Keys typed while the notice asks for a bigger terminal are not taken.
start 80 25 "$kelvue" "$kelshow"
wait_for "Welcome to the VELNORA slide show"
T resize-window -t "$pane" -x 60 -y 20
wait_for "Please make the terminal at least 80 x 25"
keys Space Space Escape Escape
sleep 0.5
T resize-window -t "$pane" -x 80 -y 25
wait_for "Welcome to the VELNORA slide show"
sleep 0.5
screen | grep -qF "Welcome to the VELNORA slide show" || fail "keys typed unseen were taken"
through_intro
keys Escape
ends_with 0
T kill-server

# A paste into a line question arrives whole, beyond the 15 keys typed ahead.
line='C:\KELWORK\TOOLS\PKUNZIP.EXE C:\KELWORK\TOOLS\PKUNZIP.EXE'  # 57 keys
start 80 25 "$work" "$teletype"
wait_for "Reply Y or N"
keys y
wait_for "Type a line:"
T set-buffer -- "$line"
T paste-buffer -t "$pane"
keys Enter
wait_for "Line: $line"
ends_with 0
T kill-server

# A paste of 500 keys into the pager, each refused with a half-second tone:
# what does not fit the type-ahead is dropped, and Esc gets through soon.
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
T set-buffer -- "$(printf 'x%.0s' $(seq 500))"
T paste-buffer -t "$pane"
sleep 1
keys Escape
wait_for "ORDER FORM (File ORDERFRM.TXT)" 20
keys Escape
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
keys Escape
ends_with 0
T kill-server

# --help and --version: standard output, status 0, the terminal untouched.
for word in --help --version; do
  start 80 25 "$kelvue" "$kelshow" "$word"
  ends_with 0
  [[ $(row 1) == "BEFORE-THE-PROGRAM" ]] || fail "$word: the screen was cleared"
  [[ $word == --help ]] && { screen | grep -qF "Usage: KELSHOW [BW] [BIOS]" || fail "no usage"; }
  [[ $word == --version ]] && { screen | grep -qxF "KELSHOW 3.10" || fail "no version"; }
  T kill-server
done
[[ $("$slidec" --version) == "slidec 3.10" ]] || fail "slidec --version"
"$slidec" --help | grep -q "^usage: slidec compile" || fail "slidec --help"

# Ended with 0 through the fatal-error handler: the screen stays.
start 80 25 "$kelvue" "$probe"
wait_for "ERROR CODE 0 = PREMATURE PROGRAM TERMINATION"
keys Space
ends_with 0
screen | grep -qF "ERROR CODE 0 = PREMATURE PROGRAM TERMINATION" || fail "the screen is gone after the end"
usable
echo "e2e: odd terminals passed"
