#!/usr/bin/env bash
# CPU of the running app with the pets, over 60 s, and its resident memory: starts build/ombrel
# under its own Xvfb with the Pet feature on and both pets, in one of three states, and counts
# the clock ticks (user + system, from /proc/<pid>/stat) it uses once settled.
#   closed   the panel closed, the pets only in their room (no timer should run)
#   island   the panel closed, the pets kept on the closed island
#   page     the panel held open on the pet tab, the room animating
# Usage: bench/pet_cpu.sh closed|island|page [executable]
set -euo pipefail
mode=${1:-closed}
exe=${2:-build/ombrel}
source "$(dirname "$0")/idle_common.sh"
app=; xvfb=
bench_home
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
tabs='"home","routines","reminders","meetings","media","mirror","shortcuts","clipboard","currency","calculator","translate","textGrab","toggles","breaks","tray","downloads","agents","note","todos","pet","assistant"'
cat >>"$home/.config/Tolvane/Ombrel.conf" <<EOS
feature.pet=true
petAnimals="[\"cat\",\"dog\"]"
petInNotch=$([[ $mode == island ]] && echo true || echo false)
notchTabs="[\"home\",\"pet\"]"
knownNotchTabs="[${tabs//\"/\\\"}]"
EOS
extra=()
[[ $mode == page ]] && extra=(-NotchForceExpanded YES -NotchTab pet)
start_xvfb
"$exe" -NotchDataDir "$home/data" "${extra[@]}" >"$home/app.log" 2>&1 & app=$!
report_cpu "$mode" "$app"
