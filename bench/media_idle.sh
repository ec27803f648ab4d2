#!/usr/bin/env bash
# Idle CPU with the media feature on, a player playing and the notch closed: starts build/ombrel
# under its own Xvfb and session bus with the test player (build/test-tools/fake_mpris_player,
# built with the tests), lets it settle, then counts the clock ticks (user + system, from
# /proc/<pid>/stat) the app and its media helper use in 60 s. Nothing polls, so both stay near 0.
set -euo pipefail
exe=${1:-build/ombrel}
player=${2:-build/test-tools/fake_mpris_player}
source "$(dirname "$0")/idle_common.sh"
xvfb=
bench_home
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
start_xvfb
export -f ticks
dbus-run-session -- bash -c '
  "$1" >/dev/null & player=$!
  sleep 0.5
  "$2" -NotchDataDir "$3/data" >/dev/null 2>&1 & app=$!
  sleep 15
  helper=$(pgrep -P "$app" -f media-helper | head -1)
  a0=$(ticks "$app"); h0=$(ticks "$helper")
  sleep 60
  a1=$(ticks "$app"); h1=$(ticks "$helper")
  echo "idle ticks in 60 s: app $((a1 - a0)), media helper $((h1 - h0)) (at $(getconf CLK_TCK) ticks per second)"
  kill "$app" "$player"; wait "$app" 2>/dev/null || true
' _ "$player" "$exe" "$home"
