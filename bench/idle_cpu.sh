#!/usr/bin/env bash
# Idle CPU of the running app with both chats loaded: starts build/ombrel under its own Xvfb
# with a chat.json and an assistant.json of 200 messages each, lets it settle, then counts the
# clock ticks (user + system, from /proc/<pid>/stat) it uses in 60 s of idling.
set -euo pipefail
exe=${1:-build/ombrel}
source "$(dirname "$0")/idle_common.sh"
app=; xvfb=
bench_home
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
python3 - "$home/data" <<'PY'
import json, sys, uuid
def conv(n):
    return {"messages": [{"id": str(uuid.uuid4()).upper(), "role": "user" if i % 2 == 0 else "assistant",
                          "text": "Message %d of an ordinary chat." % i, "at": "2025-03-04T09:00:00Z"} for i in range(n)]}
empty = {"messages": []}
json.dump({"provider": "claude", "claude": conv(200), "chatGPT": empty, "recentFolders": [], "usage": {},
           "teams": [dict(conv(20), id=str(uuid.uuid4()).upper())]}, open(sys.argv[1] + "/chat.json", "w"))
json.dump({"provider": "ombrel", "ombrel": conv(200), "claude": empty, "chatGPT": empty, "recentFolders": [],
           "usage": {}}, open(sys.argv[1] + "/assistant.json", "w"))
PY
start_xvfb
"$exe" -NotchDataDir "$home/data" >/dev/null 2>&1 & app=$!
sleep 15
echo "idle ticks in 60 s: $(ticks_over "$app" 60) (at $(getconf CLK_TCK) ticks per second)"
