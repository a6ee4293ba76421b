#!/usr/bin/env bash
# Printing from the top menu: the default codes kept with End, section 1
# marked, no contents; its three pages reach the printer capture file
# (~/LPT1.PRN) in order between the set-up codes and the closing reset. A
# second run is ended by SIGTERM during the pause after the reset.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")
capture="$work/home/LPT1.PRN"

# The slide show folder copied, so that no KELSHOW.CFG lands in the build.
cp -r "$kelvue" "$work/kelvue"
start 80 25 "$work/kelvue" "$kelshow"
through_intro
keys F2
wait_for "Please check the control codes that have to be sent to your printer"
keys End
wait_for "ANY KEY TO MAKE YOUR SELECTIONS"
keys Space
wait_for "Change the FALSE entries to TRUE"
keys C-y Y DC Enter
wait_row 11 "   TRUE         3      1       INTRODUCTION AND MAIN MENU     │             │"
screen | grep -qF "│        3    │" || fail "the total does not show 3"
keys Escape
wait_for "Press Y or N"
keys N
# Two resets, each with its pause of 5 seconds.
wait_for "Your selections have all been printed." 30
[[ -e "$work/kelvue/KELSHOW.CFG" ]] && fail "KELSHOW.CFG written though nothing changed"

[[ -s "$capture" ]] || fail "nothing reached $capture"
head -c 9 "$capture" | cmp -s - <(printf '\x1b@\x1bM\x1b0\x1bl\x0c') || fail "the printout does not start with the set-up codes: $(head -c 12 "$capture" | od -c | head -2)"
tail -c 3 "$capture" | cmp -s - <(printf '\x0c\x1b@') || fail "the printout does not end with a form feed and the reset"
footers=$(tr -d '\r' <"$capture" | grep -ao 'PAGE [0-9][0-9]-[0-9][0-9]' | tr '\n' ' ')
[[ $footers == "PAGE 01-01 PAGE 01-02 PAGE 01-03 " ]] || fail "pages in the capture file: $footers"
grep -aqF "1-1  STARTING THE PAYROLL PROGRAM" "$capture" || fail "slide 1-1 not printed"
[[ $(tr -cd '\f' <"$capture" | wc -c) == 4 ]] || fail "three page ends and the margin code's 12 expected"

keys Space
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
# Again, and a break from outside while the printer waits after its reset.
keys F2
wait_for "Please check the control codes that have to be sent to your printer"
keys End
wait_for "ANY KEY TO MAKE YOUR SELECTIONS"
keys Space
wait_for "Change the FALSE entries to TRUE"
keys C-y Y DC Enter Escape
wait_for "Press Y or N"
before=$(stat -c %s "$capture")
keys N
for ((i = 0; i < 100; i++)); do
  (($(stat -c %s "$capture") > before)) && break
  sleep 0.05
done
kill -TERM "$(program_pid)"
wait_for "ERROR CODE 255 = CTRL-BREAK WAS PRESSED"
keys Space
ends_with 255
usable
echo "e2e: print passed"
