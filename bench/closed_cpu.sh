#!/usr/bin/env bash
# CPU of the running app with the panel closed, over 60 s, and its resident memory: starts
# build/ombrel under its own Xvfb (display :<n>) in one of three states and counts the clock
# ticks (user + system, from /proc/<pid>/stat) it uses once settled.
#   idle     nothing runs
#   timer    a running timer: its minutes and its glow on the closed island
#   tile     the same timer counting down on the tray tile (-dockDisplay YES), the glow off so
#            the tile's own share shows
#   both     the timer with its glow and the tile
# Usage: bench/closed_cpu.sh idle|timer|tile|both [executable]
set -euo pipefail
mode=${1:-idle}
exe=${2:-build/ombrel}
source "$(dirname "$0")/idle_common.sh"
app=; xvfb=
bench_home
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
extra=()
if [[ $mode != idle ]]; then
  "$exe" -NotchDataDir "$home/data" timer add 90m Tea >/dev/null
fi
[[ $mode == tile ]] && extra=(-dockDisplay YES -notchGlow NO)
[[ $mode == both ]] && extra=(-dockDisplay YES)
start_xvfb
"$exe" -NotchDataDir "$home/data" "${extra[@]}" >"$home/app.log" 2>&1 & app=$!
report_cpu "$mode" "$app"
