#!/usr/bin/env bash
# The kit as cmake --install lays it out, under a prefix long enough that
# install cannot take the kit folder itself as its diskette: the commands on
# the PATH and their man pages; kelshow from an empty folder with a fresh
# home runs the packaged slide show and keeps a changed printer code under
# that home; velnora-install puts the product on drive C, and kelshow then
# runs that one. Nothing is written in the empty folder or the installed tree.
source "$(dirname "$0")/lib.sh"
build=$(realpath "$1")
pages=$(realpath "$2")
unset XDG_DATA_HOME

prefix="$work/long-prefix-for-velnora/usr"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# Lower case commands, and nothing named install to shadow the system's.
[[ $(ls "$prefix/bin" | tr '\n' ' ') == "kelshow lpt2pdf slidec velnora-install " ]] ||
  fail "commands on the PATH: $(ls "$prefix/bin" | tr '\n' ' ')"
[[ $("$prefix/bin/kelshow" --version) == "kelshow 3.10" ]] || fail "kelshow --version"
for source in "$pages"/*.1; do
  name=$(basename "$source")
  page="$prefix/share/man/man1/$name.gz"
  [[ -f $page ]] || fail "$name is not installed"
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [[ -z $warnings ]] || fail "$name: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    zcat "$page" | grep -qx "\.SH \"\?$section\"\?" || fail "$name has no $section"
  done
done

snapshot() { find "$prefix" -printf '%p %y %s %m %T@\n' | sort; }
snapshot >"$work/tree.before"
empty="$work/empty"
mkdir -p "$empty"
mine="$work/home/.local/share/velnora-kit/user/KELVUE"

# The packaged slide show; code 2 of ELITE 12 becomes 15 and is saved.
start 80 25 "$empty" "$prefix/bin/kelshow"
wait_for " ANY KEY TO CONTINUE"
through_intro
keys F2
wait_for "Please check the control codes that have to be sent to your printer"
keys PgDn Enter Enter C-y 1 5 End
wait_for "ANY KEY TO MAKE YOUR SELECTIONS"
[[ $(od -An -tu1 -j12 -N1 "$mine/KELSHOW.CFG" 2>/dev/null | tr -d ' ') == 15 ]] ||
  fail "the changed code is not in $mine/KELSHOW.CFG"
keys Space
wait_for "Change the FALSE entries to TRUE"
keys Escape
wait_for "Press Y or N"
keys N
wait_for "Your selections have all been printed."
keys Space
wait_for "Press   To Select"
keys Escape
ends_with 0
[[ -z $(ls -A "$empty") ]] || fail "written in the folder kelshow was typed in: $(ls -A "$empty")"
T kill-server

# Typed in the packaged folder itself, it still runs the user's folder.
start 80 25 "$prefix/share/velnora-kit/KELVUE" "$prefix/bin/kelshow"
wait_for " ANY KEY TO CONTINUE"
[[ $(readlink "/proc/$(program_pid)/cwd") == "$mine" ]] || fail "kelshow ran in the installed tree"
kill -TERM "$(program_pid)"
ends_with 255
T kill-server

# Installed for this user alone below ~/.local, where the XDG data home is
# too: the printer codes still go to the user's folder, not into the tree.
own="$work/home/.local"
cmake --install "$build" --prefix "$own" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install into ~/.local"; }
start 80 25 "$empty" "$own/bin/kelshow"
wait_for " ANY KEY TO CONTINUE"
[[ $(readlink "/proc/$(program_pid)/cwd") == "$mine" ]] ||
  fail "kelshow installed below ~/.local ran in $(readlink "/proc/$(program_pid)/cwd"), not in $mine"
kill -TERM "$(program_pid)"
ends_with 255
T kill-server

# install onto drive C, the fresh home, through the folder of links.
start 80 25 "$empty" "$prefix/bin/velnora-install"
install_onto_c
[[ -x "$work/home/KELVUE/KELSHOW" && -f "$work/home/KELWORK/KELMAR.DTA" ]] || fail "the product is not on drive C"
[[ -L "$work/home/.local/share/velnora-kit/kit/KELMR31A.ZIP" ]] || fail "install was not given the folder of links"
T kill-server

# Now the installed slide show is the one kelshow runs.
start 80 25 "$empty" "$prefix/bin/kelshow"
wait_for " ANY KEY TO CONTINUE"
[[ $(readlink "/proc/$(program_pid)/cwd") == "$work/home/KELVUE" ]] ||
  fail "kelshow ran in $(readlink "/proc/$(program_pid)/cwd"), not in C:\\KELVUE"
kill -TERM "$(program_pid)"
ends_with 255
T kill-server

snapshot | diff "$work/tree.before" - || fail "the installed tree was written to"
[[ -z $(ls -A "$empty") ]] || fail "written in the folder kelshow was typed in: $(ls -A "$empty")"

# A folder of the user's that leads into the installed tree is not used.
mkdir -p "$work/home3/.local/share/velnora-kit/user"
ln -s "$prefix/share/velnora-kit/KELVUE" "$work/home3/.local/share/velnora-kit/user/KELVUE"
message=$(cd "$empty" && HOME="$work/home3" "$prefix/bin/kelshow" 2>&1 </dev/null)
status=$?
[[ $status == 1 && $message == "kelshow: cannot make the folder for your printer codes: "*"is the packaged slide show" ]] ||
  fail "a folder of the user's leading into the tree: status $status, said: $message"

# No slide show anywhere: one line, before anything is drawn.
mv "$prefix/share/velnora-kit/KELVUE" "$work/KELVUE.away"
message=$(cd "$empty" && HOME="$work/home2" "$prefix/bin/kelshow" 2>&1 </dev/null)
status=$?
[[ $status == 1 && $(wc -l <<<"$message") == 1 && $message == "kelshow: no slide show found: "*velnora-install ]] ||
  fail "no slide show: status $status, said: $message"
echo "e2e: the installed kit passed"
