#!/usr/bin/env bash
# Signals from outside in a real terminal: those that end the process give
# the terminal back first (modes and the ordinary screen); a stop gives it
# back too, and continuing takes it again and draws the screen again.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")

alternate() { T display -p -t "$pane" '#{alternate_on}'; }

# wait_state PID LETTER: until the process state starts with LETTER.
wait_state() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ $(ps -o stat= -p "$1") == "$2"* ]] && return 0
    sleep 0.05
  done
  fail "process $1 never reached state $2"
}

for sig in QUIT USR1 ALRM; do
  # No core file is left behind by SIGQUIT.
  start 80 25 "$kelvue" bash -c 'ulimit -c 0; exec "$0"' "$kelshow"
  wait_for " ANY KEY TO CONTINUE"
  [[ $(alternate) == 1 ]] || fail "SIG$sig: KELSHOW is not on the alternate screen"
  kill -"$sig" "$(program_pid)"
  expected=$((128 + $(kill -l "$sig")))
  ends_with "$expected"
  [[ $(alternate) == 0 ]] || fail "SIG$sig: the alternate screen was not left"
  screen | grep -qF "BEFORE-THE-PROGRAM" || fail "SIG$sig: the ordinary screen did not come back"
  usable
  T kill-server
done

# Stop and continue, under a shell with job control as a user's is (a stop
# in a process group without one is discarded by the system): the shell
# takes the terminal back at the stop and continues the program with fg.
start 80 25 "$kelvue" bash -c 'set -m; "$0"; while [ ! -e "$1" ]; do sleep 0.05; done; fg >/dev/null' \
  "$kelshow" "$work/continue"
wait_for " ANY KEY TO CONTINUE"
pid=$(pgrep -x -P "$(program_pid)" KELSHOW)
[[ -n $pid ]] || fail "KELSHOW is not running under the shell"
tty=$(T display -p -t "$pane" '#{pane_tty}')
kill -TSTP "$pid"
wait_state "$pid" T
[[ $(alternate) == 0 ]] || fail "stopped, but still on the alternate screen"
[[ $(stty -g -F "$tty") == "$(cat "$work/modes.before")" ]] || fail "stopped, but the terminal modes are not given back"
screen | grep -qF "BEFORE-THE-PROGRAM" || fail "stopped, but the ordinary screen is not back"
touch "$work/continue"
wait_for " ANY KEY TO CONTINUE"
[[ $(alternate) == 1 ]] || fail "continued, but not on the alternate screen again"
[[ $(row 25) == " ANY KEY TO CONTINUE" ]] || fail "continued, but page 1 was not drawn again"
[[ $(stty -g -F "$tty") != "$(cat "$work/modes.before")" ]] || fail "continued, but the terminal is not taken again"
through_intro
keys Escape
ends_with 0
usable
echo "e2e: signals passed"
