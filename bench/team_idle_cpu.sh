#!/usr/bin/env bash
# Idle CPU of the app after a team request: starts build/ombrel under its own Xvfb with the
# team chat current and a stand-in Claude Code (tests/fixtures/agents/claude), sends one team
# message through the launch hook, waits until the member's process has been closed, then counts
# the clock ticks (user + system, /proc/<pid>/stat) the app uses in 60 s.
set -euo pipefail
exe=${1:-build/ombrel}
here=$(cd "$(dirname "$0")/.." && pwd)
source "$(dirname "$0")/idle_common.sh"
app=; xvfb=
bench_home
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/.local/bin" "$home/.fake-agent"
cp "$here/tests/fixtures/agents/claude" "$home/.local/bin/claude"
chmod 700 "$home/.local/bin/claude"
printf '%s\n' '{"type":"stream_event","session_id":"S","event":{"type":"content_block_start","content_block":{"type":"text"}}}' \
  '{"type":"stream_event","session_id":"S","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":"Done."}}}' \
  '{"type":"result","session_id":"S","result":"Done.","is_error":false}' > "$home/.fake-agent/claude.out"
python3 - "$home/data" <<'PY'
import json, sys, uuid
empty = {"messages": []}
team = str(uuid.uuid4()).upper()
json.dump({"provider": "team", "claude": empty, "chatGPT": empty, "recentFolders": [], "usage": {},
           "teams": [{"messages": [], "id": team}], "teamID": team}, open(sys.argv[1] + "/chat.json", "w"))
PY
start_xvfb
"$exe" -NotchDataDir "$home/data" -NotchChatSend "hello team" >/dev/null 2>&1 & app=$!
sleep 25
[ -e "$home/.fake-agent/args.1" ] || { echo "the member never ran"; exit 1; }
if pgrep -f "$home/.local/bin/claude" >/dev/null; then echo "a member process is still running"; fi
echo "idle ticks in 60 s after a team request: $(ticks_over "$app" 60) (at $(getconf CLK_TCK) ticks per second)"
