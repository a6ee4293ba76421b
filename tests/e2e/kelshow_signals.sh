#!/usr/bin/env bash
# Signals from outside in a real terminal: those that end the process give
# the terminal back first (modes and the ordinary screen); a stop gives it
# back too, and continuing takes it again and draws the screen again. The
# terminal's own suspend and quit keys (as stty has them) stop both programs
# and are the PC's Ctrl-Break; pasted, they are neither.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")
install=$(realpath "$3")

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

# under_job_control DIR PROGRAM: runs PROGRAM under a shell with job
# control, as a user's is (a stop in a process group without one is
# discarded by the system): the shell takes the terminal back at each stop
# and continues the program with fg once the file continue.N appears, N the
# stop's number; its status is the program's. (No fg inside a loop: bash
# leaves a loop whose command stops.)
under_job_control() {
  rm -f "$work"/continue.*
  local await='while [ -n "$(jobs -s)" ] && [ ! -e "$1.$n" ]; do sleep 0.05; done
    if [ -n "$(jobs -s)" ]; then fg >/dev/null; s=$?; fi'
  start 80 25 "$1" bash -c "set -m; \"\$0\"; s=\$?; n=1; $await; n=2; $await; exit \$s" "$2" "$work/continue"
}

# stopped PID WHAT: PID is stopped, with the terminal given back.
stopped() {
  wait_state "$1" T
  [[ $(stty -g -F "$tty") == "$(cat "$work/modes.before")" ]] || fail "$2: stopped, but the terminal modes are not given back"
}

# stopped_full_screen PID WHAT: so, and the ordinary screen is back.
stopped_full_screen() {
  stopped "$@"
  [[ $(alternate) == 0 ]] || fail "$2: stopped, but still on the alternate screen"
  screen | grep -qF "BEFORE-THE-PROGRAM" || fail "$2: stopped, but the ordinary screen is not back"
}

# Stop and continue KELSHOW: SIGTSTP from outside, then the suspend key.
under_job_control "$kelvue" "$kelshow"
wait_for " ANY KEY TO CONTINUE"
pid=$(pgrep -x -P "$(program_pid)" KELSHOW)
[[ -n $pid ]] || fail "KELSHOW is not running under the shell"
tty=$(T display -p -t "$pane" '#{pane_tty}')
n=0
for stop in "kill -TSTP" "Ctrl-Z"; do
  n=$((n + 1))
  case $stop in
    kill*) kill -TSTP "$pid" ;;
    *) keys C-z ;;
  esac
  stopped_full_screen "$pid" "$stop"
  touch "$work/continue.$n"
  wait_for " ANY KEY TO CONTINUE"
  [[ $(alternate) == 1 ]] || fail "$stop: continued, but not on the alternate screen again"
  [[ $(row 25) == " ANY KEY TO CONTINUE" ]] || fail "$stop: continued, but page 1 was not drawn again"
  [[ $(stty -g -F "$tty") != "$(cat "$work/modes.before")" ]] || fail "$stop: continued, but the terminal is not taken again"
done
through_intro
keys Escape
ends_with 0
usable
T kill-server

# The keys are the terminal's as the user set them: with stty quit ^T,
# Ctrl-\ is an ordinary key (the next page) and Ctrl-T the break, which
# during the introduction ends KELSHOW at once.
start 80 25 "$kelvue" bash -c 'stty quit ^T; "$0"; status=$?; stty quit ^\\; exit $status' "$kelshow"
wait_for "Welcome to the VELNORA slide show"
keys 'C-\'
wait_for "How the slide show works"
keys C-t
ends_with 255
T kill-server

# install: the suspend key at the drive question stops it and fg brings the
# question back (the quit key is among the breaks at every prompt).
floppy="$work/floppy"
disk="$work/disk"
mkdir -p "$floppy" "$disk" "$work/home/.dosdevices"
ln -s "$floppy" "$work/home/.dosdevices/a:"
ln -s "$disk" "$work/home/.dosdevices/c:"
: >"$floppy/KELMR31A.ZIP"
install_drive() {
  local text
  for text in "Kelvane Software Ltd." "COPY A:\\PKUNZIP.EXE" "REPEAT STEP 2 FOR EACH DISKETTE." "NOTES:"; do
    wait_for "$text"
    keys Space
  done
  wait_for "Which Hard Disk to Use (Reply C, D, etc.)"
}
under_job_control "$floppy" "$install"
install_drive
pid=$(pgrep -x -P "$(program_pid)" install)
[[ -n $pid ]] || fail "install is not running under the shell"
tty=$(T display -p -t "$pane" '#{pane_tty}')
keys C-z
stopped "$pid" "install, Ctrl-Z"
touch "$work/continue.1"
for ((i = 0; i < 100 * patience; i++)); do
  [[ $(stty -g -F "$tty") != "$(cat "$work/modes.before")" ]] && break
  sleep 0.05
done
[[ $(stty -g -F "$tty") != "$(cat "$work/modes.before")" ]] || fail "install continued, but the terminal is not taken again"
keys a
ends_with 0
T kill-server

# SIGTSTP sent to install alone while its unzip tool runs stops the tool
# too, so that nothing writes on the terminal the shell has taken back; fg
# continues both, and the quit key then breaks off both.
cat >"$floppy/SLOW" <<SCRIPT
#!/bin/sh
echo \$\$ >"$work/tool.pid"
exec sleep 30
SCRIPT
chmod +x "$floppy/SLOW"
under_job_control "$floppy" "$install"
install_drive
pid=$(pgrep -x -P "$(program_pid)" install)
tty=$(T display -p -t "$pane" '#{pane_tty}')
keys c
wait_for "press Enter to Abort."
keys 'A:\SLOW' Enter
for ((i = 0; i < 100 * patience; i++)); do [[ -s "$work/tool.pid" ]] && break; sleep 0.05; done
tool=$(cat "$work/tool.pid" 2>/dev/null)
[[ -n $tool ]] || fail "the tool did not start"
kill -TSTP "$pid"
stopped "$pid" "install, SIGTSTP while the tool runs"
wait_state "$tool" T
touch "$work/continue.1"
wait_state "$pid" S
wait_state "$tool" S
keys 'C-\'
ends_with 255
[[ -z $(ps -o pid= -p "$tool") ]] || fail "the tool is still running after the break"
T kill-server

# Pasted among other bytes, the two keys are neither a stop nor a break, nor
# keys: the tool path question takes the rest of the paste as typed.
start 80 25 "$floppy" "$install"
install_drive
keys c
wait_for "press Enter to Abort."
T set-buffer -b paste $'NO\x1aPE\x1c.EXE'
T paste-buffer -b paste -t "$pane"
wait_for "NOPE.EXE"
keys Enter
wait_for "NOPE.EXE program not found, try again"
keys Enter
ends_with 0
echo "e2e: signals passed"
