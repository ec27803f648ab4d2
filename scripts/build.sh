#!/usr/bin/env bash
# Configures and builds into build/ (the executable lands at build/ombrel).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths inside the checkout are hashed relative to it, so a clone elsewhere reuses the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# Line tables (-g1) are enough for a backtrace's files and lines, and keep the tree to under a
# quarter of what full debug information takes on disk (every test program links the whole app).
flags="-O2 -g1 -DNDEBUG"
if [[ ! -f build/build.ninja ]] ||
  ! grep -qxF "CMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=$flags" build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" "${launcher[@]}" >/dev/null
fi
cmake --build build -j"${OMBREL_JOBS:-$(nproc)}" "$@"
