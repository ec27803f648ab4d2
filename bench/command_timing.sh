#!/usr/bin/env bash
# Whole-process timings of the `notch` command, as medians of interleaved runs (each round runs
# every command once, so a change in the machine's load touches them all alike):
#   - `todo add x` and `show --json` with 1,000 to-dos in the workspace, each beside
#     Taskwarrior's `task add x` and `task list` on 1,000 tasks when `task` is installed
#     (Debian's taskwarrior; only for this comparison, not a dependency of the build);
#   - `todo add x` at 100 and at 10,000 to-dos.
# (The tool server's start to its `tools/list` reply: bench/tool_server_bench.cpp.)
# Every run starts from the same files, so the lists do not grow.
#   bench/command_timing.sh [path/to/ombrel] [runs]
set -euo pipefail

exe=$(realpath "${1:-build/ombrel}")
runs=${2:-50}
[[ -x "$exe" ]] || { echo "no executable at $exe (build first, or pass its path)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/home/runtime" TZ=Europe/Berlin LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A data folder with `count` to-dos as the app writes them (sorted keys, upper-case ids,
# whole-second UTC dates), every third one done.
make_data() {
  local count=$1 data="$work/data-$1"
  mkdir -p "$data/Workspaces/Personal"
  printf '[\n    {\n        "id": "Personal",\n        "title": "Personal"\n    }\n]\n' > "$data/workspaces.json"
  {
    echo "["
    for ((i = 0; i < count; i++)); do
      local id done_part="" is_done=false
      id=$(printf '%08X-0000-4000-8000-%012X' "$i" "$i")
      if ((i % 3 == 0)); then
        done_part='        "doneAt": "2024-01-02T10:00:00Z",'$'\n'
        is_done=true
      fi
      printf '    {\n        "createdAt": "2024-01-01T09:00:00Z",\n%s        "id": "%s",\n        "isDone": %s,\n        "title": "To-do number %d"\n    }' \
        "$done_part" "$id" "$is_done" "$i"
      ((i < count - 1)) && echo "," || echo
    done
    echo "]"
  } > "$work/todos-$count.json"
  cp "$work/todos-$count.json" "$data/Workspaces/Personal/todos.json"
  "$exe" -NotchDataDir "$data" -NotchDefaultsSuite BenchSuite help > /dev/null # settle the settings once
}

# Each copy is put on disk before a timed run: a save forces its own file to disk, and on a
# journalling file system that would otherwise also flush the copy just made, which no real
# command meets (the file it replaces was written, and forced out, by an earlier save).
reset_data() {
  cp "$work/todos-$1.json" "$work/data-$1/Workspaces/Personal/todos.json"
  sync "$work/data-$1/Workspaces/Personal/todos.json"
}
notch_at() { local count=$1; shift; "$exe" -NotchDataDir "$work/data-$count" -NotchDefaultsSuite BenchSuite "$@" > /dev/null; }

# The same 1,000 items for Taskwarrior, every third one completed.
task_quiet() { task "$@" > /dev/null 2>&1; }
have_task=false
if command -v task > /dev/null; then
  have_task=true
  export TASKRC="$work/taskrc" TASKDATA="$work/task"
  mkdir -p "$TASKDATA"
  printf 'data.location=%s\nconfirmation=off\nnews.version=9.9.9\n' "$TASKDATA" > "$TASKRC"
  {
    echo "["
    for ((i = 0; i < 1000; i++)); do
      id=$(printf '%08x-0000-4000-8000-%012x' "$i" "$i")
      if ((i % 3 == 0)); then
        printf '{"uuid":"%s","description":"To-do number %d","status":"completed","entry":"20240101T090000Z","end":"20240102T100000Z"}' "$id" "$i"
      else
        printf '{"uuid":"%s","description":"To-do number %d","status":"pending","entry":"20240101T090000Z"}' "$id" "$i"
      fi
      ((i < 999)) && echo "," || echo
    done
    echo "]"
  } > "$work/tasks.json"
  task_quiet import "$work/tasks.json"
  task_quiet list # its first garbage collection, once
  cp -a "$TASKDATA" "$work/task-start"
fi
reset_task() { rm -rf "$TASKDATA"; cp -a "$work/task-start" "$TASKDATA"; sync "$TASKDATA"/*; }

# Microseconds one command takes.
elapsed_us() {
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./})))
}

declare -A samples
record() { samples[$1]+="$2 "; }
median_ms() {
  printf '%s\n' ${samples[$1]} | sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.2f", m / 1000 }'
}

for count in 100 1000 10000; do make_data "$count"; done

for ((r = 0; r < runs; r++)); do
  reset_data 1000; record add "$(elapsed_us notch_at 1000 todo add x)"
  if $have_task; then reset_task; record task_add "$(elapsed_us task_quiet add x)"; fi
  reset_data 1000; record show "$(elapsed_us notch_at 1000 show --json)"
  if $have_task; then reset_task; record task_list "$(elapsed_us task_quiet list)"; fi
  reset_data 100; record add100 "$(elapsed_us notch_at 100 todo add x)"
  reset_data 10000; record add10k "$(elapsed_us notch_at 10000 todo add x)"
done

echo "load: $(uptime | sed 's/.*load average: //')   runs: $runs, interleaved, medians"
printf '%-44s %8s ms\n' "notch todo add x (1,000 to-dos)" "$(median_ms add)"
$have_task && printf '%-44s %8s ms\n' "task add x (1,000 tasks)" "$(median_ms task_add)"
printf '%-44s %8s ms\n' "notch show --json (1,000 to-dos)" "$(median_ms show)"
$have_task && printf '%-44s %8s ms\n' "task list (1,000 tasks)" "$(median_ms task_list)"
printf '%-44s %8s ms\n' "notch todo add x (100 to-dos)" "$(median_ms add100)"
printf '%-44s %8s ms\n' "notch todo add x (10,000 to-dos)" "$(median_ms add10k)"
ratio() { awk -v a="$(median_ms "$1")" -v b="$(median_ms "$2")" 'BEGIN { printf "%.2f×", a / b }'; }
if $have_task; then
  echo "todo add / task add:       $(ratio add task_add)"
  echo "show --json / task list:   $(ratio show task_list)"
fi
echo "add at 10,000 / add at 100: $(ratio add10k add100)"
