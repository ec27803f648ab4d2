#!/usr/bin/env bash
# Idle CPU of the app with the hands-free talk key held and the team window closed: starts
# build/ombrel under its own Xvfb, proves the key is held by pressing it once through XTest
# (the "NotchTalkKeyTest" hook logs "talk key down"), then counts the clock ticks (user + system,
# /proc/<pid>/stat) the app uses in 60 s; then the same with the talk key switched off.
set -euo pipefail
build=${1:-build}
exe=$build/ombrel
press=$build/test-tools/hot_key_child
home=$(mktemp -d)
app=""
xvfb=""
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/.config" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
Xvfb -displayfd 4 -screen 0 1920x1080x24 4>"$home/display" >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do [ -s "$home/display" ] && break; sleep 0.1; done
display=":$(tr -d '\n' < "$home/display")"

run() { # $1: teamTalkKey value
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/runtime \
    DISPLAY=$display "$exe" -NotchDataDir "$home/data" -teamTalkKey "$1" -NotchTalkKeyTest YES \
    -onboardingDone YES >"$home/log.$1" 2>&1 & app=$!
  sleep 12
  if [ "$1" = YES ]; then
    DISPLAY=$display "$press" press-talk >/dev/null
    sleep 1
    grep -q "talk key down" "$home/log.$1" || { echo "the talk key did not reach the app"; exit 1; }
  fi
  ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
  local before after
  before=$(ticks)
  sleep 60
  after=$(ticks)
  echo "teamTalkKey $1: $((after - before)) ticks in 60 s idle, team window closed (at $(getconf CLK_TCK) ticks per second)"
  kill "$app"; wait "$app" 2>/dev/null || true; app=""
}
run YES
run NO
