#!/usr/bin/env bash
# Printing a long document in a real terminal to a printer that takes
# nothing: the printing notice is on the screen and SIGTERM, Ctrl-C and
# SIGHUP end the program with 255. Over the file-size limit the printout
# ends with 160 and the program is not killed. A printer program gets the
# printout on its input, and what it writes on the terminal does not stay.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")

kv="$work/kv"
mkdir -p "$kv" "$work/home/.dosdevices"
cp "$kelvue"/* "$kv"/
for ((i = 1; i <= 20000; i++)); do printf 'Tax table line %d\r\n' "$i"; done >"$kv/TAXTABLE.TXT"
mkfifo "$work/printer"
# Held open for reading and writing: the printer is on line but takes nothing.
exec 3<>"$work/printer"

# print_document KEY FILE: from the top menu, starts printing FILE.
print_document() {
  through_intro
  keys F3
  wait_for "PRESS ANY KEY TO CONTINUE"
  keys Space
  wait_for "(File $2)"
  keys "$1"
  wait_for "Print $2 on Printer"
  keys F2
  wait_for "PRESS Y TO START PRINTING"
  keys y
}

ln -sfn "$work/printer" "$work/home/.dosdevices/lpt1"
for stop in TERM Ctrl-C HUP; do
  start 80 25 "$kv" "$kelshow"
  print_document F4 TAXTABLE.TXT
  wait_for "If you wish to stop the print before it is finished just switch off"
  case $stop in
    Ctrl-C) keys C-c ;;
    *) kill -"$stop" "$(program_pid)" ;;
  esac
  if [[ $stop != HUP ]]; then
    wait_for "ERROR CODE 255 = CTRL-BREAK WAS PRESSED"
    keys Space
  fi
  ends_with 255
  T kill-server
done

ln -sfn "$work/LPT1.PRN" "$work/home/.dosdevices/lpt1"
start 80 25 "$kv" bash -c 'ulimit -f 8; exec "$0"' "$kelshow"
print_document F4 TAXTABLE.TXT
wait_for "ERROR CODE 160 = DEVICE WRITE-IS PRINTER ON LINE?"
keys Space
ends_with 160
[[ $(stat -c %s "$work/LPT1.PRN") == 8192 ]] || fail "the capture is not cut at the limit"
T kill-server

printf '#!/bin/sh\nexec cat >"%s"\n' "$work/spooled" >"$work/lp"
chmod +x "$work/lp"
ln -sfn "$work/lp" "$work/home/.dosdevices/lpt1"
start 80 25 "$kv" "$kelshow"
print_document F1 ORDERFRM.TXT
wait_for "ORDER FORM (File ORDERFRM.TXT)"
keys Escape
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
keys Escape
ends_with 0
grep -qF "From File: ORDERFRM.TXT" "$work/spooled" || fail "the printer program did not get the printout"
T kill-server

# A printer program that writes on the terminal: through /dev/tty it cannot
# (it has no controlling terminal), and what it writes there by the
# terminal's own name is drawn over once the printout has ended.
cat >"$work/lp" <<SCRIPT
#!/bin/sh
cat >"$work/spooled"
{ yes TTYGARBAGE | head -c 3000 >/dev/tty && echo reached >"$work/ctty"; } 2>/dev/null
yes GARBAGE | head -c 3000 >"\$(cat "$work/pty")"
exit 0
SCRIPT
rm -f "$work/spooled" "$work/ctty"
start 80 25 "$kv" "$kelshow"
T display -p -t "$pane" '#{pane_tty}' >"$work/pty"
print_document F1 ORDERFRM.TXT
wait_for "ORDER FORM (File ORDERFRM.TXT)"
[[ -s "$work/spooled" ]] || fail "the printer program did not get the printout"
[[ ! -e "$work/ctty" ]] || fail "the printer program could write on /dev/tty"
screen | grep -qF "GARBAGE" && fail "what the printer program wrote stays on the screen"
keys Escape
wait_for "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN"
keys Escape
ends_with 0
echo "e2e: printer passed"
