#!/usr/bin/env bash
# Runs build/bench/screen_bench on an Xvfb of its own with a 2880×1800 screen. With a picture
# as the second argument, the root window shows it (ImageMagick's display), so the look encodes
# real content rather than a black screen; SCREEN_BENCH_FOLDER keeps the looks.
set -euo pipefail
bench=${1:-build/bench/screen_bench}
picture=${2:-}
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 2880x1800x24 3>"$fd_file" >/dev/null 2>&1 & xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fd_file"' EXIT
for _ in $(seq 50); do [[ -s "$fd_file" ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$fd_file")
if [[ -n "$picture" ]]; then
  # display sets the root background and exits non-zero all the same.
  display -window root -resize 2880x1800! "$picture" || true
fi
"$bench"
