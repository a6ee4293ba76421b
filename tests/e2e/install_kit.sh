#!/usr/bin/env bash
# The kit installed for real: install from dist/ (drive A) onto a temporary
# drive C, through the pages and the drive question, the unzip tool's lines
# among install's own; then the installed KELSHOW starts in \KELVUE and
# reaches its top menu.
source "$(dirname "$0")/lib.sh"
dist=$(realpath "$1")

disk="$work/disk"
mkdir -p "$disk" "$work/home/.dosdevices"
ln -s "$disk" "$work/home/.dosdevices/c:"
ln -s "$dist" "$work/home/.dosdevices/a:"

"$dist/install" --help | grep -q "^Usage: install" || fail "no usage from --help"
[[ $("$dist/install" --version) == "install 3.10" ]] || fail "--version"

start 80 25 "$dist" "$dist/install"
install_onto_c
[[ $(row 5) == " CD \\KELVUE                                  *-----------------------*" ]] || fail "commands screen row 5"
[[ -x "$disk/KELVUE/KELSHOW" ]] || fail "KELSHOW was not installed as a program"
[[ -f "$disk/KELWORK/PKUNZIP.EXE" && ! -e "$disk/KELVUE/PKUNZIP.EXE" ]] || fail "the tool copies are wrong"
[[ -f "$disk/KELWORK/KELMAR.DTA" ]] || fail "the sample data was not unpacked"
grep -q "183-" "$disk/KELVUE/ORDERFRM.TXT" || fail "no order form"
T kill-server

start 80 25 "$disk/KELVUE" "$disk/KELVUE/KELSHOW"
wait_for " ANY KEY TO CONTINUE"
through_intro
keys Escape
ends_with 0
echo "e2e: install from the kit passed"
