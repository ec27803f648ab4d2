# Sourced by the idle benchmarks: a home and XDG folders of their own, an X server of their own,
# and the clock ticks (user + system, from /proc/<pid>/stat) a process uses.

# Makes $home with a data folder and the XDG folders, and points this shell's children at it.
# The settings are someone's who has used the app: no welcome window animating over the idle.
bench_home() {
  home=$(mktemp -d)
  mkdir -p "$home/data" "$home/.config/Tolvane" "$home/.local/share" "$home/runtime"
  chmod 700 "$home/runtime"
  printf '[General]\nonboardingDone=true\n' >"$home/.config/Tolvane/Ombrel.conf"
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/runtime
}

# Starts Xvfb on a free display ($xvfb its pid) and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $home/display ]] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$home/display")
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The ticks process $1 uses in the next $2 seconds.
ticks_over() {
  local before
  before=$(ticks "$1")
  sleep "$2"
  echo $(($(ticks "$1") - before))
}

# Waits for app $2 to settle, then prints "$1: <ticks> in 60 s (<share> of a core), resident <MiB>".
report_cpu() {
  sleep 15
  [[ -d /proc/$2 ]] || { cat "$home/app.log"; exit 1; }
  local hz used rss
  hz=$(getconf CLK_TCK)
  used=$(ticks_over "$2" 60)
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$2/status")
  echo "$1: $used ticks in 60 s ($(awk -v t="$used" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 60}') % of a core), resident $((rss / 1024)) MiB"
}
