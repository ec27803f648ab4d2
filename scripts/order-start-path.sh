#!/usr/bin/env bash
# Writes src/StartPath.ld: the functions of the executable and of the app library that run while
# the app starts and idles with its panel closed, laid out together at link time. The kernel maps
# the 64 KiB around each first touch of a code page, so scattered start code makes most of the
# library resident; gathered, only the start code is. Run it after large changes of the start
# path (a function it no longer names only loses its place, nothing breaks) and commit the file.
# Runs the app from build/ under callgrind, with its own X server, bus and home (those of the
# start benchmark: a few to-dos and a running timer).
# Usage: scripts/order-start-path.sh [seconds the app runs once its panel shows: 65 by default, past a minute's refresh]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-65}
command -v valgrind >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq valgrind >/dev/null; }
scripts/build.sh --target ombrel ombrel-app >/dev/null
exe=$PWD/build/ombrel
source bench/idle_common.sh
xvfb=
bench_home
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
start_xvfb
for title in "Call the plumber" "Write the report" "Buy bread"; do
  "$exe" -NotchDataDir "$home/data" todo add "$title" >/dev/null
done
"$exe" -NotchDataDir "$home/data" timer add 90m Tea >/dev/null
# The names as the linker sees them, so each is its section's name. A child the app starts writes
# a profile of its own (by its pid): the app's is the largest. The clock starts once the panel is
# on the screen, however slowly the profiled app gets there.
export exe home seconds
dbus-run-session -- bash -c '
  valgrind -q --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$home/callgrind.%p" \
    "$exe" -NotchDataDir "$home/data" >"$home/app.log" 2>&1 & app=$!
  for _ in $(seq 600); do
    xwininfo -root -children 2>/dev/null | grep -q "\"Ombrel Notch\"" && break
    kill -0 $app 2>/dev/null || break
    sleep 0.5
  done
  sleep "$seconds"
  kill -TERM $app 2>/dev/null
  wait $app || true
' || true
profile=$(ls -S "$home"/callgrind.* 2>/dev/null | head -1)
[[ -s $profile ]] || { echo "callgrind wrote nothing" >&2; exit 1; }
python3 scripts/start-path-script.py "$profile" src/StartPath.ld build/ombrel build/libombrel-app.so
