#!/usr/bin/env bash
# The app's start against a bare Qt 6 frameless window (built here from bench/app_start/), in
# interleaved rounds under one Xvfb and one private session bus, with the home of someone who
# has used the app. Prints the median of each figure over the rounds:
#   launch -> first window mapped (the app's closed panel; the bare window)
#   resident with the panel closed: the app and all its children together; the bare window
#   shared objects mapped at idle (the app; its media helper)
#   `ombrel media-helper stream` alone: resident and shared objects
#   `ombrel intents`: start -> bus name owned
#   first run (no settings, empty data folder), welcome showing: share of a core
# Usage: bench/app_start.sh [executable] [rounds]
set -euo pipefail
exe=$(realpath "${1:-build/ombrel}")
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/idle_common.sh"
xvfb=
bench_home
tools=$home/tools
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$tools"
cc -O2 -o "$tools/map_watch" "$here/app_start/map_watch.c" $(pkg-config --cflags --libs x11)
c++ -O2 -fPIC -std=c++17 -o "$tools/bare_window" "$here/app_start/bare_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
# Someone who has used the app: a few to-dos and a timer.
for title in "Call the plumber" "Write the report" "Buy bread"; do
  "$exe" -NotchDataDir "$home/data" todo add "$title" >/dev/null
done
"$exe" -NotchDataDir "$home/data" timer add 90m Tea >/dev/null
start_xvfb
export -f ticks
load_before=$(cut -d" " -f1-3 /proc/loadavg)
export exe rounds tools home load_before

dbus-run-session -- bash -c '
set -euo pipefail
# The process and all its descendants.
tree() { echo "$1"; for c in $(pgrep -P "$1"); do tree "$c"; done; }
rss_kib() { awk "/VmRSS/ {print \$2}" "/proc/$1/status"; }
tree_rss_kib() { local t=0; for p in $(tree "$1"); do t=$((t + $(rss_kib "$p"))); done; echo $t; }
objects() { grep -o "/[^ ]*\.so[^ ]*" "/proc/$1/maps" | sort -u | wc -l; }
stop() {
  local all; all=$(tree "$1")
  for p in $all; do kill "$p" 2>/dev/null || true; done
  for p in $all; do while [[ -d /proc/$p ]]; do sleep 0.05; done; done
}
median() { sort -g | awk "{a[NR]=\$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}"; }
ms() { echo $(( ($2 - $1) / 1000 )) | awk "{printf \"%.1f\", \$1 / 1000}"; }
hz=$(getconf CLK_TCK)
mapped() { read -r pid t < <("$tools/map_watch" "$@") || { echo "no window from $1 within a minute" >&2; exit 1; }; }
declare -a app_map bare_map app_rss bare_rss app_objects helper_objects media_rss media_objects intents_ms welcome
for ((r = 0; r < rounds; r++)); do
  mapped "$exe" -NotchDataDir "$home/data"
  app_map+=("$t")
  sleep 8
  app_rss+=("$(tree_rss_kib "$pid")")
  app_objects+=("$(objects "$pid")")
  helper=$(pgrep -P "$pid" -f media-helper | head -1 || true)
  [[ -n $helper ]] && helper_objects+=("$(objects "$helper")")
  stop "$pid"

  mapped "$tools/bare_window"
  bare_map+=("$t")
  sleep 3
  bare_rss+=("$(rss_kib "$pid")")
  stop "$pid"

  "$exe" media-helper stream >/dev/null & pid=$!
  sleep 2
  media_rss+=("$(rss_kib "$pid")")
  media_objects+=("$(objects "$pid")")
  stop "$pid"

  gdbus wait --session --timeout 10 com.velmor.tolvane & waiter=$!
  sleep 0.3
  t0=$(date +%s%N)
  "$exe" -NotchDataDir "$home/data" intents >/dev/null 2>&1 & pid=$!
  wait "$waiter"
  intents_ms+=("$(ms "$t0" "$(date +%s%N)")")
  stop "$pid"

  # A first run: no settings and an empty data folder show the welcome window.
  first=$(mktemp -d "$home/first-XXXXXX")
  mkdir -p "$first/config" "$first/data"
  XDG_CONFIG_HOME=$first/config "$exe" -NotchDataDir "$first/data" >/dev/null 2>&1 & pid=$!
  sleep 5
  a0=$(ticks "$pid"); sleep 20; a1=$(ticks "$pid")
  welcome+=("$(awk -v t=$((a1 - a0)) -v hz="$hz" "BEGIN {printf \"%.1f\", 100 * t / hz / 20}")")
  stop "$pid"
done
am=$(printf "%s\n" "${app_map[@]}" | median); bm=$(printf "%s\n" "${bare_map[@]}" | median)
ar=$(printf "%s\n" "${app_rss[@]}" | median); br=$(printf "%s\n" "${bare_rss[@]}" | median)
echo "rounds: $rounds, load average before: $load_before"
echo "launch -> window mapped: app $am ms, bare window $bm ms ($(awk -v a="$am" -v b="$bm" "BEGIN {printf \"%.2f\", a / b}")x)"
echo "resident, panel closed: app and children $((ar / 1024)) MiB, bare window $((br / 1024)) MiB ($(awk -v a="$ar" -v b="$br" "BEGIN {printf \"%.2f\", a / b}")x)"
echo "shared objects mapped at idle: app $(printf "%s\n" "${app_objects[@]}" | median), media helper $(printf "%s\n" "${helper_objects[@]:-0}" | median)"
echo "media-helper stream alone: resident $(( $(printf "%s\n" "${media_rss[@]}" | median | cut -d. -f1) / 1024 )) MiB, $(printf "%s\n" "${media_objects[@]}" | median) shared objects"
echo "intents: start -> bus name owned $(printf "%s\n" "${intents_ms[@]}" | median) ms"
echo "first run, welcome showing: $(printf "%s\n" "${welcome[@]}" | median) % of a core"
echo "load average after: $(cut -d" " -f1-3 /proc/loadavg)"
'
