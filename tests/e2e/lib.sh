# Helpers for end-to-end tests: the real program in a real terminal (tmux,
# 80 x 25 unless said otherwise), keys typed, the screen read back.
set -u
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

work=$(mktemp -d /tmp/kelvue-e2e-XXXXXX)
socket="kelvue-e2e-$$"
pane="e2e"
# Every process the panes started goes with the test, however it ends: a
# program under `script` has a terminal of its own that outlives the pane.
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}
cleanup() {
  local pid
  for pid in $(tmux -L "$socket" list-panes -a -F '#{pane_pid}' 2>/dev/null); do kill_tree "$pid"; done
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

T() { tmux -L "$socket" -f /dev/null "$@"; }

# Waits are upper bounds: a loaded machine (a parallel build, the sanitizer
# build) gets this many times longer before a wait counts as failed.
patience=${E2E_PATIENCE:-4}

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  T capture-pane -p -t "$pane" 2>/dev/null
  exit 1
}

# start COLS ROWS DIR COMMAND...: runs COMMAND in DIR in a fresh pane. The
# shell around it records the terminal modes before and after and the exit
# status, and leaves a marker line on the ordinary screen.
start() {
  local cols=$1 rows=$2 dir=$3
  shift 3
  mkdir -p "$work/home"
  rm -f "$work/status" "$work/modes.before" "$work/modes.after"
  printf '%q ' "$@" >"$work/cmd"
  cat >"$work/pane.sh" <<SCRIPT
cd "$dir"
stty -g >"$work/modes.before"
echo "BEFORE-THE-PROGRAM"
HOME="$work/home" LANG=C.UTF-8 TERM=xterm-256color $(cat "$work/cmd")
echo "\$?" >"$work/status"
stty -g >"$work/modes.after"
while IFS= read -r line; do echo "GOT:\$line"; done
exec sleep 600
SCRIPT
  T new-session -d -s "$pane" -x "$cols" -y "$rows" "bash $work/pane.sh"
}

screen() { T capture-pane -p -t "$pane"; }

# row N: line N (from 1) of the screen.
row() { screen | sed -n "${1}p"; }

# The program's process: the child of the pane's shell.
program_pid() { pgrep -P "$(T display -p -t "$pane" '#{pane_pid}')" | head -1; }

# wait_row N TEXT [SECONDS]: until row N of the screen is TEXT.
wait_row() {
  local n=$1 text=$2 secs=${3:-5} i
  for ((i = 0; i < secs * 20 * patience; i++)); do
    [[ $(row "$n") == "$text" ]] && return 0
    sleep 0.05
  done
  fail "row $n never became: $text"
}

# through_intro: from page 1 of the introduction to the top menu, a key
# for each page once that page is on the screen.
through_intro() {
  local text
  for text in "Welcome to the VELNORA slide show" "How the slide show works" \
              "There is no need to switch off colour" "HOW TO ORDER" "overnight courier"; do
    wait_for "$text"
    keys Space
  done
  wait_for "Press   To Select"
}

# The terminal works as an ordinary one again: a typed line is echoed back.
usable() {
  keys "still usable" Enter
  wait_for "GOT:still usable"
}

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
  local text=$1 secs=${2:-5} i
  for ((i = 0; i < secs * 20 * patience; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "the screen never showed: $text"
}

# wait_end [SECONDS]: until the program has ended; prints its status.
wait_end() {
  local secs=${1:-5} i
  for ((i = 0; i < secs * 20 * patience; i++)); do
    [[ -s "$work/status" && -s "$work/modes.after" ]] && { cat "$work/status"; return 0; }
    sleep 0.05
  done
  fail "the program did not end"
}

keys() { T send-keys -t "$pane" "$@"; }

# The terminal is back in the modes it had before the program.
modes_restored() { cmp -s "$work/modes.before" "$work/modes.after" || fail "terminal modes not restored"; }

# ends_with STATUS: the program ends with STATUS and gives the terminal back.
ends_with() {
  local status
  status=$(wait_end 10)
  [[ $status == "$1" ]] || fail "status $status, expected $1"
  modes_restored
}

# install_onto_c: install, started in the pane, through its four pages and
# the drive question onto drive C, to its commands screen and status 0.
install_onto_c() {
  local text
  for text in "Kelvane Software Ltd." "COPY A:\\PKUNZIP.EXE" "REPEAT STEP 2 FOR EACH DISKETTE." "NOTES:"; do
    wait_for "$text"
    keys Space
  done
  wait_for "Which Hard Disk to Use (Reply C, D, etc.)"
  keys c
  wait_for "To use VELNORA type these commands and press Enter after each:" 20
  ends_with 0
}
