#!/usr/bin/env bash
# Wall times of Perform over a private session bus: the first call starts the installed service
# (bus activation of `ombrel intents`), the next calls reach it running. Prints milliseconds.
#   bench/intents_timing.sh [build folder] [runs]
set -euo pipefail

build=${1:-build}
runs=${2:-20}
[[ -x "$build/ombrel" ]] || { echo "no executable in $build (build first, or pass the folder)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
daemon=""
cleanup() {
  [[ -n "$daemon" ]] && kill "$daemon" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/home/runtime" TZ=Europe/Berlin LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cat >"$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/prefix/share/dbus-1/services</servicedir>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
exec 3< <(dbus-daemon --config-file="$work/bus.conf" --print-address --nofork --print-pid)
read -r address <&3
read -r daemon <&3
export DBUS_SESSION_BUS_ADDRESS="$address"

perform() {
  gdbus call --session --dest com.velmor.tolvane --object-path /com/velmor/tolvane/Intents \
    --method com.velmor.tolvane.Intents1.Perform "$1" "$2" >/dev/null
}
milliseconds() { echo $(( ($2 - $1) / 1000000 )); }

start=$(date +%s%N)
perform ShowTodosIntent '{}'
echo "through activation: $(milliseconds "$start" "$(date +%s%N)") ms"

times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  perform AddTodoIntent "{'text': <'To-do $i'>}"
  times+=("$(milliseconds "$start" "$(date +%s%N)")")
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "to the running service (AddTodoIntent, median of $runs, gdbus start-up included): ${sorted[$((runs / 2))]} ms"
