#!/usr/bin/env bash
# CPU of the running app with the panel closed, over 60 s, and its resident memory: starts
# build/ombrel under its own Xvfb (display :<n>) in one of three states and counts the clock
# ticks (user + system, from /proc/<pid>/stat) it uses once settled.
#   idle     nothing runs
#   timer    a running timer: its minutes and its glow on the closed island
#   tile     the same timer counting down on the tray tile (-dockDisplay YES), the glow off so
#            the tile's own share shows
#   both     the timer with its glow and the tile
# Usage: bench/closed_cpu.sh idle|timer|tile|both [display number] [executable]
set -euo pipefail
mode=${1:-idle}
display=${2:-191}
exe=${3:-build/ombrel}
home=$(mktemp -d)
trap 'kill "$app" "$xvfb" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/.config" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/runtime
# Someone who has used the app: no welcome window.
mkdir -p "$home/.config/Tolvane"
printf '[General]\nonboardingDone=true\n' >"$home/.config/Tolvane/Ombrel.conf"
extra=()
if [[ $mode != idle ]]; then
  "$exe" -NotchDataDir "$home/data" timer add 90m Tea >/dev/null
fi
[[ $mode == tile ]] && extra=(-dockDisplay YES -notchGlow NO)
[[ $mode == both ]] && extra=(-dockDisplay YES)
Xvfb ":$display" -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
sleep 2
DISPLAY=":$display" "$exe" -NotchDataDir "$home/data" "${extra[@]}" >"$home/app.log" 2>&1 & app=$!
sleep 15
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
[[ -d /proc/$app ]] || { cat "$home/app.log"; exit 1; }
before=$(ticks)
sleep 60
after=$(ticks)
hz=$(getconf CLK_TCK)
used=$((after - before))
rss=$(awk '/VmRSS/ {print $2}' "/proc/$app/status")
echo "$mode: $used ticks in 60 s ($(awk -v t="$used" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 60}') % of a core), resident $((rss / 1024)) MiB"
