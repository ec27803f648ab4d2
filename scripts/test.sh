#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: in build/ and in build-asan/, a
# second tree with AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked at exit). A
# sanitizer report fails the run like a failed test, and so does a file or a process that a test
# leaves behind. OMBREL_JOBS limits the parallel jobs (default: one per processor).
#
# Started as root (as on a build machine), it installs and builds as root and runs the tests as
# an unprivileged user of its own (ombrel-tests, made here once), as the people who use the app
# run it; only the tests whose suite name ends in "AsRoot" run as root, alone, in a pass after.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
export OMBREL_JOBS="${OMBREL_JOBS:-$(nproc)}"
# As in build.sh: the compiler cache serves a clone at any path.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"

suite_user=ombrel-tests
as_root=false
if [[ $(id -u) -eq 0 ]]; then
  as_root=true
  # What root builds, the suite's user reads.
  umask 022
fi

# The suite's user, with a home of its own and no login, and a way to the checkout: each folder
# above it that the user cannot pass is opened to that user alone.
make_suite_user() {
  if ! id -u "$suite_user" >/dev/null 2>&1; then
    useradd --system --user-group --create-home --home-dir "/var/lib/$suite_user" \
      --shell /usr/sbin/nologin "$suite_user"
    chmod 700 "/var/lib/$suite_user"
  fi
  local folder="" part parts
  IFS=/ read -ra parts <<<"${here#/}"
  for part in "${parts[@]}"; do
    folder+=/$part
    as_suite_user test -x "$folder" || setfacl -m "u:$suite_user:x" "$folder"
  done
}

# Runs a command as the suite's user, in the caller's environment but for its own home and
# names; the root session's runtime folder and bus are not its.
as_suite_user() {
  setpriv --reuid="$suite_user" --regid="$suite_user" --init-groups \
    env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS -u XAUTHORITY \
    HOME="$(getent passwd "$suite_user" | cut -d: -f6)" USER="$suite_user" LOGNAME="$suite_user" "$@"
}

timings=()
report_timings() {
  ((${#timings[@]})) && printf 'time: %s\n' "${timings[@]}"
}
trap report_timings EXIT
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  timings+=("$name $((SECONDS - start)) s")
  return "$status"
}

build_sanitized() {
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The flags go to every target of the tree, libraries loaded at run time included. Line tables
  # (-g1) are all a report needs for its files and lines, at a fraction of full debug information's
  # compile time. Configured each time, so a tree made with older flags takes these.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$flags -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build build-asan -j"$OMBREL_JOBS"
}

# Runs the suite of one tree: started as root, its tests as the suite's user and then the ones
# that need root as root; else all of them as the caller.
run_suite() {
  local tree=$1 status=0
  if ! $as_root; then
    run_pass "$tree" "" -j"$OMBREL_JOBS"
    return
  fi
  # The test lists are read from the test programs as root, since they are written into the
  # tree; the user writes only ctest's own records.
  (cd "$tree" && ctest -N >/dev/null)
  mkdir -p "$tree/Testing"
  chown -R "$suite_user:" "$tree/Testing"
  # The install test installs the tree into a prefix of its own, and cmake writes the list of
  # what it installed into the tree.
  touch "$tree/install_manifest.txt"
  chown "$suite_user:" "$tree/install_manifest.txt"
  run_pass "$tree" as_suite_user -E 'AsRoot\.' -j"$OMBREL_JOBS" || status=$?
  run_pass "$tree" "" -R 'AsRoot\.' -j1 --no-tests=ignore || status=$?
  return "$status"
}

# One ctest pass, run by `runner` (empty: this shell's user), with a temporary folder of its
# own; then fails if the pass left a file in it or a process that still carries it in its
# environment (every child inherits it).
run_pass() {
  local tree=$1 runner=$2 tmp status=0
  shift 2
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/ombrel-suite-XXXXXX")"
  [[ -n $runner ]] && chown "$suite_user:" "$tmp"
  (cd "$tree" && $runner env TMPDIR="$tmp" ctest --output-on-failure --timeout 300 "$@") || status=$?

  local left=() pid
  # A test process points its own children at a folder inside the suite's.
  for pid in $(grep -lszE "^TMPDIR=$tmp(/|$)" /proc/[0-9]*/environ | cut -d/ -f3); do
    left+=("$pid $(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null)")
  done
  if ((${#left[@]})); then
    printf 'A test left this process running: %s\n' "${left[@]}" >&2
    for pid in "${left[@]%% *}"; do kill "$pid" 2>/dev/null || true; done
    status=1
  fi
  if [[ -n "$(ls -A "$tmp")" ]]; then
    echo "Tests left these in the temporary folder:" >&2
    ls -A "$tmp" | head -20 >&2
    status=1
  fi
  rm -rf "$tmp"
  return "$status"
}

# Every process of the sanitized run writes its reports to files of one folder, so a report from
# a child whose exit status a test does not read still fails the run.
run_sanitized_suite() {
  local reports status=0
  reports="$(mktemp -d "${TMPDIR:-/tmp}/ombrel-sanitizer-XXXXXX")"
  $as_root && chown "$suite_user:" "$reports"
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/asan" \
    LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan" \
    run_suite build-asan || status=$?
  # A log file is opened as a report begins: one left empty holds none, and is only named.
  local empty
  empty="$(find "$reports" -type f -empty -printf '%f ')"
  [[ -n $empty ]] && echo "Sanitizer log files left empty, with no report in them: $empty" >&2
  if [[ -n "$(find "$reports" -type f ! -empty)" ]]; then
    echo "Sanitizer reports:" >&2
    find "$reports" -type f ! -empty -exec head -n 60 {} + >&2
    status=1
  fi
  rm -rf "$reports"
  return "$status"
}

# The tool server's tests drive it with the protocol's own client library: installed here from
# its lock file, so that no test needs the network and no two tests install it at once.
install_test_clients() {
  local dir=tests/mcp-client
  if [[ ! -f $dir/node_modules/.package-lock.json || $dir/package-lock.json -nt $dir/node_modules/.package-lock.json ]]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

install_all() {
  scripts/install-deps.sh && install_test_clients
}

phase install install_all
$as_root && make_suite_user
phase build scripts/build.sh
phase build-asan build_sanitized
status=0
phase suite run_suite build || status=$?
phase suite-asan run_sanitized_suite || status=$?
exit "$status"
