#!/usr/bin/env bash
# Whole-process timings of the `notch` command with 1,000 to-dos in the workspace: runs
# `todo add x` and `show --json` 50 times each and prints the median wall time.
#   bench/command_timing.sh [path/to/ombrel] [runs]
set -euo pipefail

exe=${1:-build/ombrel}
runs=${2:-50}
[[ -x "$exe" ]] || { echo "no executable at $exe (build first, or pass its path)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/home/runtime" TZ=Europe/Berlin LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/data/Workspaces/Personal"
chmod 700 "$XDG_RUNTIME_DIR"

# 1,000 to-dos as the app writes them (sorted keys, upper-case ids, whole-second UTC dates).
todos="$work/todos.json"
{
  echo "["
  for ((i = 0; i < 1000; i++)); do
    id=$(printf '%08X-0000-4000-8000-%012X' "$i" "$i")
    done_part=""
    is_done=false
    if ((i % 3 == 0)); then
      done_part='        "doneAt": "2024-01-02T10:00:00Z",'$'\n'
      is_done=true
    fi
    printf '    {\n        "createdAt": "2024-01-01T09:00:00Z",\n%s        "id": "%s",\n        "isDone": %s,\n        "title": "To-do number %d"\n    }' \
      "$done_part" "$id" "$is_done" "$i"
    ((i < 999)) && echo "," || echo
  done
  echo "]"
} > "$todos"
printf '[\n    {\n        "id": "Personal",\n        "title": "Personal"\n    }\n]\n' > "$work/data/workspaces.json"

notch() { "$exe" -NotchDataDir "$work/data" -NotchDefaultsSuite BenchSuite "$@" > /dev/null; }

median_ms() {
  local label=$1
  shift
  local times=()
  for ((r = 0; r < runs; r++)); do
    cp "$todos" "$work/data/Workspaces/Personal/todos.json"
    local start end
    start=$(date +%s%N)
    notch "$@"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  local mid
  mid=$(echo "$sorted" | awk -v n="$runs" 'NR == int((n + 1) / 2) { a = $1 } NR == int(n / 2) + 1 { b = $1 } END { printf "%.1f", (a + b) / 2000 }')
  printf '%-28s median %s ms over %d runs\n' "$label" "$mid" "$runs"
}

notch help # settle the data folder and settings once
median_ms "notch todo add x" todo add x
median_ms "notch show --json" show --json
