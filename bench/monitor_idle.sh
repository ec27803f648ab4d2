#!/usr/bin/env bash
# Idle CPU of the running app with the agent monitor on and the panel closed: starts build/ombrel
# under its own Xvfb with saved and live Claude sessions (an idle one, its process alive) and a
# finished Codex rollout, lets it settle, then counts the clock ticks (user + system, from
# /proc/<pid>/stat) it uses in 60 s.
set -euo pipefail
exe=${1:-build/ombrel}
source "$(dirname "$0")/idle_common.sh"
app=; xvfb=; agent=
bench_home
trap 'kill $app $agent $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/.claude/sessions" "$home/.config/Claude/claude-code-sessions" "$home/.codex/sessions/2025/03/04"
sleep 600 & agent=$!
now=$(date +%s%3N)
printf '{"sessionId":"cli-1","pid":%d,"status":"idle","cwd":"/home/p/shop"}' "$agent" > "$home/.claude/sessions/1.json"
printf '{"sessionId":"app-1","cliSessionId":"cli-1","title":"Saved","lastActivityAt":%d,"lastFocusedAt":%d}' \
  "$now" "$now" > "$home/.config/Claude/claude-code-sessions/local_1.json"
printf '%s\n%s\n' '{"type":"session_meta","payload":{"source":"cli"}}' \
  '{"type":"event_msg","payload":{"type":"task_complete"}}' \
  > "$home/.codex/sessions/2025/03/04/rollout-2025-03-04T09-00-00-0199a000-0000-7000-8000-000000000001.jsonl"
start_xvfb
"$exe" -NotchDataDir "$home/data" -codingActivityEnabled YES >/dev/null 2>&1 & app=$!
sleep 15
echo "idle ticks in 60 s with the monitor on: $(ticks_over "$app" 60) (at $(getconf CLK_TCK) ticks per second)"
