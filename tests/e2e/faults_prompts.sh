#!/usr/bin/env bash
# Breaks and the end of keyboard input at every prompt of both programs, in
# a real terminal: SIGINT, SIGTERM and SIGHUP from outside, the terminal's
# quit key (Ctrl-\, the PC's Ctrl-Break) at a few, Ctrl-C while the unzip
# tool runs, and (for install, whose keys may come from a pipe) the end of
# its input. Each ends the program with 255, gives the terminal back
# and leaves no child running.
source "$(dirname "$0")/lib.sh"
kelshow=$(realpath "$1")
kelvue=$(realpath "$2")
install=$(realpath "$3")

kv="$work/kv"
cp -r "$kelvue" "$kv"
floppy="$work/floppy"
disk="$work/disk"
mkdir -p "$floppy" "$disk" "$work/home/.dosdevices"
ln -s "$floppy" "$work/home/.dosdevices/a:"
ln -s "$disk" "$work/home/.dosdevices/c:"
capture="$work/home/LPT1.PRN"
fifo="$work/keys"

# The stand-in unzip tool: records its process id, then does what it is told.
tool() {
  printf '#!/bin/sh\necho $$ >"%s"\n%s\n' "$work/tool.pid" "$1" >"$floppy/PKUNZIP.EXE"
  chmod +x "$floppy/PKUNZIP.EXE"
}

# --- Reaching each prompt ------------------------------------------------------------

# ikey KEY...: keys for install, typed at the terminal or written to its
# pipe: Space, Enter, or text.
piped=0
ikey() {
  local k
  for k in "$@"; do
    if ((piped)); then
      case $k in
        Space) printf ' ' >&4 ;;
        Enter) printf '\n' >&4 ;;
        *) printf '%s' "$k" >&4 ;;
      esac
    else
      keys "$k"
    fi
  done
}

start_kelshow() { start 80 25 "$kv" "$kelshow"; }

kelshow_menu() {
  start_kelshow
  through_intro
  keys F1
  wait_for "ADDING AND UPDATING EMPLOYEES"
}

kelshow_docs() {
  start_kelshow
  through_intro
  keys F3
  wait_for "PRESS ANY KEY TO CONTINUE"
  keys Space
  wait_for "(File ORDERFRM.TXT)"
}

kelshow_selection() {
  start_kelshow
  through_intro
  keys F2
  wait_for "Please check the control codes"
  keys End
  wait_for "ANY KEY TO MAKE YOUR SELECTIONS"
  keys Space
  wait_for "Change the FALSE entries to TRUE"
}

reach_intro() { start_kelshow; wait_for "Welcome to the VELNORA slide show"; }
reach_top_menu() { start_kelshow; through_intro; }
reach_slide_menu() { kelshow_menu; }
reach_sub_menu() { kelshow_menu; keys F3; wait_for "CHANGING EMPLOYEE RECORDS"; }
reach_slide() { kelshow_menu; keys F1; wait_for "PRESS ANY KEY TO SEE"; }
reach_pager() { kelshow_docs; keys F4; wait_for "Display TAXTABLE.TXT on Screen"; keys Enter; wait_for "PgDn or + (Plus)"; }
reach_file_yn() { kelshow_docs; keys F1; wait_for "Print ORDERFRM.TXT on Printer"; keys F2; wait_for "PRESS Y TO START PRINTING"; }
reach_codes() { start_kelshow; through_intro; keys F2; wait_for "Please check the control codes"; }
reach_selection() { kelshow_selection; }
reach_contents_yn() { kelshow_selection; keys C-y Y DC Enter Escape; wait_for "Press Y or N"; }
reach_reset_pause() {
  rm -f "$capture"
  reach_contents_yn
  keys N
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $capture ]] && return 0
    sleep 0.05
  done
  fail "the reset never reached the printer"
}

# install: from the diskette (drive A), keys typed or piped.
start_install() {
  if ((piped)); then
    rm -f "$fifo"
    mkfifo "$fifo"
    start 80 25 "$floppy" bash -c 'exec "$0" <"$1"' "$install" "$fifo"
    exec 4>"$fifo"
  else
    start 80 25 "$floppy" "$install"
  fi
}

install_drive() {
  start_install
  local text
  for text in "Kelvane Software Ltd." "COPY A:\\PKUNZIP.EXE" "REPEAT STEP 2 FOR EACH DISKETTE." "NOTES:"; do
    wait_for "$text"
    ikey Space
  done
  wait_for "Which Hard Disk to Use (Reply C, D, etc.)"
}

reach_install_page() { start_install; wait_for "Kelvane Software Ltd."; }
reach_install_drive() { install_drive; }
reach_install_tool_path() {
  rm -f "$floppy/PKUNZIP.EXE"
  install_drive
  ikey c
  wait_for "press Enter to Abort."
}
reach_install_child() {
  tool 'exec sleep 60'
  install_drive
  ikey c
  wait_file "$work/tool.pid"
}
# A tool that ends by itself: the end of input while it runs is met at the
# diskette question that follows.
reach_install_child_ending() {
  tool 'sleep 1'
  install_drive
  ikey c
  wait_file "$work/tool.pid"
}
reach_install_failed() {
  tool 'exit 1'
  install_drive
  ikey c
  wait_for "(when it asks for another disk) and we can try again."
}
reach_install_diskette_yn() {
  tool 'exit 0'
  install_drive
  ikey c
  wait_for "Reply Y or N"
}
reach_install_insert() { reach_install_diskette_yn; ikey Y; wait_for "Insert next diskette and press ANY KEY when ready"; }

# wait_file PATH: until the file exists and is not empty.
wait_file() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $1 ]] && return 0
    sleep 0.05
  done
  fail "$1 never appeared"
}

# The printout stopped where the break came: no page after the reset.
printout_stopped() { grep -aqF "PAGE 01-01" "$capture" && fail "pages were printed after the break"; return 0; }

# --- The endings ----------------------------------------------------------------------

# ending PROGRAM HANDLER ENDING: sends the ending; PROGRAM's status must be
# 255 with the terminal given back. HANDLER is "screen" where the fatal-error
# screen must name the break and wait for a key.
ending() {
  local program=$1 handler=$2 how=$3
  case $how in
    INT | TERM | HUP) kill -"$how" "$(program_pid)" ;;
    C-c) keys C-c ;;
    'C-\') keys 'C-\' ;;
    EOF) exec 4>&- ;;
  esac
  if [[ $handler == screen && $how != HUP ]]; then
    wait_for "ERROR CODE 255 = CTRL-BREAK WAS PRESSED"
    screen | grep -qF "The error was located" && fail "a break has no location"
    keys Space
  fi
  ends_with 255
  if [[ $program == kelshow ]]; then
    [[ $(T display -p -t "$pane" '#{alternate_on}') == 0 ]] || fail "the alternate screen was not left"
  fi
  if [[ -s $work/tool.pid ]]; then
    local pid
    pid=$(cat "$work/tool.pid")
    for ((i = 0; i < 60; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the unzip tool ($pid) is still running"
  fi
  usable
}

# program | prompt | how it is reached | fatal-error screen | endings | check after
table="
kelshow | introduction page 1      | reach_intro           | none   | INT TERM HUP C-\\
kelshow | top menu                 | reach_top_menu        | screen | INT TERM HUP C-\\
kelshow | slide-show menu          | reach_slide_menu      | screen | INT TERM HUP
kelshow | employees menu           | reach_sub_menu        | screen | INT TERM HUP
kelshow | a slide                  | reach_slide           | screen | INT TERM HUP
kelshow | pager                    | reach_pager           | screen | INT TERM HUP
kelshow | file printer Y/N         | reach_file_yn         | screen | INT TERM HUP
kelshow | printer-code screen      | reach_codes           | screen | INT TERM HUP
kelshow | section selection        | reach_selection       | screen | INT TERM HUP
kelshow | contents Y/N             | reach_contents_yn     | screen | INT TERM HUP
kelshow | pause after a reset      | reach_reset_pause     | screen | INT TERM HUP C-\\ | printout_stopped
install | explanation page 1       | reach_install_page    | none   | INT TERM HUP EOF
install | drive question           | reach_install_drive   | none   | INT TERM HUP EOF C-\\
install | tool path                | reach_install_tool_path | none | INT TERM HUP EOF
install | while PKUNZIP.EXE runs   | reach_install_child   | none   | INT TERM HUP C-c C-\\
install | while PKUNZIP.EXE runs   | reach_install_child_ending | none | EOF
install | failed unpack message    | reach_install_failed  | none   | INT TERM HUP EOF
install | diskette question        | reach_install_diskette_yn | none | INT TERM HUP EOF C-\\
install | insert next diskette     | reach_install_insert  | none   | INT TERM HUP EOF
"

# One archive on the diskette: the stand-in tools never read it.
: >"$floppy/KELMR31A.ZIP"
while IFS='|' read -r program prompt reach handler endings check; do
  program=$(echo $program)
  [[ -z $program ]] && continue
  prompt=$(echo $prompt)
  for how in $endings; do
    echo "$program, $prompt: $how"
    piped=0
    [[ $how == EOF ]] && piped=1
    rm -f "$work/tool.pid"
    rm -rf "$disk"/*
    $(echo $reach)
    ending "$program" "$(echo $handler)" "$how"
    check=$(echo $check)
    if [[ -n $check ]]; then $check; fi
    exec 4>&- 2>/dev/null
    T kill-server
  done
done <<<"$table"
# A signal that ends install outright (here SIGUSR1) while the tool runs
# takes the tool with it: nothing goes on unpacking after install has gone.
echo "install, while PKUNZIP.EXE runs: USR1"
piped=0
rm -f "$work/tool.pid"
rm -rf "$disk"/*
reach_install_child
tool_pid=$(cat "$work/tool.pid")
kill -USR1 "$(program_pid)"
ends_with 138
for ((i = 0; i < 60 * patience; i++)); do
  kill -0 "$tool_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$tool_pid" 2>/dev/null && fail "the unzip tool ($tool_pid) is still running"
usable
T kill-server

echo "e2e: breaks and the end of input at every prompt passed"
