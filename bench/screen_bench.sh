#!/usr/bin/env bash
# Runs build/screen_bench on an Xvfb of its own with a 2880×1800 screen.
set -euo pipefail
bench=${1:-build/bench/screen_bench}
Xvfb -displayfd 3 -screen 0 2880x1800x24 3>/tmp/screen_bench_display.$$ >/dev/null 2>&1 & xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f /tmp/screen_bench_display.$$' EXIT
for _ in $(seq 50); do [[ -s /tmp/screen_bench_display.$$ ]] && break; sleep 0.1; done
DISPLAY=:$(cat /tmp/screen_bench_display.$$) "$bench"
