#!/usr/bin/env bash
# What the agents' browser costs those who never use it, and what it leaves behind:
#   - `ombrel help`: median wall time of interleaved-free runs and its peak RSS;
#   - the app's RSS after 15 s of idling under its own Xvfb (the browser not used);
#   - with the web engine's test helper (build/test-tools/web_browser_child), the RSS of a
#     process that used the browser on real pages and closed its window.
#   bench/browser_cost.sh [path/to/ombrel] [runs]
set -euo pipefail
exe=$(realpath "${1:-build/ombrel}")
runs=${2:-60}
[[ -x "$exe" ]] || { echo "no executable at $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/data"
chmod 700 "$XDG_RUNTIME_DIR"
"$exe" -NotchDataDir "$work/data" help > /dev/null

python3 - "$exe" "$work/data" "$runs" <<'PY'
import statistics, subprocess, sys, time
exe, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
walls, rss = [], []
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run([exe, "-NotchDataDir", data, "help"], stdout=subprocess.DEVNULL, check=True)
    walls.append((time.perf_counter() - start) * 1000)
for _ in range(10):
    out = subprocess.run(["/usr/bin/time", "-f", "%M", exe, "-NotchDataDir", data, "help"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    rss.append(int(out.stderr.strip().splitlines()[-1]))
print("help wall time: median %.2f ms (of %d runs)" % (statistics.median(walls), runs))
print("help peak RSS: median %d kB" % statistics.median(rss))
PY

Xvfb :96 -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
DISPLAY=:96 "$exe" -NotchDataDir "$work/data" >/dev/null 2>&1 & app=$!
sleep 15
echo "app idle RSS: $(awk '/VmRSS/ {print $2, $3}' "/proc/$app/status")"
kill "$app"; wait "$app" 2>/dev/null || true
child="$(dirname "$exe")/test-tools/web_browser_child"
if [[ -x "$child" ]]; then
  mkdir -p "$work/project"
  lines=$(DISPLAY=:96 "$child" run "$work/child-data" "$work/project" 2>/dev/null || true)
  echo "helper before it loads the engine: $(sed -n 's/^rss-before: //p' <<<"$lines")"
  echo "browser used, window closed: $(sed -n 's/^rss-after-close: //p' <<<"$lines")"
fi
