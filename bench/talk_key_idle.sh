#!/usr/bin/env bash
# Idle CPU of the app with the hands-free talk key held and the team window closed: starts
# build/ombrel under its own Xvfb, proves the key is held by pressing it once through XTest
# (the "NotchTalkKeyTest" hook logs "talk key down"), then counts the clock ticks the app uses in
# 60 s; then the same with the talk key switched off, for comparison.
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/idle_common.sh"
app=; xvfb=
bench_home
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
start_xvfb

run() { # $1: the teamTalkKey setting
  "$build/ombrel" -NotchDataDir "$home/data" -teamTalkKey "$1" -NotchTalkKeyTest YES >"$home/log.$1" 2>&1 & app=$!
  sleep 12
  if [[ $1 == YES ]]; then
    "$build/test-tools/hot_key_child" press-talk >/dev/null
    sleep 1
    grep -q "talk key down" "$home/log.$1" || { echo "the talk key did not reach the app"; exit 1; }
  fi
  echo "teamTalkKey $1: $(ticks_over "$app" 60) ticks in 60 s idle, team window closed (at $(getconf CLK_TCK) ticks per second)"
  kill "$app"; wait "$app" 2>/dev/null || true; app=
}
run YES
run NO
