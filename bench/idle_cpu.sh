#!/usr/bin/env bash
# Idle CPU of the running app with both chats loaded: starts build/ombrel under its own Xvfb
# with a chat.json and an assistant.json of 200 messages each, lets it settle, then counts the
# clock ticks (user + system, from /proc/<pid>/stat) it uses in 60 s of idling.
set -euo pipefail
exe=${1:-build/ombrel}
home=$(mktemp -d)
trap 'kill "$app" "$xvfb" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/.config" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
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
Xvfb :97 -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/runtime \
  DISPLAY=:97 "$exe" -NotchDataDir "$home/data" >/dev/null 2>&1 & app=$!
sleep 15
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(ticks)
sleep 60
after=$(ticks)
echo "idle ticks in 60 s: $((after - before)) (at $(getconf CLK_TCK) ticks per second)"
