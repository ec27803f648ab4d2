#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: in build/ and in build-asan/, a
# second tree with AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked at exit). A
# sanitizer report fails the run like a failed test, and so does a file or a process that a test
# leaves behind. OMBREL_JOBS limits the parallel jobs (default: one per processor).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
export OMBREL_JOBS="${OMBREL_JOBS:-$(nproc)}"
# As in build.sh: the compiler cache serves a clone at any path.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"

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

# Runs the suite of one tree with a temporary folder of its own, then fails if the run left a
# file in it or a process that still carries it in its environment (every child inherits it).
run_suite() {
  local tree=$1 tmp status=0
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/ombrel-suite-XXXXXX")"
  (cd "$tree" && TMPDIR="$tmp" ctest --output-on-failure -j"$OMBREL_JOBS" --timeout 300) || status=$?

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
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/asan" \
    LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan" \
    run_suite build-asan || status=$?
  if [[ -n "$(ls -A "$reports")" ]]; then
    echo "Sanitizer reports:" >&2
    head -n 60 "$reports"/* >&2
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
phase build scripts/build.sh
phase build-asan build_sanitized
status=0
phase suite run_suite build || status=$?
phase suite-asan run_sanitized_suite || status=$?
exit "$status"
